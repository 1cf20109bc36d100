/*
 * Draws the document in an OpenGL view and turns mouse, wheel and key input into camera, lamp and
 * zoom changes. A press stores the start point in mouse, and moves turn the way from there into a
 * pan, a rotation or lamp angles, which are repainted and announced by a signal. zoom and depth
 * shape the projection set in resizeGL, while the camera's transform is loaded early in a paint
 * and again before a pick. GL work outside Qt's own GL callbacks goes through makeViewCurrent,
 * which refuses until initializeGL has run.
 */
#include "UI/glwidget.h"

#include "Model/document.h"
#include "UI/mainwindowpresenter.h"
#include "UI/selectionmanager.h"
#include "Util/colorpalette.h"
#include "Util/vector3d.h"

#include <GL/gl.h>
#include <QMouseEvent>
#include <QShortcut>
#include <QVector4D>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The arc tangent of 1 is a quarter of pi.
const double pi = 4.0 * std::atan(1.0);

} // namespace

namespace Ui {

// These are wishes only: the driver may grant less, and reportMissingFormatFeatures compares the
// result with them.
QGLFormat GLWidget::requestedFormat()
{
    QGLFormat format;
    format.setDoubleBuffer(true);
    format.setDepth(true);
    format.setRgba(true);
    format.setAlpha(true);
    format.setDirectRendering(true);
    format.setAccum(false);
    format.setStencil(false);
    format.setStereo(false);
    format.setOverlay(false);
    format.setSampleBuffers(false);
    return format;
}

GLWidget::GLWidget(QWidget* parent, MainWindowPresenter& presenter)
    : QGLWidget(requestedFormat(), parent), lamps(300.0f, float(pi / 3), float(pi / 4)), zoom(1.0f),
      depth(0.0f), showAxis(true), showLights(false), lighting(true), renderObjects(true),
      renderEdges(false), renderGrid(false), snapToGrid(false), grid(0, 0, 0, 0, 10),
      presenter(presenter), legend(this, presenter.getDocument()), mousePressed(false),
      clickPending(false), glReady(false)
{
    // The binders let camera and lamps make this view's context current before they issue GL
    // calls; a false result tells them there is no usable context yet.
    camera.setContextBinder([this] { return makeViewCurrent(); });
    lamps.setContextBinder([this] { return makeViewCurrent(); });
    reportMissingFormatFeatures();
    // The shortcuts belong to the parent when there is one, so the keys also work while the focus
    // is on a sibling of the view in the same window.
    createShortcuts(parent ? parent : this);
    // Move events now arrive without a button held too; mouseMoveEvent drops those by
    // mousePressed.
    setMouseTracking(true);
    lamps.setActiveLamp(1);
}

// The shortcuts may be children of the parent and so already gone when it is being destroyed; the
// QPointer is then null and deleting it does nothing.
GLWidget::~GLWidget()
{
    for (const QPointer<QShortcut>& shortcut : shortcuts)
        delete shortcut.data();
}

void GLWidget::reportMissingFormatFeatures()
{
    const QGLFormat actual = format();
    if (!actual.doubleBuffer())
        qWarning("Could not get double buffer; results will be suboptimal");
    if (!actual.alpha())
        qWarning("Could not get alpha channel; results will be suboptimal");
    if (!actual.depth())
        qWarning("Could not get depth buffer; results will be suboptimal");
    if (!actual.rgba())
        qWarning("Could not get rgba mode; results will be suboptimal");
    if (!actual.directRendering())
        qWarning("Could not get direct rendering; results will be suboptimal");
}

void GLWidget::createShortcuts(QWidget* owner)
{
    struct Binding
    {
        Qt::Key key;
        void (GLWidget::*slot)();
    };
    static const Binding bindings[7] = {
        {Qt::Key_Q, &GLWidget::increaseTranslateX}, {Qt::Key_W, &GLWidget::increaseTranslateY},
        {Qt::Key_E, &GLWidget::increaseTranslateZ}, {Qt::Key_A, &GLWidget::decreaseTranslateX},
        {Qt::Key_S, &GLWidget::decreaseTranslateY}, {Qt::Key_D, &GLWidget::decreaseTranslateZ},
        {Qt::Key_L, &GLWidget::swithActiveLamp},
    };
    // The loop runs over shortcuts, so that array must not be longer than the seven bindings.
    for (std::size_t i = 0; i < shortcuts.size(); ++i) {
        shortcuts[i] = new QShortcut(QKeySequence(bindings[i].key), owner);
        connect(shortcuts[i].data(), &QShortcut::activated, this, bindings[i].slot);
    }
}

// Returns false before initializeGL or with an invalid context, so that callers skip their GL
// work. A context that is already current is not bound again.
bool GLWidget::makeViewCurrent()
{
    if (!glReady || !isValid())
        return false;
    if (QGLContext::currentContext() != context())
        makeCurrent();
    return true;
}

void GLWidget::initializeGL()
{
    // Set before the lamp and camera calls below, because their binder asks makeViewCurrent, which
    // would otherwise refuse.
    glReady = true;
    glShadeModel(GL_SMOOTH);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);

