// The Moore-neighbourhood steps, photolithography, planarization, spin
// coating and reactive-ion etching from the Simulation menu of a main
// window: the menu action builds operation and observer, the real options
// dialog opens and is answered as a user would, the step runs, and the
// console, the cells, the registry and the history show the result.

#include "Core/Operations/MooreNeighborhoodDepositionOperation/mooreneighborhooddepositionoperation.h"
#include "Core/Operations/MooreNeighborhoodEtchingOperation/mooreneighborhoodetchingoperation.h"
#include "Core/Operations/PhotolithographyOperation/photolithographyoperation.h"
#include "Core/Operations/PlanarizationOperation/planarizationoperation.h"
#include "Core/Operations/SimpleReactiveIonEtchingOperation/simplereactiveionetchingoperation.h"
#include "Core/Operations/SpinCoatingOperation/spincoatingoperation.h"
#include "Core/Operations/volumeoperationregistry.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/document.h"
#include "UI/glwidget.h"
#include "UI/mainwindowfixture.h"
#include "UI/modalhelper.h"
#include "UI/operationfactory.h"
#include "UI/operationhistory.h"
#include "support/testvolumes.h"

#include <GL/gl.h>
#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Before the application object exists, so that the view draws with Mesa's
// software renderer whatever the machine offers.
const bool softwareRendering = [] {
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    return true;
}();

using Model::Automaton::TotalVolume;
using TestSupport::Log;
using TestSupport::ModalAnswer;
using MaterialAt = std::function<unsigned(unsigned, unsigned, unsigned)>;
using Answer = std::function<void(QDialog*)>;

const unsigned silicon = 1;
const unsigned oxide = 3;
const unsigned gold = 9;
const unsigned positiveResist = 11;
const unsigned pdms = 13;

