// The 3-D view on a real OpenGL context (Mesa's software renderer under a
// virtual X server): what it draws, checked on saved screenshots, how the
// mouse and keys drive camera and lamps, picking, and views side by side.

#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/materialfactory.h"
#include "Model/document.h"
#include "UI/colorscalelegend.h"
#include "UI/glwidget.h"
#include "UI/interactionstate.h"
#include "UI/mainwindowpresenter.h"
#include "UI/selectionmanager.h"
#include "Util/colorpalette.h"

#include <GL/gl.h>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Before the application object exists, so that every context is Mesa's
// software one whatever the machine offers.
const bool softwareRendering = [] {
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    return true;
}();

using Model::Automaton::TotalVolume;

const QPoint farCorner(4, 4);

// One main window's worth of view: a window, its presenter and the view as
// central widget, shown and painted once.
struct ViewWindow
{
    ViewWindow()
    {
        view = new Ui::GLWidget(&window, presenter);
        window.setCentralWidget(view);
        window.resize(640, 480);
        window.show();
        QApplication::setActiveWindow(&window);
        exposed = QTest::qWaitForWindowExposed(&window, 60000);
        view->updateGL();
    }

    // A substrate of silicon, centred on the origin so that it fills the
    // middle of the picture.
    boost::shared_ptr<TotalVolume> addBox(unsigned x, unsigned y, unsigned z)
    {
        boost::shared_ptr<TotalVolume> volume(
            new TotalVolume(x, y, z, 1, 1, 1, Util::Vector3D(-0.5 * x, -0.5 * y, -0.5 * z),
                            std::vector<unsigned>(std::size_t(x) * y * z, 1)));
        volume->getPainter()->update();
        presenter.getDocument()->addObject(volume);
        return volume;
    }

    // Paints, grabs the frame buffer, saves it like a screenshot and reads
    // the file back.
    QImage screenshot(const QString& name)
    {
        view->updateGL();
        const QImage grabbed = view->grabFrameBuffer();
        EXPECT_TRUE(grabbed.save(name));
        QImage saved(name);
        EXPECT_FALSE(saved.isNull());
        return saved.convertToFormat(QImage::Format_RGB32);
    }

    QPoint centre() const { return QPoint(view->width() / 2, view->height() / 2); }

    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, QPointF(at), button, buttons, modifiers);
        QApplication::sendEvent(view, &event);
    }
    void press(QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, at, button, button, modifiers);
    }
    void move(QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseMove, at, Qt::NoButton, buttons, modifiers);
    }
    void release(QPoint at, Qt::MouseButton button)
    {
        send(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    void click(QPoint at)
    {
        press(at, Qt::LeftButton);
        release(at, Qt::LeftButton);
    }
    void wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWheelEvent event(QPointF(centre()), view->mapToGlobal(centre()), QPoint(),
                          QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
    }

    SelectionManager* selection() { return presenter.getSelectionManager(); }

    QMainWindow window;
    Ui::MainWindowPresenter presenter{&window};
    Ui::GLWidget* view;
    bool exposed = false;
};

QRgb rgbOf(double r, double g, double b)
{
    return qRgb(int(std::lround(r * 255)), int(std::lround(g * 255)), int(std::lround(b * 255)));
}

bool closeTo(QRgb actual, QRgb expected, int tolerance = 2)
{
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

int countPixels(const QImage& image, QRgb colour, int tolerance = 8)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (closeTo(image.pixel(x, y), colour, tolerance))
                ++count;
    return count;
}

QRgb backgroundColour()
{
    const Util::Vector4D c = Util::ColorPalette::getColor(Util::ColorPalette::BackgroundColor,
                                                          Util::ColorPalette::getCurrentScheme());
    return rgbOf(c.x, c.y, c.z);
}

QRgb materialColour(unsigned id)
{
    const Model::Materials::Material material =
        Model::Materials::MaterialFactory::getInstance()->getMaterial(id);
    const float* c = material.getColor();
    return rgbOf(c[0], c[1], c[2]);
}

QRgb highlightedColour(unsigned id)
{
    float c[4];
    const Model::Materials::Material material =
        Model::Materials::MaterialFactory::getInstance()->getMaterial(id);
    std::copy(material.getColor(), material.getColor() + 4, c);
    Util::ColorPalette::highlightColor(c);
    return rgbOf(c[0], c[1], c[2]);
}

std::vector<float> near(const std::vector<float>& values)
{
    std::vector<float> rounded;
    for (float v : values)
        rounded.push_back(std::round(v * 1000) / 1000);
    return rounded;
}

class GLWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(w.exposed); }
    ViewWindow w;
};

