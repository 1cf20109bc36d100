// The View menu's dialogs and viewing cuts in a main window, answered as a
// user would, checked on screenshots of the view: Set View and Set Lighting,
// the visualization options, a cut plane, a masked cut with undo and redo,
// and removing the cuts. Every screenshot is kept in the build's screenshot
// folder, to be looked at.

#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/totalvolumepainter.h"
#include "Model/Materials/materialfactory.h"
#include "UI/glwidget.h"
#include "UI/mainwindowfixture.h"
#include "UI/modalhelper.h"
#include "UI/viewproperties.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const bool softwareRendering = [] {
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    return true;
}();

using Model::Automaton::TotalVolume;
using TestSupport::ModalAnswer;

void pressOk(QWidget* dialog)
{
    QDialogButtonBox* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
    ASSERT_NE(buttons, nullptr);
    buttons->button(QDialogButtonBox::Ok)->click();
}

// A 20 x 20 x 4 silicon slab centred on the origin, seen from the top at
// eight pixels per cell: cell column x spans screen x from centre + 8 (x -
// 10) to centre + 8 (x - 9).
class ViewOperationsWindowTest : public TestSupport::RecordingMainWindowFixture
{
protected:
    void SetUp() override
    {
        RecordingMainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        volume.reset(new TotalVolume(20, 20, 4, 1, 1, 1, Util::Vector3D(-10, -10, -2),
                                     std::vector<unsigned>(20 * 20 * 4, 1)));
        volume->getPainter()->setRenderMode(0);
        volume->getPainter()->update();
        context->getDocument()->addObject(volume);
        view()->setRotation(0, 0, 0);
        view()->setZoom(1.0 / 8.0);
    }

    Ui::GLWidget* view() const { return qobject_cast<Ui::GLWidget*>(window->centralWidget()); }