template <typename Widget> Widget* child(QDialog* dialog, const char* name)
{
    Widget* found = dialog->findChild<Widget*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void chooseMaterial(QDialog* dialog, const char* comboName, unsigned id)
{
    QComboBox* combo = child<QComboBox>(dialog, comboName);
    ASSERT_NE(combo, nullptr);
    const int index = combo->findData(QVariant(id));
    ASSERT_GE(index, 0) << id;
    combo->setCurrentIndex(index);
}

void setSpinBox(QDialog* dialog, const char* name, int value)
{
    QSpinBox* box = child<QSpinBox>(dialog, name);
    ASSERT_NE(box, nullptr);
    box->setValue(value);
}

void press(QDialog* dialog, QDialogButtonBox::StandardButton button)
{
    child<QDialogButtonBox>(dialog, "buttonBox")->button(button)->click();
}

// A silicon substrate below z = 2 with a film of the material at z = 2 up
// to below filmTop, empty above.
MaterialAt filmOn(unsigned film, unsigned filmTop)
{
    return [film, filmTop](unsigned, unsigned, unsigned z) {
        return z < 2 ? silicon : z < filmTop ? film : 0u;
    };
}

class LayerStepOperationsTest : public TestSupport::RecordingMainWindowFixture
{
protected:
    // The volume is centred on the origin, where the view looks.
    boost::shared_ptr<TotalVolume> addVolume(unsigned sx, unsigned sy, unsigned sz,
                                             const MaterialAt& before)
    {
        std::vector<unsigned> ids;
        for (unsigned x = 0; x < sx; ++x)
            for (unsigned y = 0; y < sy; ++y)
                for (unsigned z = 0; z < sz; ++z)
                    ids.push_back(before(x, y, z));
        boost::shared_ptr<TotalVolume> volume(new TotalVolume(
            sx, sy, sz, 1, 1, 1, Util::Vector3D(-0.5f * sx, -0.5f * sy, -0.5f * sz), ids));
        volume->getPainter()->update();
        context->getDocument()->addObject(volume);
        return volume;
    }

    // Triggers the Simulation menu's action and answers the dialog it opens.
    bool runFromMenu(const char* actionName, const Answer& answer)
    {
        QAction* action = window->findChild<QAction*>(actionName);
        EXPECT_NE(action, nullptr) << actionName;
        if (!action)
            return false;
        ModalAnswer modal([&](QWidget* widget) {
            QDialog* dialog = qobject_cast<QDialog*>(widget);
            ASSERT_NE(dialog, nullptr);
            shownTitle = dialog->windowTitle();
            answer(dialog);
        });
        action->trigger();
        return modal.handled();
    }

    VolumeOperationRegistry* registry() { return context->getVolumeOperationRegistry(); }
    OperationHistory* history() { return context->getOperationHistory(); }

    // The frame the view draws now, as a user's screenshot would save it.
    QImage screenshot()
    {
        Ui::GLWidget* view = qobject_cast<Ui::GLWidget*>(window->centralWidget());
        view->updateGL();
        if (view->makeViewCurrent())
            glReadBuffer(GL_BACK);
        return view->grabFrameBuffer(false).convertToFormat(QImage::Format_RGB32);
    }

    QString shownTitle;
};

struct MenuCase
{
    const char* action;
    std::string name;
    int operationId;
    bool undoable;
    QString title;
    unsigned sx, sy, sz;
    MaterialAt before;
    Answer answer;
    // The cells after the step, worked out from the step's rules.
    MaterialAt after;
};

std::vector<MenuCase> menuCases()
{
    return {
        // Two layers of gold around an oxide cell at (3, 3, 3): the 5-cube
        // of Chebyshev distance up to 2.
        {"actionMoore_Deposition", "Moore film deposition", 18, true, "Operation Options", 7, 7, 7,
         [](unsigned x, unsigned y, unsigned z) { return x == 3 && y == 3 && z == 3 ? oxide : 0u; },
         [](QDialog* dialog) {
             EXPECT_EQ(child<QLabel>(dialog, "lblDimension")->text(), "Film Thickness");
             chooseMaterial(dialog, "cbxFilm", gold);
             setSpinBox(dialog, "sbxDimension", 2);
             press(dialog, QDialogButtonBox::Ok);
         },
         [](unsigned x, unsigned y, unsigned z) {
             if (x == 3 && y == 3 && z == 3)
                 return oxide;
             const auto near = [](unsigned a) { return a >= 1 && a <= 5; };
             return near(x) && near(y) && near(z) ? gold : 0u;
         }},
        // Three layers off a resist film at z = 2 to 5: z = 2 stays.
        {"actionMoore_Etching", "Moore film deposition", 19, true, "Operation Options", 6, 4, 8,
         filmOn(positiveResist, 6),
         [](QDialog* dialog) {
             EXPECT_EQ(child<QLabel>(dialog, "lblDimension")->text(), "Etch Depth");
             chooseMaterial(dialog, "cbxFilm", positiveResist);
             setSpinBox(dialog, "sbxDimension", 3);
             press(dialog, QDialogButtonBox::Ok);
         },
         filmOn(positiveResist, 3)},
        // Keeps layers 2 to 4 of a volume 10 high; the dialog offers at most
        // the volume's height and starts the maximum there.
        {"actionPlanarization", "Planarization", 22, false, "Planarization Options", 5, 4, 10,
         [](unsigned, unsigned, unsigned z) { return z % 2 ? oxide : silicon; },
         [](QDialog* dialog) {
             QSpinBox* maximum = child<QSpinBox>(dialog, "sbxMaximumHeight");
             QSpinBox* minimum = child<QSpinBox>(dialog, "sbxMinimumHeight");
             EXPECT_EQ(maximum->maximum(), 10);
             EXPECT_EQ(maximum->value(), 10);
             EXPECT_EQ(minimum->maximum(), 10);
             maximum->setValue(5);
             minimum->setValue(2);
             press(dialog, QDialogButtonBox::Ok);
         },
         [](unsigned, unsigned, unsigned z) {
             return z >= 2 && z < 5 ? (z % 2 ? oxide : silicon) : 0u;
         }},
        // PDMS poured to height 4 over silicon below z = 2 with a trench at
        // x = 2: the trench and layers 2 and 3 fill. The height goes up to
        // the volume's 8 layers at most.
        {"actionSpin_Coating", "Spin Coating", 23, false, "Pour Material Options", 5, 3, 8,
         [](unsigned x, unsigned, unsigned z) { return z < 2 && x != 2 ? silicon : 0u; },
         [](QDialog* dialog) {
             EXPECT_EQ(child<QSpinBox>(dialog, "sbxDepositionHeight")->maximum(), 8);
             chooseMaterial(dialog, "cbxMaterial", pdms);
             setSpinBox(dialog, "sbxDepositionHeight", 4);
             press(dialog, QDialogButtonBox::Ok);
         },
         [](unsigned x, unsigned, unsigned z) {
             if (z < 2 && x != 2)
                 return silicon;
             return z < 4 ? pdms : 0u;
         }},
        // An oxide film at z = 2 to 6 etched 3 deep from the top keeps z = 2
        // and 3.
        {"actionSimple_RIE", "Simple RIE", 30, false, "Simple RIE Options", 5, 3, 10,
         filmOn(oxide, 7),
         [](QDialog* dialog) {
             chooseMaterial(dialog, "cbxFilm", oxide);
             setSpinBox(dialog, "sbxEtchDepth", 3);
             press(dialog, QDialogButtonBox::Ok);
         },
         filmOn(oxide, 4)},
        // Only "Etch from below": oxide hanging at z = 1 to 6 over an empty
        // bottom layer loses z = 1 and 2; the top end stays.
        {"actionSimple_RIE", "Simple RIE", 30, false, "Simple RIE Options", 5, 3, 8,
         [](unsigned, unsigned, unsigned z) { return z >= 1 && z <= 6 ? oxide : 0u; },
         [](QDialog* dialog) {
             chooseMaterial(dialog, "cbxFilm", oxide);
             setSpinBox(dialog, "sbxEtchDepth", 2);
             child<QCheckBox>(dialog, "chkEtchFromTop")->setChecked(false);
             child<QCheckBox>(dialog, "chkEtchFromBottom")->setChecked(true);
             press(dialog, QDialogButtonBox::Ok);
         },
         [](unsigned, unsigned, unsigned z) { return z >= 3 && z <= 6 ? oxide : 0u; }},
    };
}

TEST_F(LayerStepOperationsTest, FactoryRowsBuildTheSteps)
{
    using namespace Core::Operations;
    struct Row
    {
        unsigned factoryId;
        std::function<bool(Operation*)> isClass;
        std::string name;
        int operationId;
        bool undoable;
    };
    const Row rows[] = {
        {18, [](Operation* op) { return dynamic_cast<MooreNeighborhoodDepositionOperation*>(op); },
         "Moore film deposition", 18, true},
        {19, [](Operation* op) { return dynamic_cast<MooreNeighborhoodEtchingOperation*>(op); },
         "Moore film deposition", 19, true},
        {20, [](Operation* op) { return dynamic_cast<PhotolithographyOperation*>(op); },
         "Photolithography", 20, false},
        {22, [](Operation* op) { return dynamic_cast<PlanarizationOperation*>(op); },
         "Planarization", 22, false},
        {23, [](Operation* op) { return dynamic_cast<SpinCoatingOperation*>(op); }, "Spin Coating",
         23, false},
        {30, [](Operation* op) { return dynamic_cast<SimpleReactiveIonEtchingOperation*>(op); },
         "Simple RIE", 30, false},
    };
    Ui::OperationFactory factory(presenter);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.factoryId);
        const boost::shared_ptr<Operation> built = factory.create(row.factoryId);
        ASSERT_TRUE(built);
        EXPECT_TRUE(row.isClass(built.get()));
        EXPECT_EQ(built->getName(), row.name);
        EXPECT_EQ(built->getId(), row.operationId);
        EXPECT_EQ(dynamic_cast<ObjectOperation*>(built.get()) != nullptr, row.undoable);
    }
}