TEST_F(GLWidgetTest, ShowsTheSubstrateAtTheStartAngles)
{
    w.addBox(64, 64, 32);
    EXPECT_EQ(w.view->getCamera().getRotation(), (std::vector<float>{-60, 0, 30}));

    // Unlit, every face shows its material's colour as it is.
    w.view->setLighting(false);
    const QImage unlit = w.screenshot("substrate-unlit.png");
    const int right = unlit.width() - 1 - farCorner.x();
    const int bottom = unlit.height() - 1 - farCorner.y();
    for (QPoint corner : {farCorner, QPoint(right, farCorner.y()), QPoint(farCorner.x(), bottom),
                          QPoint(right, bottom)}) {
        SCOPED_TRACE(testing::Message() << "corner " << corner.x() << ", " << corner.y());
        EXPECT_TRUE(closeTo(unlit.pixel(corner), backgroundColour()));
    }
    // The z axis rises from the top face straight up the picture, so the
    // samples keep off the column above the centre.
    for (QPoint offset : {QPoint(0, 0), QPoint(-20, 0), QPoint(20, 0), QPoint(0, 20),
                          QPoint(-15, 15), QPoint(15, -10)}) {
        const QPoint at = w.centre() + offset;
        SCOPED_TRACE(testing::Message() << "near the centre at " << at.x() << ", " << at.y());
        EXPECT_TRUE(closeTo(unlit.pixel(at), materialColour(1))) << std::hex << unlit.pixel(at);
    }

    // The x axis (red) and z axis (blue) stick out of the box; from this
    // side the box hides the y axis.
    EXPECT_GT(countPixels(unlit, qRgb(255, 0, 0)), 4);
    EXPECT_GT(countPixels(unlit, qRgb(0, 0, 255)), 20);
    w.view->setShowAxis(false);
    const QImage noAxes = w.screenshot("substrate-no-axes.png");
    EXPECT_EQ(countPixels(noAxes, qRgb(255, 0, 0)), 0);
    EXPECT_EQ(countPixels(noAxes, qRgb(0, 255, 0)), 0);
    EXPECT_EQ(countPixels(noAxes, qRgb(0, 0, 255)), 0);

    // Lit, the box is still there and the background still around it.
    w.view->setLighting(true);
    const QImage lit = w.screenshot("substrate-lit.png");
    EXPECT_TRUE(closeTo(lit.pixel(farCorner), backgroundColour()));
    EXPECT_FALSE(closeTo(lit.pixel(w.centre()), backgroundColour(), 20));
}

TEST_F(GLWidgetTest, EmptyDocumentShowsBackgroundAndAxesOnly)
{
    const QImage image = w.screenshot("empty.png");
    EXPECT_TRUE(closeTo(image.pixel(farCorner), backgroundColour()));
    for (QRgb axis : {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)})
        EXPECT_GT(countPixels(image, axis), 40) << std::hex << axis;
    EXPECT_EQ(countPixels(image, materialColour(1), 2), 0);
}