    lamps.setDefaultColors();
    lamps.uploadPositions();
    lamps.enableLamp(1);

    camera.setRotation(-60, 0, 30);

    static const float specular[4] = {1, 1, 1, 1};
    static const float emission[4] = {0, 0, 0, 1};
    static const float ambient[4] = {0.2f, 0.2f, 0.2f, 1};
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialfv(GL_FRONT, GL_EMISSION, emission);
    // The tracked material is chosen before tracking is enabled, so glColor calls drive the
    // ambient and diffuse colours and leave the specular and emission values set above as they
    // are.
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    // 128 is the highest exponent OpenGL accepts and gives the tightest highlight.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 128);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
}

void GLWidget::resizeGL(int width, int height)
{
    glViewport(0, 0, width, height);
    // The larger side times the square root of 2, cut to a whole number: 800 x 600 gives 1131.
    // drawLamp uses it as a ceiling for the lamp's z.
    depth = float(int(std::sqrt(2.0) * std::max(width, height)));
    mouse.setScale(zoom);
    mouse.setViewportSize(float(width), float(height));

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Centres the origin and lets one world unit cover zoom pixels: a width of 800 spans -400 to
    // 400 at zoom 1 and -200 to 200 at zoom 2. zoom must not be 0 here.
    const double z2 = 2.0 * double(zoom);
    glOrtho(-width / z2, width / z2, -height / z2, height / z2, -depth / z2, depth / z2);
    // The drawing code works on the modelview matrix, so that mode is put back.
    glMatrixMode(GL_MODELVIEW);

    grid.setBounds(-300, -300, 300, 300);
}

// Runs resizeGL again for a changed zoom. Without a usable context only the mouse scale is
// updated; the projection follows when Qt calls resizeGL before the first paint.
void GLWidget::reapplyProjection()
{
    if (makeViewCurrent())
        resizeGL(width(), height());
    else
        mouse.setScale(zoom);
}

