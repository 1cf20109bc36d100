// The lattice wet etches and gluing from their factory ids through their real
// dialogs: console lines, cells, the lattice's rebuild or reuse, the volume
// registry, and for gluing the document's objects through undo and redo.

#include "Core/Operations/objectoperation.h"
#include "Core/Operations/processsteptestsupport.h"
#include "Model/Automaton/silattice.h"
#include "UI/mainwindowpresenter.h"
#include "UI/modalhelper.h"
#include "UI/operationfactory.h"
#include "UI/testoperations.h"
#include "support/testvolumes.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace {

using StepTest::addVolume;
using StepTest::materials;
using StepTest::pick;
using StepTest::TotalVolume;
using TestSupport::ConsoleRecorder;
using TestSupport::Log;
using TestSupport::ModalAnswer;

class Window
{
public:
    Window()
        : presenter(&window), context(presenter.getApplicationContext()),
          console(new ConsoleRecorder(context->getConsoleInput()))
    {
        context->getConsoleInput()->addObserver(console);
    }

    QWidget window;
    Ui::MainWindowPresenter presenter;
    ApplicationContext* context;
    boost::shared_ptr<ConsoleRecorder> console;
};

QDialogButtonBox::StandardButton pressButton(QDialog* dialog, QDialogButtonBox::StandardButton b)
{
    dialog->findChild<QDialogButtonBox*>("buttonBox")->button(b)->click();
    return b;
}

TEST(FactoryRows, BuildTheStepsWithTheirNamesIdsAndUndoability)
{
    Window w;
    Ui::OperationFactory factory(&w.presenter);
    const struct
    {
        unsigned factoryId;
        const char* name;
        int operationId;
        bool undoable;
    } rows[] = {
        {12, "Glue Volumes", 12, true},
        {28, "BCA Wet Etch", 28, false},
        {29, "Continuous Wet Etch", 29, false},
        {36, "Random Walk Doping", 36, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.factoryId);
        const auto operation = factory.create(row.factoryId);
        ASSERT_TRUE(operation);
        EXPECT_EQ(operation->getName(), row.name);
        EXPECT_EQ(operation->getId(), row.operationId);
        EXPECT_EQ(dynamic_cast<Core::Operations::ObjectOperation*>(operation.get()) != nullptr,
                  row.undoable);
    }
}

// Answers the wet-etching dialog with a depth.
ModalAnswer etchAnswer(double depth, QDialogButtonBox::StandardButton button, QString* title)
{
    return ModalAnswer([=](QWidget* widget) {
        QDialog* dialog = qobject_cast<QDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        *title = dialog->windowTitle();
        QDoubleSpinBox* spin = dialog->findChild<QDoubleSpinBox*>("dbxEtchDepth");
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->value(), 10);
        spin->setValue(depth);
        pressButton(dialog, button);
    });
}

// Silicon below z = 6 of 12 x 12 x 8: atomic layers 0.35 apart, three to a
// cell layer, layer 17 (5.95) on top. Depth 0.75 gives 3 passes, each
// removing one atomic layer of the (100) face, so the top cell layer empties
// away from the side faces (columns 4 to 7 are safely away) and everything
// below stays silicon.
unsigned siliconBelowSix(unsigned, unsigned, unsigned z)
{
    return z < 6 ? 1u : 0u;
}