TEST_F(GLWidgetTest, LegendBarRunsAlongTheBottomWhileAVolumeShowsItsField)
{
    // A new volume shows its field (mode 3); never doped, its range is 0 to
    // 1. The bar spans 90 % of the width with its bottom 5 % of the height
    // above the view's bottom edge and is 20 pixels tall; in the grey scale
    // it runs from black on the left to white on the right.
    boost::shared_ptr<TotalVolume> volume = w.addBox(8, 8, 4);
    w.view->setShowAxis(false);
    const QImage shown = w.screenshot("legend.png");
    const int width = shown.width();
    const int row = int(0.95 * shown.height()) - 10;
    const QRgb left = shown.pixel(int(width * 0.08), row);
    const QRgb right = shown.pixel(int(width * 0.92), row);
    EXPECT_LT(qGreen(left), 40) << std::hex << left;
    EXPECT_GT(qGreen(right), 215) << std::hex << right;
    EXPECT_TRUE(closeTo(qRgb(qGreen(right), qGreen(right), qGreen(right)), right));
    EXPECT_TRUE(closeTo(shown.pixel(int(width * 0.02), row), backgroundColour()));

    // In the yellow-to-blue scale the right end is blue.
    w.view->getColorScaleLegend().getColorScale().setMode(2);
    const QImage blue = w.screenshot("legend-yellow-to-blue.png");
    EXPECT_GT(qBlue(blue.pixel(int(width * 0.92), row)), 215);
    EXPECT_LT(qRed(blue.pixel(int(width * 0.92), row)), 40);
    EXPECT_GT(qRed(blue.pixel(int(width * 0.08), row)), 215);

    // Without a volume in mode 3 there is no legend.
    volume->getPainter()->setRenderMode(0);
    const QImage none = w.screenshot("no-legend.png");
    EXPECT_TRUE(closeTo(none.pixel(int(width * 0.92), row), backgroundColour()));
}

// In an 800-pixel view the labels of a new volume's 0 to 1 field are 12
// characters long; the formula alone would start the minimum left of the
// view and end the maximum right of it. Measured in the label font, both lie
// wholly inside, and the screenshot shows each beside the bar, which spans
// 5 % to 95 % of the width and is drawn over the labels' inner ends.
TEST_F(GLWidgetTest, LegendLabelsLieWhollyInsideTheView)
{
    w.window.resize(800, 600);
    QApplication::processEvents();
    ASSERT_EQ(w.view->width(), 800);
    w.addBox(8, 8, 4);
    w.view->setShowAxis(false);
    const QImage shown = w.screenshot("legend-labels.png");
    const int width = shown.width();

    const QFontMetrics metrics(Ui::ColorScaleLegend::labelFont(), w.view);
    const auto textWidth = [&metrics](const QString& text) {
        return metrics.horizontalAdvance(text);
    };
    const ColorScale& scale = w.view->getColorScaleLegend().getColorScale();
    const QPoint place = w.view->pos();
    for (const auto& label : {Ui::ColorScaleLegend::minimumLabel(scale, width, shown.height(),
                                                                 place.x(), place.y(), textWidth),
                              Ui::ColorScaleLegend::maximumLabel(
                                  scale, width, shown.height(), place.x(), place.y(), textWidth)}) {
        SCOPED_TRACE(label.text.toStdString());
        EXPECT_EQ(label.text.size(), 12);
        EXPECT_GE(label.x, 0);
        EXPECT_LE(label.x + textWidth(label.text), width);
    }
    EXPECT_EQ(Ui::ColorScaleLegend::minimumLabel(scale, width, shown.height(), place.x(), place.y(),
                                                 textWidth)
                  .x,
              0)
        << "moved inward only as far as needed";

    const Util::Vector4D o = Util::ColorPalette::getColor(Util::ColorPalette::OutlineColor,
                                                          Util::ColorPalette::getCurrentScheme());
    const QRgb text = rgbOf(o.x, o.y, o.z);
    ASSERT_FALSE(closeTo(text, backgroundColour(), 40));
    const int baseline = int(0.95 * shown.height());
    const auto textPixels = [&](int left, int columns) {
        return countPixels(shown.copy(left, baseline - 20, columns, 26), text, 60);
    };
    EXPECT_GT(textPixels(0, int(0.05 * width) - 2), 20);
    EXPECT_GT(textPixels(int(0.95 * width) + 2, int(0.05 * width) - 2), 20);
}

