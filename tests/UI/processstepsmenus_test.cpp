// The lattice wet etches, random-walk doping and gluing started from their
// menu actions in a shown main window, as a user starts them: the action,
// the dialog, the console lines, the cells, and what the view shows after
// the etch and after gluing, kept in the build's screenshot folder.

#include "Core/Operations/processsteptestsupport.h"
#include "UI/glwidget.h"
#include "UI/mainwindowfixture.h"
#include "UI/modalhelper.h"
#include "support/testvolumes.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using StepTest::materials;
using StepTest::TotalVolume;
using TestSupport::Log;
using TestSupport::ModalAnswer;

class ProcessStepsMenuTest : public TestSupport::RecordingMainWindowFixture
{
protected:
    QAction* action(const char* name) const
    {
        QAction* found = window->findChild<QAction*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    Ui::GLWidget* view() const { return qobject_cast<Ui::GLWidget*>(window->centralWidget()); }

    boost::shared_ptr<TotalVolume> addVolume(unsigned sx, unsigned sy, unsigned sz,
                                             Util::Vector3D position,
                                             const TestSupport::MaterialAt& materialAt)
    {
        boost::shared_ptr<TotalVolume> volume(new TotalVolume(
            sx, sy, sz, 1, 1, 1, position, TestSupport::cellIds(sx, sy, sz, materialAt)));
        volume->getPainter()->update();
        context->getDocument()->addObject(volume);
        context->notifyUpdate();
        return volume;
    }

    // The view drawn anew and read back.
    QImage picture() const
    {
        view()->updateGL();
        if (view()->makeViewCurrent())
            glReadBuffer(GL_BACK);
        return view()->grabFrameBuffer(false);
    }

    // Kept in the build's screenshot folder for a look.
    static void keep(const QImage& image, const char* name)
    {
        const QString folder = QStringLiteral(FABRISCA_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(QDir(folder).filePath(name)));
    }

    static int differingPixels(const QImage& a, const QImage& b)
    {
        if (a.size() != b.size())
            return a.width() * a.height();
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    }

    void press(QDialog* dialog, QDialogButtonBox::StandardButton button)
    {
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(button)->click();
    }
};

// Silicon below z = 12 of 40 x 40 x 16 under an oxide layer at z = 12 with a
// 20 x 20 window at x, y 10 to 29. Depth 2, 8 passes, takes eight atomic
// layers (2.8 units) out under the window: the top cell layer z = 11 under
// the window's middle empties, the oxide and everything outside the
// window's columns stays.
TEST_F(ProcessStepsMenuTest, BcaWetEtchFromTheSimulationMenuEtchesUnderTheWindow)
{
    auto inWindow = [](unsigned x, unsigned y) { return x >= 10 && x < 30 && y >= 10 && y < 30; };
    auto volume = addVolume(40, 40, 16, Util::Vector3D(-20, -20, -8),
                            [&](unsigned x, unsigned y, unsigned z) {
                                if (z < 12)
                                    return 1u;
                                return z == 12 && !inWindow(x, y) ? 3u : 0u;
                            });
    view()->setZoom(0.2);
    const QImage before = picture();
    const auto cellsBefore = materials(*volume);

    ModalAnswer answer([&](QWidget* widget) {
        QDialog* dialog = qobject_cast<QDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Wet Etching Options");
        dialog->findChild<QDoubleSpinBox*>("dbxEtchDepth")->setValue(2);
        press(dialog, QDialogButtonBox::Ok);
    });
    action("actionBCA_Wet_Etching")->trigger();
    ASSERT_TRUE(answer.handled());
    EXPECT_EQ(console->lines,
              (Log{"BCA Wet Etch: Cell volume selected.", "BCA Wet Etch: Operation finished."}));

    const auto cells = materials(*volume);
    for (unsigned x = 0; x < 40; ++x)
        for (unsigned y = 0; y < 40; ++y)
            for (unsigned z = 0; z < 16; ++z) {
                const std::size_t i = volume->index(x, y, z);
                if (!inWindow(x, y)) {
                    EXPECT_EQ(cells[i], cellsBefore[i]) << x << ", " << y << ", " << z;
                }
            }
    for (unsigned x = 14; x < 26; ++x)
        for (unsigned y = 14; y < 26; ++y)
            EXPECT_EQ(cells[volume->index(x, y, 11)], 0u) << x << ", " << y;

    const QImage after = picture();
    keep(before, "bca-wet-etch-before.png");
    keep(after, "bca-wet-etch-after.png");
    EXPECT_GT(differingPixels(before, after), 100);
}

TEST_F(ProcessStepsMenuTest, ContinuousWetEtchFromTheSimulationMenuKeepsTheCells)
{
    auto volume = addVolume(12, 12, 8, Util::Vector3D(-6, -6, -4),
                            [](unsigned, unsigned, unsigned z) { return z < 6 ? 1u : 0u; });
    const auto before = materials(*volume);
    ModalAnswer answer([&](QWidget* widget) {
        QDialog* dialog = qobject_cast<QDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        press(dialog, QDialogButtonBox::Ok);
    });
    action("actionContinuous_Wet_Etching")->trigger();
    ASSERT_TRUE(answer.handled());
    EXPECT_EQ(console->lines, (Log{"Continuous Wet Etch: Cell volume selected.",
                                   "Continuous Wet Etch: Operation finished."}));
    EXPECT_EQ(materials(*volume), before);
}

// The dialog's defaults on a 3 x 3 x 14 silicon column below z = 12 dope
// the top two layers (worked out in the step's table test).
TEST_F(ProcessStepsMenuTest, RandomWalkDopingFromTheSimulationMenuDopesTheTopLayers)
{
    auto volume = addVolume(3, 3, 14, Util::Vector3D(),
                            [](unsigned, unsigned, unsigned z) { return z < 12 ? 1u : 0u; });
    ModalAnswer answer([&](QWidget* widget) {
        QDialog* dialog = qobject_cast<QDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Random Walk Doping Options");
        press(dialog, QDialogButtonBox::Ok);
    });
    action("actionRandom_Walk_Doping")->trigger();
    ASSERT_TRUE(answer.handled());
    EXPECT_EQ(console->lines, (Log{"Random Walk Doping: Cell volume selected.",
                                   "Random Walk Doping: Operation finished."}));
    const auto cells = materials(*volume);
    for (unsigned z = 0; z < 14; ++z)
        EXPECT_EQ(cells[volume->index(1, 1, z)], z >= 12 ? 0u : z >= 10 ? 14u : 1u) << z;
    EXPECT_TRUE(volume->getProperty("Random Walk Particle Count Type N").isValid());
    EXPECT_EQ(action("actionUndo")->text(), "Undo Random Walk Doping");
}

// A silicon base 30 x 30 x 20 filled up to z = 9 and an oxide top 30 x 12 x
// 10 filled in z 2 to 5, one beside the other: glued with the top shifted
// by 9 in y, the result stands at the base's place, 30 x 30 x 15 (hb 10 +
// ht 6 - zmin 2 = 14, one more layer), the top's four layers at z 10 to 13
// over y 9 to 20.
TEST_F(ProcessStepsMenuTest, GlueFromTheSimulationMenuStacksTheTopOnTheBase)
{
    auto base = addVolume(30, 30, 20, Util::Vector3D(-15, -15, -10),
                          [](unsigned, unsigned, unsigned z) { return z < 10 ? 1u : 0u; });
    auto top = addVolume(30, 12, 10, Util::Vector3D(20, -15, -10),
                         [](unsigned, unsigned, unsigned z) { return z >= 2 && z <= 5 ? 3u : 0u; });
    view()->setZoom(0.25);
    const QImage before = picture();

    action("actionGlue_Substrate")->trigger();
    presenter->getSelectionManager()->setSelectionMode(true);
    StepTest::pick(*context, *base);
    presenter->enterPressed();
    StepTest::pick(*context, *top);
    ModalAnswer answer([&](QWidget* widget) {
        QDialog* dialog = qobject_cast<QDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Glue Substrate");
        QSpinBox* sizeZ = dialog->findChild<QSpinBox*>("sbxSizeZ");
        EXPECT_EQ(sizeZ->value(), 14);
        sizeZ->setValue(15);
        dialog->findChild<QSpinBox*>("sbxDisplacementY")->setValue(9);
        press(dialog, QDialogButtonBox::Ok);
    });
    presenter->enterPressed();
    ASSERT_TRUE(answer.handled());
    EXPECT_EQ(console->lines.back(), "Glue Volumes: Operation finished.");

    const auto objects = context->getDocument()->getObjects();
    ASSERT_EQ(objects.size(), 1u);
    auto glued = boost::dynamic_pointer_cast<TotalVolume>(objects.front());
    ASSERT_TRUE(glued);
    EXPECT_EQ(glued->getSizeZ(), 15u);
    EXPECT_EQ(glued->getPosition().x, -15);
    const auto cells = materials(*glued);
    for (unsigned y = 0; y < 30; ++y)
        for (unsigned z = 0; z < 15; ++z) {
            const unsigned expected = z < 10 ? 1u : (z < 14 && y >= 9 && y < 21) ? 3u : 0u;
            EXPECT_EQ(cells[glued->index(7, y, z)], expected) << y << ", " << z;
        }
    EXPECT_EQ(action("actionUndo")->text(), "Undo Glue Volumes");

    const QImage after = picture();
    keep(before, "glue-before.png");
    keep(after, "glue-after.png");
    EXPECT_GT(differingPixels(before, after), 100);
}

} // namespace