TEST_F(LayerStepOperationsTest, EachStepRunsFromTheSimulationMenu)
{
    for (const MenuCase& c : menuCases()) {
        SCOPED_TRACE(c.action);
        context->getDocument()->clear();
        history()->clearHistory();
        console->lines.clear();
        auto volume = addVolume(c.sx, c.sy, c.sz, c.before);
        const auto before = TestSupport::materialIds(*volume);
        registry()->setLatticeDirty(false, volume->getId());

        ASSERT_TRUE(runFromMenu(c.action, c.answer));

        EXPECT_EQ(shownTitle, c.title);
        EXPECT_EQ(console->lines,
                  (Log{c.name + ": Cell volume selected.", c.name + ": Operation finished."}));
        auto expected = TestSupport::makeVolume(c.sx, c.sy, c.sz, c.after);
        const auto after = TestSupport::materialIds(*expected);
        EXPECT_EQ(TestSupport::materialIds(*volume), after);
        EXPECT_FALSE(context->currentOperation);
        EXPECT_EQ(registry()->getLastOperation(volume->getId()), c.operationId);
        // Whatever the material, a step that changed cells leaves the
        // lattice stale.
        EXPECT_TRUE(registry()->needsLatticeRebuild(volume->getId()));

        if (!c.undoable) {
            EXPECT_EQ(history()->getUndoName(), "");
            continue;
        }
        EXPECT_EQ(history()->getUndoName(), c.name);
        // The Edit menu names the step, the etching by the deposition's name.
        EXPECT_EQ(window->findChild<QAction*>("actionUndo")->text().toStdString(),
                  "Undo " + c.name);
        ASSERT_TRUE(presenter->undo());
        EXPECT_EQ(TestSupport::materialIds(*volume), before);
        EXPECT_EQ(history()->getRedoName(), c.name);
        ASSERT_TRUE(presenter->redo());
        EXPECT_EQ(TestSupport::materialIds(*volume), after);
        EXPECT_EQ(history()->getUndoName(), c.name);
    }
}