TEST_F(GLWidgetTest, GridAndLampIconsFollowTheirSwitches)
{
    const Util::Vector4D g = Util::ColorPalette::getColor(Util::ColorPalette::GridColor,
                                                          Util::ColorPalette::getCurrentScheme());
    const QRgb gridColour = rgbOf(g.x, g.y, g.z);
    const QRgb yellow = qRgb(255, 255, 0);
    w.view->setShowAxis(false);
    const QImage plain = w.screenshot("plain.png");
    EXPECT_EQ(countPixels(plain, gridColour, 2), 0);
    EXPECT_EQ(countPixels(plain, yellow), 0);

    w.view->setRenderGrid(true);
    const QImage grid = w.screenshot("grid.png");
    EXPECT_GT(countPixels(grid, gridColour, 2), 100);
    // A coarser grid draws fewer lines; one without a usable spacing none.
    w.view->getGrid().setSpacing(50);
    EXPECT_LT(countPixels(w.screenshot("coarse-grid.png"), gridColour, 2),
              countPixels(grid, gridColour, 2));
    w.view->getGrid().setSpacing(0);
    EXPECT_EQ(countPixels(w.screenshot("no-spacing.png"), gridColour, 2), 0);
    w.view->setRenderGrid(false);

    w.view->setShowLights(true);
    EXPECT_GT(countPixels(w.screenshot("lamp.png"), yellow), 10);
    // With no active lamp no icon is drawn at all.
    w.view->getLightSet().setActiveLamp(0);
    const QImage none = w.screenshot("no-active-lamp.png");
    EXPECT_EQ(countPixels(none, yellow), 0);
    EXPECT_EQ(none, plain);
}

TEST_F(GLWidgetTest, ClickInSelectionModePicksTheVolume)
{
    boost::shared_ptr<TotalVolume> volume = w.addBox(64, 64, 32);
    InteractionState* state = w.presenter.getApplicationContext()->getInteractionState();
    w.view->setLighting(false);
    EXPECT_TRUE(closeTo(w.screenshot("unselected.png").pixel(w.centre()), materialColour(1)));

    // Selection mode off: a click only reports the rotation.
    std::vector<std::vector<float>> rotations;
    QObject::connect(w.view, &Ui::GLWidget::rotationChanged,
                     [&](std::vector<float> angles) { rotations.push_back(angles); });
    w.click(w.centre());
    EXPECT_FALSE(volume->isSelected());
    ASSERT_EQ(rotations.size(), 1u);
    EXPECT_EQ(rotations[0], (std::vector<float>{-60, 0, 30}));

    w.selection()->setSelectionMode(true);
    w.click(w.centre());
    EXPECT_TRUE(volume->isSelected());
    ASSERT_EQ(state->getSelectedObjects().size(), 1u);
    EXPECT_EQ(state->getSelectedObjects().front(), volume);
    // The repaint after the pick shows the highlight.
    const QImage selected = w.screenshot("selected.png");
    EXPECT_TRUE(closeTo(selected.pixel(w.centre()), highlightedColour(1)))
        << std::hex << selected.pixel(w.centre());

    // The background hits nothing and leaves the selection alone.
    w.click(farCorner);
    EXPECT_TRUE(volume->isSelected());
    EXPECT_EQ(state->getSelectedObjects().size(), 1u);

    w.click(w.centre());
    EXPECT_FALSE(volume->isSelected());
    EXPECT_TRUE(state->getSelectedObjects().empty());
}

TEST_F(GLWidgetTest, OverlappingVolumesToggleTheFirstInDocumentOrder)
{
    boost::shared_ptr<TotalVolume> behind = w.addBox(64, 64, 32);
    boost::shared_ptr<TotalVolume> inFront = w.addBox(96, 96, 48);
    w.view->updateGL();
    w.selection()->setSelectionMode(true);
    w.click(w.centre());
    EXPECT_TRUE(behind->isSelected());
    EXPECT_FALSE(inFront->isSelected());
}

