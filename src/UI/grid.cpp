#include "UI/grid.h"

#include "Util/colorpalette.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

Grid::Grid(float xmin, float ymin, float xmax, float ymax, float spacing)
    : xmin(xmin), ymin(ymin), xmax(xmax), ymax(ymax), z(0), spacing(spacing),
      color(0.7, 0.7, 0.7, 0)
{
}

void Grid::setBounds(float newXmin, float newYmin, float newXmax, float newYmax)
{
    xmin = newXmin;
    ymin = newYmin;
    xmax = newXmax;
    ymax = newYmax;
}

float Grid::getDrawnSpacing() const
{
    // A spacing that is not positive would ask for endless lines.
    if (!(spacing > 0))
        return 0;
    const double extent = std::max(double(xmax) - xmin, double(ymax) - ymin);
    // Every drawn line is one of the spacing's own lines. A typed spacing is
    // seldom exact as a float, so a factor a hair above a whole number is
    // taken as that number (0.0001 over 600 is every 60000th line, not
    // every 60001st).
    const double factor = std::ceil(extent / spacing / maxLinesPerAxis * (1 - 1e-6));
    return factor > 1 ? float(factor * spacing) : spacing;
}

void Grid::draw()
{
    const float s = getDrawnSpacing();
    if (!(s > 0))
        return;
    const int nx = int(std::ceil((xmax - xmin) / s));
    const int ny = int(std::ceil((ymax - ymin) / s));
    const float x0 = std::floor(xmin / s) * s;
    const float x1 = std::ceil(xmax / s) * s;
    const float y0 = std::floor(ymin / s) * s;
    const float y1 = std::ceil(ymax / s) * s;

    glPushAttrib(GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    color = Util::ColorPalette::getColor(Util::ColorPalette::GridColor,
                                         Util::ColorPalette::getCurrentScheme());
    glColor3dv(color.data());
    glBegin(GL_LINES);
    for (int i = 0; i <= nx; ++i) {
        const float x = float(i) * s + x0;
        glVertex3f(x, y0, z);
        glVertex3f(x, y1, z);
    }
    for (int j = 0; j <= ny; ++j) {
        const float y = float(j) * s + y0;
        glVertex3f(x0, y, z);
        glVertex3f(x1, y, z);
    }
    glEnd();
    glPopAttrib();
}