TEST(WetEtchOperations, AtomisticEtchFromItsIdEtchesTheTopLayerAndLeavesTheLatticeFresh)
{
    Window w;
    auto volume = addVolume(*w.context, 12, 12, 8, siliconBelowSix);
    QString title;
    ModalAnswer answer = etchAnswer(0.75, QDialogButtonBox::Ok, &title);
    w.context->activateOperation(28);
    ASSERT_TRUE(answer.handled());
    EXPECT_EQ(title, "Wet Etching Options");
    EXPECT_EQ(w.console->lines,
              (Log{"BCA Wet Etch: Cell volume selected.", "BCA Wet Etch: Operation finished."}));
    const auto after = materials(*volume);
    for (unsigned x = 4; x < 8; ++x)
        for (unsigned y = 4; y < 8; ++y)
            for (unsigned z = 0; z < 8; ++z)
                EXPECT_EQ(after[volume->index(x, y, z)], z < 5 ? 1u : 0u)
                    << x << ", " << y << ", " << z;
    VolumeOperationRegistry* registry = w.context->getVolumeOperationRegistry();
    EXPECT_EQ(registry->getLastOperation(volume->getId()), 28);
    EXPECT_FALSE(registry->needsLatticeRebuild(volume->getId()));
    // Not undoable: nothing on the history.
    EXPECT_EQ(w.context->getOperationHistory()->getUndoName(), "");
    EXPECT_FALSE(w.context->currentOperation);
}

// A lattice another step made stale is built anew from the cells before the
// etch; a fresh one is the same lattice after the etch.
TEST(WetEtchOperations, StaleLatticeIsRebuiltAndFreshOneReused)
{
    for (bool stale : {true, false}) {
        SCOPED_TRACE(stale ? "stale" : "fresh");
        Window w;
        auto volume = addVolume(*w.context, 8, 8, 8, siliconBelowSix);
        volume->createSiLattice();
        const auto built = volume->getSiLattice();
        w.context->getVolumeOperationRegistry()->setLatticeDirty(stale, volume->getId());
        for (unsigned factoryId : {28u, 29u}) {
            SCOPED_TRACE(factoryId);
            const auto before = volume->getSiLattice();
            QString title;
            ModalAnswer answer = etchAnswer(0.25, QDialogButtonBox::Ok, &title);
            w.context->activateOperation(factoryId);
            ASSERT_TRUE(answer.handled());
            // Only the first etch can find the lattice stale.
            if (stale && factoryId == 28)
                EXPECT_NE(volume->getSiLattice(), built);
            else
                EXPECT_EQ(volume->getSiLattice(), before);
            EXPECT_FALSE(
                w.context->getVolumeOperationRegistry()->needsLatticeRebuild(volume->getId()));
            EXPECT_EQ(w.context->getVolumeOperationRegistry()->getLastOperation(volume->getId()),
                      int(factoryId));
        }
    }
}

// The continuous etch with its rate of 0 changes no cell.
TEST(WetEtchOperations, ContinuousEtchFromItsIdLeavesTheCells)
{
    Window w;
    auto volume = addVolume(*w.context, 8, 8, 8, siliconBelowSix);
    const auto before = materials(*volume);
    QString title;
    ModalAnswer answer = etchAnswer(10, QDialogButtonBox::Ok, &title);
    w.context->activateOperation(29);
    ASSERT_TRUE(answer.handled());
    EXPECT_EQ(title, "Wet Etching Options");
    EXPECT_EQ(w.console->lines, (Log{"Continuous Wet Etch: Cell volume selected.",
                                     "Continuous Wet Etch: Operation finished."}));
    EXPECT_EQ(materials(*volume), before);
    EXPECT_EQ(w.context->getVolumeOperationRegistry()->getLastOperation(volume->getId()), 29);
    EXPECT_EQ(w.context->getOperationHistory()->getUndoName(), "");
}

