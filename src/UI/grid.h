#pragma once

#include "Util/vector4d.h"

// Grid: the ground grid of the 3-D view, lines of a fixed spacing in the
// plane z = 0 over a rectangle widened to whole multiples of the spacing.
// It is drawn in the palette's grid colour with lighting off. Lines closer
// than the rectangle can show apart are not drawn one by one: the lines
// drawn keep to at most maxLinesPerAxis in each direction.
class Grid
{
public:
    // Ten times finer than the 600-unit grid's default spacing of 10 is
    // still readable; past that the lines crowd together and each frame
    // costs several times one without the grid.
    static constexpr int maxLinesPerAxis = 100;

    Grid(float xmin, float ymin, float xmax, float ymax, float spacing);

    float getSpacing() const { return spacing; }
    void setSpacing(float value) { spacing = value; }
    void setBounds(float newXmin, float newYmin, float newXmax, float newYmax);
    float getXmin() const { return xmin; }
    float getYmin() const { return ymin; }
    float getXmax() const { return xmax; }
    float getYmax() const { return ymax; }
    // The spacing the lines are drawn at: the spacing, or its smallest whole
    // multiple that keeps to maxLinesPerAxis lines along each axis; 0 when
    // the spacing is not positive, and nothing is drawn.
    float getDrawnSpacing() const;

    // Needs a current OpenGL context.
    void draw();

private:
    float xmin;
    float ymin;
    float xmax;
    float ymax;
    float z;
    float spacing;
    Util::Vector4D color;
};