    // Saves the view as the main window's screenshot does and reads it back.
    QImage screenshot(const QString& name)
    {
        const QString folder = QStringLiteral(FABRISCA_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        const QString file = folder + "/view-" + name + ".png";
        window->saveImage(file);
        const QImage saved(file);
        EXPECT_FALSE(saved.isNull()) << name.toStdString();
        return saved.convertToFormat(QImage::Format_RGB32);
    }

    // The colour at cell column (x, y) of the slab's top face.
    static QColor cellColour(const QImage& image, int x, int y)
    {
        const int px = image.width() / 2 + 8 * (x - 10) + 4;
        const int py = image.height() / 2 - 8 * (y - 10) - 4;
        return QColor(image.pixel(px, py));
    }

    static QColor background(const QImage& image) { return QColor(image.pixel(2, 2)); }

    static int differingPixels(const QImage& a, const QImage& b)
    {
        if (a.size() != b.size())
            return a.width() * a.height();
        int differing = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                differing += a.pixel(x, y) != b.pixel(x, y);
        return differing;
    }

    std::vector<unsigned> cutCounts()
    {
        std::vector<unsigned> counts;
        const Model::Automaton::Voxel* cells = volume->lockVoxels();
        for (std::size_t i = 0; i < volume->getCellCount(); ++i)
            counts.push_back(cells[i].getCutCount());
        volume->unlockVoxels();
        return counts;
    }

    boost::shared_ptr<TotalVolume> volume;
};

TEST_F(ViewOperationsWindowTest, SetViewTurnsAndZoomsTheView)
{
    const QImage before = screenshot("setview-before");
    ASSERT_NE(cellColour(before, 10, 10), background(before));
    // At eight pixels per cell the slab's corner columns lie inside.
    ASSERT_NE(cellColour(before, 1, 1), background(before));

    ModalAnswer answer([](QWidget* widget) {
        Ui::ViewProperties* dialog = qobject_cast<Ui::ViewProperties*>(widget);
        ASSERT_NE(dialog, nullptr);
        // Filled from the view: rotation 0, 0, 0 and 800 %.
        EXPECT_EQ(dialog->getRotation(), (std::vector<float>{0, 0, 0}));
        QDoubleSpinBox* zoom = dialog->findChild<QDoubleSpinBox*>("zoomDoubleSpinBox");
        EXPECT_DOUBLE_EQ(zoom->value(), 800);
        // Half the zoom: a cell becomes four pixels wide.
        zoom->setValue(400);
        dialog->findChild<QDoubleSpinBox*>("positionXDoubleSpinBox")->setValue(30);
        pressOk(dialog);
    });
    window->findChild<QAction*>("actionSet_View")->trigger();
    ASSERT_TRUE(answer.handled());
    EXPECT_DOUBLE_EQ(view()->getZoom(), 0.25);
    EXPECT_EQ(view()->getCamera().getViewPosition(), (std::vector<float>{30, 0}));

    // The slab is now 80 pixels wide, its centre 30 units (120 pixels) to
    // the right: the old centre is background, the new one silicon.
    const QImage after = screenshot("setview-after");
    // (20 pixels below the middle row, off the axes drawn there.)
    const QPoint centre(after.width() / 2, after.height() / 2 + 20);
    EXPECT_EQ(QColor(after.pixel(centre)), background(after));
    EXPECT_NE(QColor(after.pixel(centre + QPoint(120, 0))), background(after));
    EXPECT_EQ(QColor(after.pixel(centre + QPoint(120 + 45, 0))), background(after));
    EXPECT_NE(QColor(after.pixel(centre + QPoint(120 + 35, 0))), background(after));

    // Cancel changes nothing.
    ModalAnswer cancel([](QWidget* widget) { qobject_cast<QDialog*>(widget)->reject(); });
    window->findChild<QAction*>("actionSet_View")->trigger();
    ASSERT_TRUE(cancel.handled());
    EXPECT_DOUBLE_EQ(view()->getZoom(), 0.25);
}

TEST_F(ViewOperationsWindowTest, SetLightingWritesTheLampsBack)
{
    LightSet& lamps = view()->getLightSet();
    lamps.setLampCount(3);
    lamps.setActiveLamp(3);
    // Lamp 1 alone lights the slab; lamps 2 and 3 are off.
    const QImage before = screenshot("lighting-before");
    ModalAnswer answer([](QWidget* widget) {
        Ui::ViewProperties* dialog = qobject_cast<Ui::ViewProperties*>(widget);
        ASSERT_NE(dialog, nullptr);
        // Opened on the lighting tab, at the view's active lamp.
        EXPECT_EQ(dialog->findChild<QTabWidget*>("tabWidget")->currentIndex(), 1);
        EXPECT_EQ(dialog->getCurrentLamp(), 3u);
        dialog->findChild<QPushButton*>("delete_button")->click();
        // Lamp 1: radius 300, theta 60 degrees; switch it off.
        dialog->findChild<QComboBox*>("lamp_comboBox")->setCurrentIndex(0);
        EXPECT_DOUBLE_EQ(dialog->findChild<QDoubleSpinBox*>("radiusDoubleSpinBox_lamp")->value(),
                         300);
        dialog->findChild<QDoubleSpinBox*>("radiusDoubleSpinBox_lamp")->setValue(150);
        dialog->findChild<QCheckBox*>("visible_checkBox")->setChecked(false);
        pressOk(dialog);
    });
    window->findChild<QAction*>("actionSet_Lighting")->trigger();
    ASSERT_TRUE(answer.handled());
    EXPECT_EQ(lamps.getLampCount(), 2u);
    // Lamp 3 is gone, so the active lamp is the last one left.
    EXPECT_EQ(lamps.getActiveLamp(), 2);
    EXPECT_FLOAT_EQ(lamps.getRadius(1), 150);
    EXPECT_NEAR(lamps.getTheta(1), std::acos(-1.0) / 3, 1e-4);
    EXPECT_FALSE(lamps.isEnabled(1));
    // With every lamp off only the ambient light is left: the top face is
    // darker, still grey.
    const QImage after = screenshot("lighting-after");
    const QColor lit = cellColour(before, 10, 10);
    const QColor unlit = cellColour(after, 10, 10);
    EXPECT_LT(unlit.value(), lit.value() / 2);
    EXPECT_GT(unlit.value(), 0);
    EXPECT_EQ(unlit.red(), unlit.green());
}

TEST_F(ViewOperationsWindowTest, OptionsChangeTheColourAndReachThePainter)
{
    const boost::shared_ptr<Model::Materials::MaterialFactory> catalogue =
        Model::Materials::MaterialFactory::getInstance();
    const Model::Materials::Material silicon = catalogue->getMaterial(1);
    volume->getPainter()->setRenderMode(3);
    volume->getPainter()->update();
    const QImage before = screenshot("options-before");
    const QColor red(255, 0, 0);
    ASSERT_NE(cellColour(before, 10, 10).hue(), red.hue());

    bool colourAnswered = false;
    ModalAnswer answer([&colourAnswered](QWidget* widget) {
        QComboBox* algorithm = widget->findChild<QComboBox*>("cbxSurfaceAlgorithm");
        ASSERT_NE(algorithm, nullptr);
        EXPECT_EQ(algorithm->currentIndex(), 3);
        algorithm->setCurrentIndex(0);
        QComboBox* film = widget->findChild<QComboBox*>("cbxFilm");
        film->setCurrentIndex(film->findData(QVariant(1u)));
        ModalAnswer chooser([](QWidget* colours) {
            QColorDialog* dialog = qobject_cast<QColorDialog*>(colours);
            ASSERT_NE(dialog, nullptr);
            dialog->setCurrentColor(QColor(255, 0, 0));
            dialog->accept();
        });
        widget->findChild<QPushButton*>("btnChangeColor")->click();
        colourAnswered = chooser.handled();
        pressOk(widget);
    });
    context->activateOperation(6);
    ASSERT_TRUE(answer.handled());
    ASSERT_TRUE(colourAnswered);
    EXPECT_EQ(volume->getPainter()->getRenderMode(), 0);
    EXPECT_EQ(console->lines.back(), "Change Visualization: Options changed.");

    // The top face, lit from the front, is a shade of pure red.
    const QImage after = screenshot("options-after");
    const QColor top = cellColour(after, 10, 10);
    EXPECT_GT(top.red(), 100);
    EXPECT_EQ(top.green(), 0);
    EXPECT_EQ(top.blue(), 0);
    catalogue->addMaterial(silicon);
}

TEST_F(ViewOperationsWindowTest, CutPlaneHidesTheCellsBeyondIt)
{
    const QImage before = screenshot("cutplane-before");
    ModalAnswer answer([](QWidget* widget) {
        QSpinBox* upper = widget->findChild<QSpinBox*>("sbxXUpperLimit");
        ASSERT_NE(upper, nullptr);
        EXPECT_EQ(upper->value(), 20);
        upper->setValue(10);
        pressOk(widget);
    });
    context->activateOperation(16);
    ASSERT_TRUE(answer.handled());
    EXPECT_EQ(console->lines.back(), "Change Cut Planes: Cut planes changed.");

    const QImage after = screenshot("cutplane-after");
    for (int y : {1, 10, 18}) {
        SCOPED_TRACE(y);
        // Columns x < 10 stay as they were, x >= 10 are gone.
        EXPECT_EQ(cellColour(after, 2, y), cellColour(before, 2, y));
        EXPECT_EQ(cellColour(after, 9, y), cellColour(before, 9, y));
        EXPECT_EQ(cellColour(after, 10, y), background(after));
        EXPECT_EQ(cellColour(after, 17, y), background(after));
    }
    unsigned lower[3], upper[3];
    volume->getPainter()->getCutPlanes(lower, upper);
    EXPECT_EQ(upper[0], 10u);
}

TEST_F(ViewOperationsWindowTest, PreviewAppliesAtOnceAndStaysWhenCancelled)
{
    unsigned upperWhileOpen = 0;
    ModalAnswer answer([this, &upperWhileOpen](QWidget* widget) {
        QCheckBox* preview = widget->findChild<QCheckBox*>("chkPreview");
        ASSERT_NE(preview, nullptr);
        preview->setChecked(true);
        unsigned lower[3], upper[3];
        // Checking Preview alone applies nothing.
        volume->getPainter()->getCutPlanes(lower, upper);
        EXPECT_EQ(upper[1], 20u);
        widget->findChild<QSpinBox*>("sbxYUpperLimit")->setValue(5);
        volume->getPainter()->getCutPlanes(lower, upper);
        upperWhileOpen = upper[1];
        qobject_cast<QDialog*>(widget)->reject();
    });
    context->activateOperation(16);
    ASSERT_TRUE(answer.handled());
    EXPECT_EQ(upperWhileOpen, 5u);
    // Rejected after a preview: the previewed limits stay and are reported.
    EXPECT_EQ(console->lines.back(), "Change Cut Planes: Cut planes changed.");
    const QImage after = screenshot("preview-cancelled");
    EXPECT_NE(cellColour(after, 10, 2), background(after));
    EXPECT_EQ(cellColour(after, 10, 12), background(after));
}

// A mask image of the slab whose red left half spares the columns x < 10.
QString halfMask()
{
    QImage mask(20, 20, QImage::Format_RGB32);
    mask.fill(Qt::white);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 20; ++y)
            mask.setPixel(x, y, qRgb(255, 0, 0));
    const QString file = QDir::current().filePath("halfmask.png");
    EXPECT_TRUE(mask.save(file));
    return file;
}