// Values that would put the stay probability outside 0 to 1 or make a time
// step of 0 are refused with a line that says why, then the cancel line.
TEST(RandomWalkDopingOperation, UnusableValuesAreRefusedWithTheCancelLine)
{
    const struct
    {
        const char* field;
        const char* text;
        const char* reason;
    } cases[] = {
        {"lineTimeStepDuration", "0", "the time step must be above 0"},
        // 6 * 2.6e-18 * 1000 / 1e-14 = 1.56: pStay below 0.
        {"lineTimeStepDuration", "1000",
         "the stay probability 1 - 6 D dt / a^2 lies outside 0 to 1"},
        // (0.1 um)^3 * 4.1e36 per m^3 is 4.1e15 particles a cell.
        {"lineDopantConcentration", "4.1e30", "the surface count per cell does not fit 32 bits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Window w;
        auto volume = addVolume(*w.context, 3, 3, 4,
                                [](unsigned, unsigned, unsigned z) { return z < 2 ? 1u : 0u; });
        const auto before = materials(*volume);
        ModalAnswer answer([&](QWidget* widget) {
            QDialog* dialog = qobject_cast<QDialog*>(widget);
            ASSERT_NE(dialog, nullptr);
            QLineEdit* edit = dialog->findChild<QLineEdit*>(c.field);
            ASSERT_NE(edit, nullptr);
            edit->setText(c.text);
            pressButton(dialog, QDialogButtonBox::Ok);
        });
        w.context->activateOperation(36);
        ASSERT_TRUE(answer.handled());
        EXPECT_EQ(w.console->lines, (Log{"Random Walk Doping: Cell volume selected.",
                                         std::string("Random Walk Doping: ") + c.reason + ".",
                                         "Random Walk Doping: Operation canceled."}));
        EXPECT_EQ(materials(*volume), before);
        EXPECT_EQ(w.context->getOperationHistory()->getUndoName(), "");
    }
}

// What the user does in the gluing dialog.
struct GlueAnswer
{
    int sizeZ;
    int shiftX;
    bool invert;
    QDialogButtonBox::StandardButton button;
};

struct GlueWindow : Window
{
    // Base 10 x 10 x 10 of oxide (3) in z 0 to 4; top 4 x 10 x 10 of
    // nitride (7) in z 0 to 2 with one marked cell (4) at x 0, y 0, z 0.
    GlueWindow()
    {
        base = addVolume(*context, 10, 10, 10,
                         [](unsigned, unsigned, unsigned z) { return z < 5 ? 3u : 0u; });
        top = addVolume(*context, 4, 10, 10, [](unsigned x, unsigned y, unsigned z) {
            if (z > 2)
                return 0u;
            return x == 0 && y == 0 && z == 0 ? 4u : 7u;
        });
    }

    // Chooses base and top as a user does: click, Enter, click, Enter.
    bool glue(const GlueAnswer& answer)
    {
        context->activateOperation(12);
        pick(*context, *base);
        presenter.enterPressed();
        pick(*context, *top);
        ModalAnswer modal([&](QWidget* widget) {
            QDialog* dialog = qobject_cast<QDialog*>(widget);
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            auto* sizeX = dialog->findChild<QSpinBox*>("sbxSizeX");
            auto* sizeZ = dialog->findChild<QSpinBox*>("sbxSizeZ");
            auto* shiftX = dialog->findChild<QSpinBox*>("sbxDisplacementX");
            ASSERT_TRUE(sizeX && sizeZ && shiftX);
            limits = {sizeX->value(), sizeX->isEnabled() ? 1 : 0, sizeZ->minimum(),
                      shiftX->maximum()};
            sizeZ->setValue(answer.sizeZ);
            shiftX->setValue(answer.shiftX);
            dialog->findChild<QCheckBox*>("chkInvertTopSubstrate")->setChecked(answer.invert);
            pressButton(dialog, answer.button);
        });
        presenter.enterPressed();
        return modal.handled();
    }

    std::vector<boost::shared_ptr<Model::Object>> objects() const
    {
        const auto list = context->getDocument()->getObjects();
        return std::vector<boost::shared_ptr<Model::Object>>(list.begin(), list.end());
    }

    boost::shared_ptr<TotalVolume> base;
    boost::shared_ptr<TotalVolume> top;
    QString title;
    std::vector<int> limits;
};

// hb = 5, zmin = 0, ht = 3: minimum size 10 x 10 x 8, largest shift 6.
// Shifted by 6 and inverted, top x goes to 6 + 4 - 1 - x and z to 7 - z: the
// marked cell lands at x 9, y 0, z 7 and the top fills x 6 to 9, z 5 to 7.
TEST(GlueOperation, GluesTheChosenVolumesAndUndoesAndRedoes)
{
    GlueWindow w;
    ASSERT_TRUE(w.glue({9, 6, true, QDialogButtonBox::Ok}));
    EXPECT_EQ(w.title, "Glue Substrate");
    EXPECT_EQ(w.limits, (std::vector<int>{10, 0, 8, 6}));
    EXPECT_EQ(
        w.console->lines,
        (Log{"Glue Volumes: select the base cell volume and press Enter/Return.",
             "Glue Volumes: base cell volume selected. Select top cell volume and press "
             "enter",
             "Glue Volumes: select the top cell volume and press Enter/Return.",
             "Glue Volumes: top cell volume selected.", "Glue Volumes: Operation finished."}));

    auto objects = w.objects();
    ASSERT_EQ(objects.size(), 1u);
    auto glued = boost::dynamic_pointer_cast<TotalVolume>(objects[0]);
    ASSERT_TRUE(glued);
    EXPECT_EQ(glued->getSizeX(), 10u);
    EXPECT_EQ(glued->getSizeY(), 10u);
    EXPECT_EQ(glued->getSizeZ(), 9u);
    const auto ids = materials(*glued);
    for (unsigned x = 0; x < 10; ++x)
        for (unsigned y = 0; y < 10; ++y)
            for (unsigned z = 0; z < 9; ++z) {
                unsigned expected = 0;
                if (z < 5)
                    expected = 3;
                else if (z < 8 && x >= 6)
                    expected = x == 9 && y == 0 && z == 7 ? 4u : 7u;
                EXPECT_EQ(ids[glued->index(x, y, z)], expected) << x << ", " << y << ", " << z;
            }
    OperationHistory* history = w.context->getOperationHistory();
    EXPECT_EQ(history->getUndoName(), "Glue Volumes");
    EXPECT_EQ(w.context->getVolumeOperationRegistry()->getLastOperation(glued->getId()), -1);

    ASSERT_TRUE(w.presenter.undo());
    objects = w.objects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0], w.base);
    EXPECT_EQ(objects[1], w.top);
    EXPECT_EQ(history->getRedoName(), "Glue Volumes");

    ASSERT_TRUE(w.presenter.redo());
    objects = w.objects();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0], glued);
    EXPECT_EQ(materials(*glued), ids);
}