// The order matters: the grid comes first, then the document, the axes and lamps, and last the
// legend over them all. The lighting state is set anew from the flag at every paint.
void GLWidget::paintGL()
{
    const Util::Vector4D background = Util::ColorPalette::getColor(
        Util::ColorPalette::BackgroundColor, Util::ColorPalette::getCurrentScheme());
    glClearColor(float(background.x), float(background.y), float(background.z), 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    if (lighting)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);

    // Another view's work may have left this context's modelview elsewhere.
    camera.loadTransform();

    if (renderGrid) {
        // With depth writes off, the grid cannot hide objects drawn after it, even those behind
        // it.
        glDepthMask(GL_FALSE);
        grid.draw();
        glDepthMask(GL_TRUE);
    }

    // The viewing direction in world coordinates, pointing to the viewer.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float m = float(std::max(viewport[2], viewport[3]));
    const QMatrix4x4 inverse = camera.getTransform().inverted();
    // Subtracting the transformed origin cancels the camera's translation and leaves the pure
    // direction.
    QVector4D direction = inverse * QVector4D(0, 0, 1, 1) - inverse * QVector4D(0, 0, 0, 1);
    QVector3D unit = direction.toVector3D().normalized();
    // Half the larger viewport side times zoom: an 800 x 600 viewport gives 400 at zoom 1 and 800
    // at zoom 2.
    const float reach = m * zoom * 0.5f;
    const Util::Vector3D eye(unit.x() * reach, unit.y() * reach, unit.z() * reach);

    presenter.getDocument()->draw(renderObjects, renderEdges, eye);

    if (showAxis) {
        const std::vector<float> axis = camera.getAxisPosition();
        glPushMatrix();
        glTranslatef(-axis[0], -axis[1], -axis[2]);
        drawAxes();
        glPopMatrix();
    }

    if (showLights) {
        // Lamps are numbered from 1, as in setActiveLamp and enableLamp.
        for (unsigned lamp = 1; lamp <= lamps.getLampCount(); ++lamp)
            drawLamp(lamp, lamps.getPositionX(lamp), lamps.getPositionY(lamp),
                     lamps.getPositionZ(lamp));
    }

    // The presenter may have replaced its document since the last paint.
    legend.setDocument(presenter.getDocument());
    legend.draw();
}

// Draws x in red, y in green and z in blue, 50 units long, with two short strokes going back 5
// units from the tip as an arrowhead. Lighting is off so that the colours show unshaded.
void GLWidget::drawAxes()
{
    glDisable(GL_LIGHTING);
    glLineWidth(2);
    glBegin(GL_LINES);
    glColor3f(1, 0, 0);
    glVertex3f(50, 0, 0);
    glVertex3f(0, 0, 0);
    glVertex3f(50, 0, 0);
    glVertex3f(45, 0, 5);
    glVertex3f(50, 0, 0);
    glVertex3f(45, 0, -5);
    glColor3f(0, 1, 0);
    glVertex3f(0, 50, 0);
    glVertex3f(0, 0, 0);
    glVertex3f(0, 50, 0);
    glVertex3f(0, 45, 5);
    glVertex3f(0, 50, 0);
    glVertex3f(0, 45, -5);
    glColor3f(0, 0, 1);
    glVertex3f(0, 0, 50);
    glVertex3f(0, 0, 0);
    glVertex3f(0, 0, 50);
    glVertex3f(0, 5, 45);
    glVertex3f(0, 0, 50);
    glVertex3f(0, -5, 45);
    glEnd();
    glLineWidth(1);
    glEnable(GL_LIGHTING);
}

// Draws a lamp as a small sun, yellow for the active one and white for the others. With active
// lamp 0 nothing is drawn.
void GLWidget::drawLamp(unsigned lamp, float x, float y, float z)
{
    const float zc = std::min(z, depth);
    if (lamps.getActiveLamp() == 0)
        return;
    glPushMatrix();
    // The identity replaces the camera transform, so the lamp keeps its place relative to the
    // viewer when the scene turns.
    glLoadIdentity();
    // The symbol grows with height: zc of 300 gives s = 26, so the ring has radius 11 and the rays
    // run from 13 to 26.
    const float s = zc / 50 + 20;
    const float r = std::sqrt(x * x + y * y);

    glDisable(GL_LIGHTING);
    if (int(lamp) == lamps.getActiveLamp())
        glColor3f(1, 1, 0);
    else
        glColor3f(1, 1, 1);

    glBegin(GL_LINE_LOOP);
    // Sixteen steps of an eighth of pi make the full circle.
    for (int k = 0; k < 16; ++k) {
        const float a = float(k * pi / 8);
        glVertex3f(x + (s / 2 - 2) * std::cos(a), y + (s / 2 - 2) * std::sin(a), zc);
    }
    glEnd();

    glBegin(GL_LINES);
    for (int k = 0; k < 16; ++k) {
        const float a = float(k * pi / 8);
        glVertex3f(x + (s / 2) * std::cos(a), y + (s / 2) * std::sin(a), zc);
        glVertex3f(x + s * std::cos(a), y + s * std::sin(a), zc);
    }
    glEnd();

    // A stippled line joins the origin to the sun's rim, but only when the origin lies outside the
    // square of half side s around the lamp. With x = 100, y = 0 and s = 26 it ends at x = 74. As
    // s is positive for usual heights, the test also keeps r from being 0 in the division.
    if (x > s || x < -s || y > s || y < -s) {
        // Saves the stipple pattern and the enable flags, so the stippling ends with this line.
        glPushAttrib(GL_LINE_BIT | GL_ENABLE_BIT);
        glLineStipple(8, 0xAAAA);
        glEnable(GL_LINE_STIPPLE);
        glBegin(GL_LINES);
        glVertex3f(0, 0, 0);
        glVertex3f((r - s) * x / r, (r - s) * y / r, zc);
        glEnd();
        glPopAttrib();
    }

    glEnable(GL_LIGHTING);
    glPopMatrix();
}