TEST_F(ViewOperationsWindowTest, MaskedCutUndoRedoAndRemoveCuts)
{
    const QImage before = screenshot("masked-before");
    const QString maskFile = halfMask();
    int previewBits = 0;
    ModalAnswer answer([this, &maskFile, &previewBits](QWidget* widget) {
        widget->findChild<QLineEdit*>("lieMask")->setText(maskFile);
        widget->findChild<QPushButton*>("btnApplyMask")->click();
        // Apply shows the mask above the volume at once.
        previewBits = int(volume->getTopMask().size());
        // An applied mask stays armed when the dialog is cancelled.
        qobject_cast<QDialog*>(widget)->reject();
    });
    context->activateOperation(34);
    ASSERT_TRUE(answer.handled());
    EXPECT_EQ(previewBits, 20 * 20);
    EXPECT_TRUE(volume->getTopMask().empty());
    EXPECT_EQ(console->lines.back(), "Masked Cut: Cut planes changed.");

    // Counter 1 in every cell of the columns x >= 10, 0 elsewhere.
    std::vector<unsigned> cut;
    for (unsigned x = 0; x < 20; ++x)
        for (unsigned c = 0; c < 20 * 4; ++c)
            cut.push_back(x >= 10 ? 1u : 0u);
    EXPECT_EQ(cutCounts(), cut);
    const QImage masked = screenshot("masked-after");
    EXPECT_EQ(cellColour(masked, 5, 5), cellColour(before, 5, 5));
    EXPECT_EQ(cellColour(masked, 15, 5), background(masked));

    window->undoOperation();
    EXPECT_EQ(cutCounts(), std::vector<unsigned>(20 * 20 * 4, 0u));
    EXPECT_EQ(differingPixels(screenshot("masked-undone"), before), 0);
    window->redoOperation();
    EXPECT_EQ(cutCounts(), cut);
    EXPECT_EQ(differingPixels(screenshot("masked-redone"), masked), 0);

    context->activateOperation(35);
    EXPECT_EQ(console->lines.back(), "Remove Cuts: Cut planes changed.");
    EXPECT_EQ(cutCounts(), std::vector<unsigned>(20 * 20 * 4, 0u));
    EXPECT_EQ(differingPixels(screenshot("removed"), before), 0);
}

} // namespace
