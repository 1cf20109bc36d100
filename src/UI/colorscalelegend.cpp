/*
 * Draws a colour bar near the bottom edge of the GL view, with the lowest and highest value as
 * labels. draw first merges the ranges of the volumes in render mode 3 and stops if there are
 * none. It then writes the labels and paints the bar as 255 quads under its own projection. Labels
 * are placed in pixels counted from the top, the bar in units centred on the view with y pointing
 * up.
 */
#include "UI/colorscalelegend.h"

#include "Model/Automaton/totalvolume.h"
#include "Model/document.h"
#include "UI/glwidget.h"
#include "Util/colorpalette.h"

#include <QFont>
#include <QFontMetrics>

#include <GL/gl.h>

#include <boost/pointer_cast.hpp>

#include <algorithm>

namespace Ui {

ColorScaleLegend::ColorScaleLegend(GLWidget* view, Model::Document* document)
    : view(view), document(document), scale(0.0f, 1.0f, 0)
{
}

// The first matching volume replaces the range left by the previous draw and later ones widen it,
// so the range can also shrink between draws. Fields of 2 to 5 and 1 to 4 give 1 to 5. On false,
// scale keeps its old range.
bool ColorScaleLegend::mergeRange()
{
    if (!document)
        return false;
    bool found = false;
    for (const boost::shared_ptr<Model::Object>& object : document->getObjects()) {
        const auto volume = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object);
        if (!volume || volume->getPainter()->getRenderMode() != 3)
            continue;
        const ColorScale field = volume->getPainter()->getColorScale();
        if (!found) {
            scale.setMin(field.getMin());
            scale.setMax(field.getMax());
            found = true;
            continue;
        }
        if (field.getMin() < scale.getMin())
            scale.setMin(field.getMin());
        if (field.getMax() > scale.getMax())
            scale.setMax(field.getMax());
    }
    return found;
}

namespace {

// The text renderer takes the view's own pixels, so the view spans 0 to
// width whatever its place in the parent.
int insideView(int x, int textWidth, int width)
{
    // The outer max wins, so text wider than the view starts at 0 and runs out on the right. In a
    // view 400 wide, text of 120 at x 350 moves to 280.
    return std::max(0, std::min(x, width - textWidth));
}

} // namespace

QFont ColorScaleLegend::labelFont()
{
    return QFont(QStringLiteral("Courier New"), 12);
}

ColorScaleLegend::Label
ColorScaleLegend::minimumLabel(const ColorScale& scale, int width, int height, int left, int top,
                               const std::function<int(const QString&)>& textWidth)
{
    const QString text = QString::number(double(scale.getMin()), 'e', 6);
    // Stepping back 5 pixels per character centres the text on the bar's left end if glyphs are
    // about 10 pixels wide. With width 800, left 0 and 12 characters this is 40 - 60 = -20, which
    // insideView raises to 0.
    const int x = int(0.05 * width + left) - 5 * text.size();
    return Label{text, insideView(x, textWidth(text), width), int(0.95 * height + top)};
}

ColorScaleLegend::Label
ColorScaleLegend::maximumLabel(const ColorScale& scale, int width, int height, int left, int top,
                               const std::function<int(const QString&)>& textWidth)
{
    const QString text = QString::number(double(scale.getMax()), 'e', 6);
    // With width 800, left 0 and 12 characters this is 760 - 60 = 700; if the text measures 120
    // pixels, insideView pulls it back to 680.
    const int x = int(0.95 * width + left) - 5 * text.size();
    return Label{text, insideView(x, textWidth(text), width), int(0.95 * height + top)};
}

void ColorScaleLegend::draw()
{
    if (!mergeRange())
        return;
    const Util::Vector4D outline = Util::ColorPalette::getColor(
        Util::ColorPalette::OutlineColor, Util::ColorPalette::getCurrentScheme());
    glColor4d(outline.x, outline.y, outline.z, outline.w);
    // The matching pop at the end runs under GL_MODELVIEW, so the modelview matrix must be the
    // current one when draw is called.
    glPushMatrix();

    const int width = view->width();
    const int height = view->height();
    const QPoint place = view->pos();
    const QFontMetrics metrics(labelFont(), view);
    const auto textWidth = [&metrics](const QString& text) {
        return metrics.horizontalAdvance(text);
    };
    const Label low = minimumLabel(scale, width, height, place.x(), place.y(), textWidth);
    const Label high = maximumLabel(scale, width, height, place.x(), place.y(), textWidth);
    view->renderText(low.x, low.y, low.text, labelFont());
    view->renderText(high.x, high.y, high.text, labelFont());

    glLoadIdentity();
    // Lighting would tint the bar and the depth test could hide it behind the scene. Both stay off
    // until glPopAttrib.
    glPushAttrib(0xFFFFF);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Puts the origin at the centre of the view with one unit per view pixel; the bar's z of 0
    // lies between the two depth planes.
    glOrtho(-width / 2.0, width / 2.0, -height / 2.0, height / 2.0, 10, -10);

    const float w = float(width);
    const float h = float(height);
    // For a height of 600 the lower edge is at -300, the bar's foot at -270 and its top at -250.
    const float bottom = -0.45f * h;
    const float top = 20.0f - 0.45f * h;
    const float minimum = scale.getMin();
    // If all values are equal the step is 0, and every vertex asks for the same value.
    const float step = (scale.getMax() - minimum) / 255.0f;
    // For a width of 800 the borders run from -360 at 0 to 360 at 255.
    auto column = [w](int i) { return -0.45f * w + float(i) / 255.0f * 0.9f * w; };
    glBegin(GL_QUADS);
    for (int i = 1; i <= 255; ++i) {
        // Quad i covers the values from step i - 1 to step i. Neighbours use the same value at
        // their shared border, so their colours meet there.
        glColor4fv(scale.colorAt(minimum + float(i - 1) * step));
        glVertex4f(column(i - 1), top, 0, 1);
        glVertex4f(column(i - 1), bottom, 0, 1);
        glColor4fv(scale.colorAt(minimum + float(i) * step));
        glVertex4f(column(i), bottom, 0, 1);
        glVertex4f(column(i), top, 0, 1);
    }
    glEnd();

    // The quads left the bar's last colour current, so the outline colour is set again.
    glColor4d(outline.x, outline.y, outline.z, outline.w);
    glBegin(GL_LINE_STRIP);
    glVertex4f(-0.45f * w, bottom, 0, 1);
    glVertex4f(0.45f * w, bottom, 0, 1);
    glVertex4f(0.45f * w, top, 0, 1);
    glVertex4f(-0.45f * w, top, 0, 1);
    // Repeats the first corner, because a line strip doesn't close itself.
    glVertex4f(-0.45f * w, bottom, 0, 1);
    glEnd();

    // The projection is popped while it is still the current mode, then the modelview matrix;
    // glPopAttrib finally restores the matrix mode along with lighting and depth test.
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

} // namespace Ui