// Like the setters down to setZoom, this repaints at once but emits none of the widget's signals
// itself, unlike the mouse handlers.
void GLWidget::setShowAxis(bool value)
{
    showAxis = value;
    updateGL();
}

void GLWidget::setShowLights(bool value)
{
    showLights = value;
    updateGL();
}

void GLWidget::setRotation(double x, double y, double z)
{
    // Whole degrees, truncated toward zero.
    camera.setRotation(int(x), int(y), int(z));
    updateGL();
}

void GLWidget::setZoom(double scale)
{
    // The scale is the inverse of zoom: 0.5 asks for zoom 2, before clamping.
    zoom = MouseHandler::clampZoom(float(1.0 / scale));
    reapplyProjection();
    updateGL();
}

void GLWidget::emitRotation()
{
    emit rotationChanged(camera.getRotation());
}

void GLWidget::emitAxisPosition()
{
    emit axisPositionChanged(camera.getAxisPosition());
}

void GLWidget::emitViewPosition()
{
    emit viewPositionChanged(camera.getViewPosition());
}

// Sends the active lamp number, radius, theta and phi, in that order. A negative active lamp is
// looked up as lamp 0, while the number itself is sent unchanged.
void GLWidget::emitLampPosition()
{
    const int active = lamps.getActiveLamp();
    const unsigned lamp = active > 0 ? unsigned(active) : 0;
    emit lampPositionChanged(
        {float(active), lamps.getRadius(lamp), lamps.getTheta(lamp), lamps.getPhi(lamp)});
}

void GLWidget::mousePressEvent(QMouseEvent* event)
{
    mousePressed = true;
    clickPending = false;
    // This is the set of buttons held, not just the one pressed, so left and right together match
    // no branch and start no drag.
    const Qt::MouseButtons buttons = event->buttons();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const float x = float(event->pos().x());
    const float y = float(event->pos().y());

    if (buttons == Qt::RightButton && !shift) {
        mouse.setFirtPosition(x, y, Pan);
        emitViewPosition();
    } else if (buttons == Qt::LeftButton && !shift) {
        // Only a plain left press can become a pick; it starts a rotation as well, and the first
        // move decides for the rotation.
        clickPending = true;
        mouse.setFirtPosition(x, y, EllipsoidRotation);
        emitRotation();
    } else if (buttons == Qt::LeftButton && shift) {
        mouse.setFirtPosition(x, y, LampSphere);
        float angles[4] = {0, 0, 0, 0};
        // The lamp jumps to the pressed point at once, without waiting for a move.
        mouse.getResult(angles, LampSphere);
        lamps.setAngles(unsigned(std::max(lamps.getActiveLamp(), 0)), angles[0], angles[1]);
        lamps.uploadPositions();
        emitLampPosition();
    } else if (buttons == Qt::RightButton && shift) {
        mouse.setFirtPosition(x, y, Pan);
        emitAxisPosition();
    }
    event->accept();
}

void GLWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!mousePressed)
        return;
    // A move event of any length turns the click into a drag, so the release will not pick.
    clickPending = false;
    const Qt::MouseButtons buttons = event->buttons();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Must come before getResult, which works from the two stored positions.
    mouse.setSecondPosition(float(event->pos().x()), float(event->pos().y()));

    float result[4] = {0, 0, 0, 0};
    if (buttons == Qt::RightButton && !shift) {
        mouse.getResult(result, Pan);
        camera.translateViewPosition(result[0], result[1]);
        emitViewPosition();
    } else if (buttons == Qt::LeftButton && !shift) {
        mouse.getResult(result, EllipsoidRotation);
        camera.rotateAboutAxis(result, 2 * result[3]);
        emitRotation();
    } else if (buttons == Qt::LeftButton && shift) {
        mouse.getResult(result, LampSphere);
        lamps.setAngles(unsigned(std::max(lamps.getActiveLamp(), 0)), result[0], result[1]);
        lamps.uploadPositions();
        emitLampPosition();
    } else if (buttons == Qt::RightButton && shift) {
        mouse.getResult(result, Pan);
        camera.moveAxisPositionOnScreen(result[0], result[1]);
        emitAxisPosition();
    }
    updateGL();
    event->accept();
}

void GLWidget::mouseReleaseEvent(QMouseEvent* event)
{
    mousePressed = false;
    // Only the release that ends a plain left click may pick; the flag is
    // used up here either way.
    const bool click = clickPending;
    clickPending = false;
    SelectionManager* selection = presenter.getSelectionManager();
    if (click && selection->getSelectionMode() && makeViewCurrent()) {
        // Picking needs this view's modelview matrix, which may have been changed since the last
        // paint.
        camera.loadTransform();
        // The view is repainted only when pickObjects returns true.
        if (selection->pickObjects(event->pos().x(), event->pos().y()))
            updateGL();
    }
    event->accept();
}

// A plain wheel turn changes the zoom; with Shift it changes the active lamp's radius instead.
void GLWidget::wheelEvent(QWheelEvent* event)
{
    const int d = event->angleDelta().y();
    if (!(event->modifiers() & Qt::ShiftModifier)) {
        zoom = MouseHandler::zoomAfterWheel(zoom, d);
        // The projection must take up the new zoom before the repaint, or the view would still
        // show the old scale.
        reapplyProjection();
        updateGL();
        // Sent as a percentage: zoom 1.25 is announced as 125.
        emit zoomChanged(zoom * 100);
        updateGL();
    } else {
        const int active = lamps.getActiveLamp();
        const unsigned lamp = active > 0 ? unsigned(active) : 0;
        lamps.setRadius(lamp, MouseHandler::lampRadiusAfterWheel(lamps.getRadius(lamp), d));
        emitLampPosition();
        updateGL();
    }
    event->accept();
}

// Shared end of the six key slots below, so a key press and a mouse drag announce the axis
// position through the same signal.
void GLWidget::translateAxis(float dx, float dy, float dz)
{
    camera.translateAxisPosition(dx, dy, dz);
    updateGL();
    emitAxisPosition();
}

// Q, W and E move the axis position by 5 units along x, y and z; A, S and D take the same steps
// back.
void GLWidget::increaseTranslateX()
{
    translateAxis(5, 0, 0);
}

void GLWidget::increaseTranslateY()
{
    translateAxis(0, 5, 0);
}

void GLWidget::increaseTranslateZ()
{
    translateAxis(0, 0, 5);
}

void GLWidget::decreaseTranslateX()
{
    translateAxis(-5, 0, 0);
}

void GLWidget::decreaseTranslateY()
{
    translateAxis(0, -5, 0);
}

void GLWidget::decreaseTranslateZ()
{
    translateAxis(0, 0, -5);
}

void GLWidget::swithActiveLamp()
{
    // An active lamp left above a reduced lamp count wraps back to lamp 1.
    const int active = lamps.getActiveLamp();
    // With four lamps, 2 goes to 3 and 4 goes to 1; an active lamp of 0 goes to 1.
    lamps.setActiveLamp(active >= int(lamps.getLampCount()) ? 1 : active + 1);
    updateGL();
}

} // namespace Ui