TEST_F(GLWidgetTest, OnlyAPlainLeftClickPicks)
{
    boost::shared_ptr<TotalVolume> volume = w.addBox(64, 64, 32);
    w.selection()->setSelectionMode(true);

    // Any move between press and release cancels the pick.
    w.press(w.centre(), Qt::LeftButton);
    w.move(w.centre() + QPoint(1, 0), Qt::LeftButton);
    w.release(w.centre() + QPoint(1, 0), Qt::LeftButton);
    EXPECT_FALSE(volume->isSelected());

    // A right click never picks, not even after a left click that ended
    // outside selection mode.
    w.selection()->setSelectionMode(false);
    w.click(w.centre());
    w.selection()->setSelectionMode(true);
    w.press(w.centre(), Qt::RightButton);
    w.release(w.centre(), Qt::RightButton);
    EXPECT_FALSE(volume->isSelected());

    w.click(w.centre());
    EXPECT_TRUE(volume->isSelected());
}

TEST_F(GLWidgetTest, DragsTurnPanAndMoveTheAxisAndTheLamp)
{
    std::vector<float> viewPosition, axisPosition, rotation, lamp;
    QObject::connect(w.view, &Ui::GLWidget::viewPositionChanged,
                     [&](std::vector<float> v) { viewPosition = v; });
    QObject::connect(w.view, &Ui::GLWidget::axisPositionChanged,
                     [&](std::vector<float> v) { axisPosition = v; });
    QObject::connect(w.view, &Ui::GLWidget::rotationChanged,
                     [&](std::vector<float> v) { rotation = v; });
    QObject::connect(w.view, &Ui::GLWidget::lampPositionChanged,
                     [&](std::vector<float> v) { lamp = v; });
    const QPoint c = w.centre();

    // Right drag of 10 pixels at zoom 2 pans by 5 units.
    w.view->setZoom(0.5);
    w.press(c, Qt::RightButton);
    w.move(c + QPoint(10, 0), Qt::RightButton);
    w.release(c + QPoint(10, 0), Qt::RightButton);
    EXPECT_EQ(near(viewPosition), (std::vector<float>{5, 0}));
    EXPECT_EQ(near(w.view->getCamera().getViewPosition()), (std::vector<float>{5, 0}));

    // Shift + right drag moves the axis position along the screen.
    w.press(c, Qt::RightButton, Qt::ShiftModifier);
    w.move(c + QPoint(0, -10), Qt::RightButton, Qt::ShiftModifier);
    w.release(c + QPoint(0, -10), Qt::RightButton);
    const QMatrix4x4 r = w.view->getCamera().getRotationMatrix();
    const QVector3D expectedAxis = r.transposed().mapVector(QVector3D(0, 5, 0));
    ASSERT_EQ(axisPosition.size(), 3u);
    EXPECT_NEAR(axisPosition[0], expectedAxis.x(), 1e-3);
    EXPECT_NEAR(axisPosition[1], expectedAxis.y(), 1e-3);
    EXPECT_NEAR(axisPosition[2], expectedAxis.z(), 1e-3);

    // A left drag to the right turns the scene about the screen's up axis.
    w.press(c, Qt::LeftButton);
    w.move(c + QPoint(40, 0), Qt::LeftButton);
    w.release(c + QPoint(40, 0), Qt::LeftButton);
    ASSERT_EQ(rotation.size(), 3u);
    EXPECT_NE(rotation, (std::vector<float>{-60, 0, 30}));
    for (float angle : rotation)
        EXPECT_TRUE(std::isfinite(angle));

    // Shift + left press turns the active lamp towards the press point at once.
    const QPoint lampPoint = c + QPoint(60, -80);
    w.press(lampPoint, Qt::LeftButton, Qt::ShiftModifier);
    w.release(lampPoint, Qt::LeftButton);
    ASSERT_EQ(lamp.size(), 4u);
    EXPECT_EQ(lamp[0], 1);
    EXPECT_FLOAT_EQ(lamp[1], 300);
    EXPECT_NEAR(lamp[2], std::atan2(80.0, 60.0), 1e-3);
    const double radius = std::min(w.view->width(), w.view->height()) / 2.0;
    EXPECT_NEAR(lamp[3], std::atan2(std::sqrt(radius * radius - 100.0 * 100), 100.0), 1e-3);
    EXPECT_FLOAT_EQ(w.view->getLightSet().getTheta(1), lamp[2]);

    // Both buttons held: nothing changes.
    const std::vector<float> before = w.view->getCamera().getRotation();
    const std::vector<float> pan = w.view->getCamera().getViewPosition();
    w.send(QEvent::MouseButtonPress, c, Qt::LeftButton, Qt::LeftButton);
    w.send(QEvent::MouseButtonPress, c, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    w.move(c + QPoint(30, 30), Qt::LeftButton | Qt::RightButton);
    w.release(c + QPoint(30, 30), Qt::LeftButton);
    EXPECT_EQ(w.view->getCamera().getRotation(), before);
    EXPECT_EQ(w.view->getCamera().getViewPosition(), pan);
}

TEST_F(GLWidgetTest, WheelZoomsAndShiftWheelMovesTheLamp)
{
    std::vector<float> zooms;
    std::vector<float> lamp;
    QObject::connect(w.view, &Ui::GLWidget::zoomChanged, [&](float z) { zooms.push_back(z); });
    QObject::connect(w.view, &Ui::GLWidget::lampPositionChanged,
                     [&](std::vector<float> v) { lamp = v; });

    w.wheel(120);
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_NEAR(zooms[0], 110, 1e-3);
    EXPECT_NEAR(w.view->getZoom(), 1 / 1.1, 1e-6);
    w.wheel(-120);
    EXPECT_NEAR(zooms[1], 100, 1e-3);

    w.view->getLightSet().setRadius(1, 0.5f);
    w.wheel(120, Qt::ShiftModifier);
    EXPECT_FLOAT_EQ(w.view->getLightSet().getRadius(1), 2);
    ASSERT_EQ(lamp.size(), 4u);
    EXPECT_FLOAT_EQ(lamp[1], 2);
    w.wheel(-120, Qt::ShiftModifier);
    EXPECT_FLOAT_EQ(w.view->getLightSet().getRadius(1), 2 / 1.1f);
    EXPECT_EQ(zooms.size(), 2u) << "Shift + wheel leaves the zoom alone";
}

TEST_F(GLWidgetTest, ZoomStaysPositiveAndTheViewStillDraws)
{
    w.addBox(64, 64, 32);
    w.view->setLighting(false);
    for (double scale : {0.0, -2.0, 1e30}) {
        SCOPED_TRACE(scale);
        w.view->setZoom(scale);
        EXPECT_GT(w.view->getZoomFactor(), 0);
        EXPECT_TRUE(std::isfinite(w.view->getZoomFactor()));
        EXPECT_TRUE(std::isfinite(w.view->getZoom()));
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    // Each turn halves the zoom: far more turns than it takes to reach the floor.
    for (int i = 0; i < 30; ++i)
        w.wheel(-1200);
    EXPECT_EQ(w.view->getZoomFactor(), MouseHandler::minimumZoom);
    w.view->setZoom(1);
    EXPECT_TRUE(closeTo(w.screenshot("zoom-back.png").pixel(w.centre()), materialColour(1)));
}

TEST_F(GLWidgetTest, RotationIsTruncatedToWholeDegrees)
{
    w.view->setRotation(29.9, 0, -0.5);
    EXPECT_EQ(w.view->getCamera().getRotation(), (std::vector<float>{29, 0, 0}));
    w.view->setRotation(-60.7, 12.2, 30.99);
    EXPECT_EQ(w.view->getCamera().getRotation(), (std::vector<float>{-60, 12, 30}));
}

TEST_F(GLWidgetTest, KeysMoveTheAxisAndSwitchTheLamp)
{
    std::vector<float> axis;
    QObject::connect(w.view, &Ui::GLWidget::axisPositionChanged,
                     [&](std::vector<float> v) { axis = v; });
    // Shortcuts act in the active window.
    QApplication::setActiveWindow(&w.window);

    struct Key
    {
        Qt::Key key;
        std::vector<float> expected;
    };
    const Key keys[] = {
        {Qt::Key_Q, {5, 0, 0}}, {Qt::Key_W, {5, 5, 0}}, {Qt::Key_E, {5, 5, 5}},
        {Qt::Key_A, {0, 5, 5}}, {Qt::Key_S, {0, 0, 5}}, {Qt::Key_D, {0, 0, 0}},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.key);
        QTest::keyClick(&w.window, k.key);
        EXPECT_EQ(axis, k.expected);
        EXPECT_EQ(w.view->getCamera().getAxisPosition(), k.expected);
    }

    LightSet& lamps = w.view->getLightSet();
    lamps.setLampCount(3);
    lamps.setActiveLamp(3);
    QTest::keyClick(&w.window, Qt::Key_L);
    EXPECT_EQ(lamps.getActiveLamp(), 1);
    QTest::keyClick(&w.window, Qt::Key_L);
    EXPECT_EQ(lamps.getActiveLamp(), 2);
    // An active lamp left above a reduced count comes back to lamp 1.
    lamps.setActiveLamp(3);
    lamps.setLampCount(2);
    QTest::keyClick(&w.window, Qt::Key_L);
    EXPECT_EQ(lamps.getActiveLamp(), 1);
}

TEST_F(GLWidgetTest, LampsDriveTheirOwnOpenGLLights)
{
    LightSet& lamps = w.view->getLightSet();
    ASSERT_TRUE(w.view->makeViewCurrent());
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));

    lamps.setLampCount(3);
    ASSERT_TRUE(lamps.enableLamp(2));
    ASSERT_TRUE(lamps.enableLamp(3));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
    ASSERT_TRUE(lamps.disableLamp(2));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));

    // Lamp 2's position goes to GL_LIGHT1, in eye coordinates.
    lamps.setRadius(2, 100);
    lamps.setAngles(2, 0, float(std::atan(1.0) * 2));
    float position[4];
    glGetLightfv(GL_LIGHT1, GL_POSITION, position);
    EXPECT_NEAR(position[0], 0, 1e-3);
    EXPECT_NEAR(position[1], 0, 1e-3);
    EXPECT_NEAR(position[2], 100, 1e-3);
    EXPECT_EQ(position[3], 1);

    // Lamps beyond a reduced count are switched off.
    lamps.setLampCount(1);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
    lamps.setLampCount(3);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
}