TEST_F(LayerStepOperationsTest, CancelledDialogsPrintEachStepsOwnCancelLine)
{
    struct Case
    {
        const char* action;
        std::string line;
    };
    const Case cases[] = {
        {"actionMoore_Deposition", "Moore film deposition: Operation canceled."},
        {"actionMoore_Etching", "Moore film deposition: Operation canceled."},
        {"actionPhotolithography", "Photolithography: Operation Canceled!"},
        {"actionPlanarization", "Planarization: Operation canceled!"},
        {"actionSpin_Coating", "Spin Coating: Operation canceled."},
        {"actionSimple_RIE", "Simple RIE: Operation canceled."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        context->getDocument()->clear();
        console->lines.clear();
        auto volume = addVolume(4, 4, 6, filmOn(positiveResist, 4));
        const auto before = TestSupport::materialIds(*volume);
        ASSERT_TRUE(runFromMenu(c.action,
                                [](QDialog* dialog) { press(dialog, QDialogButtonBox::Cancel); }));
        ASSERT_EQ(console->lines.size(), 2u);
        EXPECT_EQ(console->lines[1], c.line);
        EXPECT_EQ(TestSupport::materialIds(*volume), before);
        EXPECT_EQ(history()->getUndoName(), "");
        EXPECT_EQ(registry()->getLastOperation(volume->getId()), -1);
        EXPECT_FALSE(context->currentOperation);
    }
}

// Planarization keeps the layers from the minimum up to, not including, the
// maximum. Typing minimum 30 and then maximum 5 lowers the minimum to 5:
// the band 5 to 5 holds no layer, so the step is refused before any cell
// changes (it would have emptied all 40 x 40 x 6 filled cells).
TEST_F(LayerStepOperationsTest, AnEmptyPlanarizationBandIsRefused)
{
    auto volume = addVolume(40, 40, 40, filmOn(oxide, 6));
    const auto before = TestSupport::materialIds(*volume);
    console->lines.clear();
    ASSERT_TRUE(runFromMenu("actionPlanarization", [](QDialog* dialog) {
        setSpinBox(dialog, "sbxMinimumHeight", 30);
        setSpinBox(dialog, "sbxMaximumHeight", 5);
        EXPECT_EQ(child<QSpinBox>(dialog, "sbxMinimumHeight")->value(), 5);
        press(dialog, QDialogButtonBox::Ok);
    }));
    ASSERT_GE(console->lines.size(), 2u);
    EXPECT_EQ(console->lines[console->lines.size() - 2],
              "Planarization: the minimum height 5 is not below the maximum height 5, so no "
              "layer would be kept.");
    EXPECT_EQ(console->lines.back(), "Planarization: Operation canceled!");
    EXPECT_EQ(TestSupport::materialIds(*volume), before);
    EXPECT_EQ(registry()->getLastOperation(volume->getId()), -1);
    EXPECT_FALSE(context->currentOperation);
}

TEST_F(LayerStepOperationsTest, MooreDepositionAndEtchingUndoEachTheirOwnCells)
{
    // Both steps share one snapshot key; each must get back its own cells.
    auto volume = addVolume(6, 4, 8, filmOn(positiveResist, 4));
    const auto original = TestSupport::materialIds(*volume);
    ASSERT_TRUE(runFromMenu("actionMoore_Deposition", [](QDialog* dialog) {
        chooseMaterial(dialog, "cbxFilm", gold);
        setSpinBox(dialog, "sbxDimension", 2);
        press(dialog, QDialogButtonBox::Ok);
    }));
    // Gold fills z = 4 and 5 over the resist.
    const auto deposited = TestSupport::materialIds(*volume);
    auto expectedDeposit = TestSupport::makeVolume(6, 4, 8, [](unsigned, unsigned, unsigned z) {
        return z < 2 ? silicon : z < 4 ? positiveResist : z < 6 ? gold : 0u;
    });
    EXPECT_EQ(deposited, TestSupport::materialIds(*expectedDeposit));
    ASSERT_TRUE(runFromMenu("actionMoore_Etching", [](QDialog* dialog) {
        chooseMaterial(dialog, "cbxFilm", gold);
        setSpinBox(dialog, "sbxDimension", 1);
        press(dialog, QDialogButtonBox::Ok);
    }));
    EXPECT_NE(TestSupport::materialIds(*volume), deposited);

    ASSERT_TRUE(presenter->undo());
    EXPECT_EQ(TestSupport::materialIds(*volume), deposited);
    ASSERT_TRUE(presenter->undo());
    EXPECT_EQ(TestSupport::materialIds(*volume), original);
    ASSERT_TRUE(presenter->redo());
    EXPECT_EQ(TestSupport::materialIds(*volume), deposited);
}

// Red-dominated pixels: the positive resist (colour 1, 0.5, 0.5) under the
// lamps, not the grey silicon, the black background or the white axes.
int resistPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            count += c.red() > c.green() + 30 && c.red() > c.blue() + 30;
        }
    return count;
}