TEST(GlueOperation, CancelInTheDialogCancelsTheGluing)
{
    GlueWindow w;
    const auto before = w.objects();
    ASSERT_TRUE(w.glue({9, 0, false, QDialogButtonBox::Cancel}));
    EXPECT_EQ(w.objects(), before);
    EXPECT_EQ(w.context->getOperationHistory()->getUndoName(), "");
    EXPECT_FALSE(w.context->currentOperation);
    EXPECT_EQ(w.console->lines.back(), "Glue Volumes: top cell volume selected.");
}

TEST(GlueOperation, EmptyTopIsRefusedWithAConsoleLine)
{
    Window w;
    auto base = addVolume(*w.context, 4, 4, 4, [](unsigned, unsigned, unsigned) { return 1u; });
    auto top = addVolume(*w.context, 4, 4, 4, [](unsigned, unsigned, unsigned) { return 0u; });
    const auto before = w.context->getDocument()->getObjects();
    w.context->activateOperation(12);
    pick(*w.context, *base);
    w.presenter.enterPressed();
    // Choosing the base again as top is not taken: the prompt comes back.
    pick(*w.context, *base);
    w.presenter.enterPressed();
    EXPECT_EQ(w.console->lines.back(),
              "Glue Volumes: select the top cell volume and press Enter/Return.");
    pick(*w.context, *top);
    ModalAnswer never([](QWidget*) { ADD_FAILURE() << "no dialog expected"; });
    w.presenter.enterPressed();
    EXPECT_EQ(w.console->lines.back(),
              "Glue Volumes: the top cell volume is empty; there is nothing to glue.");
    EXPECT_EQ(w.context->getDocument()->getObjects(), before);
    EXPECT_FALSE(w.context->currentOperation);
    EXPECT_EQ(w.context->getOperationHistory()->getUndoName(), "");
}

} // namespace
