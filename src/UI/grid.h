#pragma once

#include "Util/vector4d.h"

// Grid: the ground grid of the 3-D view, lines of a fixed spacing in the
// plane z = 0 over a rectangle widened to whole multiples of the spacing.
// It is drawn in the palette's grid colour with lighting off.
class Grid
{
public:
    Grid(float xmin, float ymin, float xmax, float ymax, float spacing);

    float getSpacing() const { return spacing; }
    void setSpacing(float value) { spacing = value; }
    void setBounds(float newXmin, float newYmin, float newXmax, float newYmax);
    float getXmin() const { return xmin; }
    float getYmin() const { return ymin; }
    float getXmax() const { return xmax; }
    float getYmax() const { return ymax; }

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