TEST_F(LayerStepOperationsTest, PhotolithographyThroughACheckerboardMaskFile)
{
    // A 64 x 64 image of 16 x 16 squares, black where (i / 16 + j / 16) is
    // even. Mask (x, y) is image (x, 63 - y), and (63 - y) / 16 = 3 - y / 16,
    // so the mask is opaque where x / 16 + y / 16 is odd: there the positive
    // resist stays, everywhere else it is developed away.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 64; ++j)
            if ((i / 16 + j / 16) % 2 == 0)
                image.setPixelColor(i, j, Qt::black);
    const QString maskFile = folder.filePath("checkerboard.png");
    ASSERT_TRUE(image.save(maskFile));

    const auto kept = [](unsigned x, unsigned y) { return (x / 16 + y / 16) % 2 == 1; };
    auto volume = addVolume(64, 64, 6, filmOn(positiveResist, 4));
    registry()->setLatticeDirty(false, volume->getId());
    // Closer in, so the film fills the middle of the picture.
    qobject_cast<Ui::GLWidget*>(window->centralWidget())->setZoom(0.3f);
    const QImage beforePicture = screenshot();

    ASSERT_TRUE(runFromMenu("actionPhotolithography", [&](QDialog* dialog) {
        chooseMaterial(dialog, "cbxFilm", positiveResist);
        child<QLineEdit>(dialog, "lieTopMask")->setText(maskFile);
        child<QPushButton>(dialog, "btnApplyTopMask")->click();
        // The applied mask shows on the volume at once.
        int width = 0, height = 0;
        volume->getTopMaskSize(width, height);
        EXPECT_EQ(width, 64);
        EXPECT_EQ(height, 64);
        ASSERT_EQ(volume->getTopMask().size(), 64u * 64u);
        for (unsigned x = 0; x < 64; ++x)
            for (unsigned y = 0; y < 64; ++y)
                EXPECT_EQ(volume->getTopMask()[x * 64 + y], kept(x, y)) << x << ", " << y;
        press(dialog, QDialogButtonBox::Ok);
    }));

    EXPECT_EQ(shownTitle, "Photolithography Options");
    EXPECT_EQ(console->lines, (Log{"Photolithography: Cell volume selected.",
                                   "Photolithography: Operation finished."}));
    auto expected = TestSupport::makeVolume(64, 64, 6, [&](unsigned x, unsigned y, unsigned z) {
        if (z < 2)
            return silicon;
        return z < 4 && kept(x, y) ? positiveResist : 0u;
    });
    EXPECT_EQ(TestSupport::materialIds(*volume), TestSupport::materialIds(*expected));
    // The finished step takes both previews off the volume.
    int width = -1, height = -1;
    volume->getTopMaskSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_TRUE(volume->getTopMask().empty());
    volume->getBottomMaskSize(width, height);
    EXPECT_EQ(width + height, 0);
    EXPECT_EQ(registry()->getLastOperation(volume->getId()), 20);
    EXPECT_TRUE(registry()->needsLatticeRebuild(volume->getId()));
    EXPECT_EQ(history()->getUndoName(), "");

    // Half of the resist's top is gone: the picture shows clearly less of
    // it, and still some.
    const QImage afterPicture = screenshot();
    // Kept in the build folder for a look.
    const QString shots = QStringLiteral(FABRISCA_SCREENSHOT_DIR);
    QDir().mkpath(shots);
    EXPECT_TRUE(beforePicture.save(shots + "/photolithography-before.png"));
    EXPECT_TRUE(afterPicture.save(shots + "/photolithography-checkerboard.png"));
    const int resistBefore = resistPixels(beforePicture);
    const int resistAfter = resistPixels(afterPicture);
    EXPECT_GT(resistBefore, 1000);
    EXPECT_GT(resistAfter, resistBefore / 5);
    EXPECT_LT(resistAfter, resistBefore * 4 / 5);
}

