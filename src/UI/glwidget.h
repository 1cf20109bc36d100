#pragma once

#include "UI/colorscalelegend.h"
#include "UI/grid.h"
#include "UI/lightset.h"
#include "UI/mousehandler.h"
#include "UI/viewcamera.h"

#include <QGLWidget>
#include <QPointer>

#include <array>
#include <vector>

class QShortcut;

namespace Ui {

class MainWindowPresenter;

// GLWidget: the interactive 3-D view of one main window. It draws the
// background, the ground grid, every object of the presenter's document, the
// axes and the lamp icons with the fixed-function pipeline; turns drags, the
// wheel and seven keys into camera and lamp changes; picks objects on a
// plain left click while selection mode is on; and reports every change of
// camera, zoom and active lamp through its signals. Several views can live
// side by side, so everything that reaches OpenGL outside the paint, resize
// and initialise callbacks first makes this view's context current.
class GLWidget : public QGLWidget
{
    Q_OBJECT

public:
    GLWidget(QWidget* parent, MainWindowPresenter& presenter);
    ~GLWidget() override;

    void setShowAxis(bool value);
    void setShowLights(bool value);
    void setLighting(bool value) { lighting = value; }
    void setRenderObjects(bool value) { renderObjects = value; }
    void setRenderObjectEdges(bool value) { renderEdges = value; }
    void setRenderGrid(bool value) { renderGrid = value; }
    void setSnapToGrid(bool value) { snapToGrid = value; }
    bool getShowAxis() const { return showAxis; }
    bool getShowLights() const { return showLights; }

    void setRotation(double x, double y, double z);
    // The view scale, the reciprocal of the zoom factor.
    void setZoom(double scale);
    double getZoom() const { return 1.0 / double(zoom); }
    float getZoomFactor() const { return zoom; }
    float getDepth() const { return depth; }

    Grid& getGrid() { return grid; }
    ViewCamera& getCamera() { return camera; }
    LightSet& getLightSet() { return lamps; }
    ColorScaleLegend& getColorScaleLegend() { return legend; }

    // Makes this view's context current; false while it has none yet.
    bool makeViewCurrent();

public slots:
    void increaseTranslateX();
    void increaseTranslateY();
    void increaseTranslateZ();
    void decreaseTranslateX();
    void decreaseTranslateY();
    void decreaseTranslateZ();
    void swithActiveLamp();

signals:
    void rotationChanged(std::vector<float> vector3d);
    void axisPositionChanged(std::vector<float> vector3d);
    void viewPositionChanged(std::vector<float> vector2d);
    void zoomChanged(float value);
    void lampPositionChanged(std::vector<float> vector4d);

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    static QGLFormat requestedFormat();
    void reportMissingFormatFeatures();
    void createShortcuts(QWidget* owner);
    // Re-applies the projection for the current size after a zoom change.
    void reapplyProjection();
    void translateAxis(float dx, float dy, float dz);

    void emitRotation();
    void emitAxisPosition();
    void emitViewPosition();
    void emitLampPosition();

    void drawAxes();
    void drawLamp(unsigned lamp, float x, float y, float z);

    ViewCamera camera;
    LightSet lamps;
    float zoom;
    float depth;
    bool showAxis;
    bool showLights;
    bool lighting;
    bool renderObjects;
    bool renderEdges;
    bool renderGrid;
    bool snapToGrid;
    Grid grid;
    MainWindowPresenter& presenter;
    MouseHandler mouse;
    ColorScaleLegend legend;
    bool mousePressed;
    bool clickPending;
    std::array<QPointer<QShortcut>, 7> shortcuts;
    // Set once initializeGL has run: only then may OpenGL be called.
    bool glReady;
};

} // namespace Ui