// Each main window has its own view and context: changing one view from
// outside its paint must not write into whichever context is current.
TEST(GLWidgetContextsTest, ChangesReachOnlyTheirOwnView)
{
    ViewWindow first;
    ViewWindow second;
    ASSERT_TRUE(first.exposed);
    ASSERT_TRUE(second.exposed);
    second.window.resize(200, 150);
    QApplication::processEvents();
    second.view->updateGL();
    ASSERT_EQ(second.view->width(), 200);

    second.view->makeCurrent();
    first.view->getCamera().setViewPosition(3000, 0);
    first.view->getLightSet().setLampCount(2);
    first.view->getLightSet().enableLamp(2);
    first.view->setZoom(4);

    second.view->makeCurrent();
    float modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    const float* expected = second.view->getCamera().getTransform().constData();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(modelview[i], expected[i], 1e-4) << "element " << i;
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    float projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_NEAR(projection[0], 2.0 / second.view->width(), 1e-6);
}

TEST(GLWidgetContextsTest, PickUsesItsOwnView)
{
    ViewWindow first;
    ViewWindow second;
    ASSERT_TRUE(first.exposed);
    ASSERT_TRUE(second.exposed);
    boost::shared_ptr<TotalVolume> volume = first.addBox(64, 64, 32);
    first.view->updateGL();
    // A pick through the small second view's viewport would miss the
    // middle of the first one.
    second.window.resize(200, 150);
    QApplication::processEvents();
    second.view->updateGL();
    ASSERT_EQ(second.view->width(), 200);

    first.selection()->setSelectionMode(true);
    second.view->makeCurrent();
    first.click(first.centre());
    EXPECT_TRUE(volume->isSelected());
}

} // namespace
