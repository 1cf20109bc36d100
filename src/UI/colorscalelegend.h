#pragma once

#include "Model/Geometry/colorscale.h"

#include <QString>

#include <functional>

class QFont;

namespace Model {
class Document;
}

namespace Ui {

class GLWidget;

// ColorScaleLegend: the overlay of the view that shows, along its bottom, a
// bar with the colour ramp and the minimum and maximum of the field scales
// of all volumes drawn as a particle-count field. Its own scale takes the
// mode the visualization options choose and the range gathered at every
// paint.
class ColorScaleLegend
{
public:
    // One label of the bar: its text and where its baseline starts, in view
    // pixels from the top left of the view's parent.
    struct Label
    {
        QString text;
        int x;
        int y;
    };

    ColorScaleLegend(GLWidget* view, Model::Document* document);

    // The document whose volumes the next paint looks at.
    void setDocument(Model::Document* value) { document = value; }
    // Takes the range over all volumes in render mode 3 (hidden ones too);
    // false, and the range left as it was, when there is none.
    bool mergeRange();
    void draw();

    ColorScale& getColorScale() { return scale; }
    const ColorScale& getColorScale() const { return scale; }

    // The minimum and maximum labels for a view of width x height pixels at
    // (left, top) in its parent. textWidth gives a text's width in pixels in
    // the label font; a label that would reach past the view's left or right
    // edge is moved inward just enough to lie wholly inside it.
    static Label minimumLabel(const ColorScale& scale, int width, int height, int left, int top,
                              const std::function<int(const QString&)>& textWidth);
    static Label maximumLabel(const ColorScale& scale, int width, int height, int left, int top,
                              const std::function<int(const QString&)>& textWidth);
    static QFont labelFont();

private:
    GLWidget* view;
    Model::Document* document;
    ColorScale scale;
};

} // namespace Ui