TEST_F(LayerStepOperationsTest, BrowsingForAMaskFillsTheLineAndIsRemembered)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QString maskFile = folder.filePath("opaque.png");
    ASSERT_TRUE(image.save(maskFile));
    addVolume(4, 4, 6, filmOn(positiveResist, 4));

    QString secondStart;
    ASSERT_TRUE(runFromMenu("actionPhotolithography", [&](QDialog* dialog) {
        // The file dialog answers with the mask file; nothing loads yet.
        ModalAnswer choose([&](QWidget* widget) {
            QFileDialog* files = qobject_cast<QFileDialog*>(widget);
            ASSERT_NE(files, nullptr);
            EXPECT_EQ(files->windowTitle(), "Choose Mask File");
            EXPECT_EQ(files->nameFilters(), QStringList{"Image Files (*.png *.jpg *.bmp)"});
            // As a user types it into the file name line.
            QLineEdit* name = files->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText(maskFile);
            static_cast<QDialog*>(files)->accept();
        });
        dialog->findChild<QToolButton*>("tbtBottomMask")->click();
        EXPECT_TRUE(choose.handled());
        EXPECT_EQ(child<QLineEdit>(dialog, "lieBottomMask")->text(), maskFile);
        EXPECT_EQ(child<QLineEdit>(dialog, "lieTopMask")->text(), QString());

        // The other side's browse button opens where the last choice was.
        ModalAnswer look([&](QWidget* widget) {
            QFileDialog* files = qobject_cast<QFileDialog*>(widget);
            ASSERT_NE(files, nullptr);
            secondStart = files->directory().absolutePath();
            files->reject();
        });
        dialog->findChild<QToolButton*>("tbtTopMask")->click();
        EXPECT_TRUE(look.handled());
        EXPECT_EQ(child<QLineEdit>(dialog, "lieTopMask")->text(), QString());
        press(dialog, QDialogButtonBox::Cancel);
    }));
    EXPECT_EQ(QDir(secondStart), QDir(folder.path()));
}

} // namespace
