// Process steps from their menu ids to the changed cells: the factory builds
// operation and observer, the real options dialog opens and is answered as
// a user would, the step runs, and the history undoes and redoes it.

#include "Core/Operations/processsteptestsupport.h"
#include "Model/Process/processfactory.h"
#include "Model/Process/processids.h"
#include "UI/Operations/isotropicfilmetchingobserver.h"
#include "UI/mainwindowpresenter.h"
#include "UI/modalhelper.h"
#include "UI/testoperations.h"
#include "support/testvolumes.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QWidget>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using StepTest::addOtherObject;
using StepTest::addVolume;
using StepTest::materials;
using StepTest::pick;
using StepTest::TotalVolume;
using TestSupport::ConsoleRecorder;
using TestSupport::Log;
using TestSupport::MaterialAt;
using TestSupport::ModalAnswer;

// What the user does in a dialog: set the spin box and pick materials by id
// in the named combo boxes, then press a button.
struct DialogAnswer
{
    const char* spinBoxName;
    double value;
    std::vector<std::pair<const char*, unsigned>> materials;
    QDialogButtonBox::StandardButton button;
};

void answerDialog(QWidget* widget, const DialogAnswer& answer, QString* title,
                  std::vector<unsigned>* offered)
{
    QDialog* dialog = qobject_cast<QDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    *title = dialog->windowTitle();
    QDoubleSpinBox* spin = dialog->findChild<QDoubleSpinBox*>(answer.spinBoxName);
    ASSERT_NE(spin, nullptr);
    spin->setValue(answer.value);
    for (const auto& material : answer.materials) {
        QComboBox* list = dialog->findChild<QComboBox*>(material.first);
        ASSERT_NE(list, nullptr) << material.first;
        if (offered->empty())
            for (int i = 0; i < list->count(); ++i)
                offered->push_back(list->itemData(i).toUInt());
        const int index = list->findData(QVariant(material.second));
        ASSERT_GE(index, 0) << material.second;
        list->setCurrentIndex(index);
    }
    dialog->findChild<QDialogButtonBox*>("buttonBox")->button(answer.button)->click();
}

// One main window's worth of state: the presenter with its context and
// factory, and a recorder of the console lines.
class StepWindow
{
public:
    StepWindow()
        : presenter(&window), context(presenter.getApplicationContext()),
          console(new ConsoleRecorder(context->getConsoleInput()))
    {
        context->getConsoleInput()->addObserver(console);
    }

    // Activates the factory id and answers the dialog it opens.
    bool run(unsigned factoryId, const DialogAnswer& answer)
    {
        ModalAnswer modal([&](QWidget* widget) { answerDialog(widget, answer, &title, &offered); });
        context->activateOperation(factoryId);
        return modal.handled();
    }

    QWidget window;
    Ui::MainWindowPresenter presenter;
    ApplicationContext* context;
    boost::shared_ptr<ConsoleRecorder> console;
    QString title;
    std::vector<unsigned> offered;
};

struct StepCase
{
    unsigned factoryId;
    std::string name;
    int operationId;
    QString title;
    unsigned sx, sy, sz;
    MaterialAt before;
    DialogAnswer answer;
    // The cells after the step, worked out from the rules of the step.
    MaterialAt after;
};

int squaredDistance(unsigned x, unsigned y, unsigned z, int cx, int cy, int cz)
{
    const int dx = int(x) - cx, dy = int(y) - cy, dz = int(z) - cz;
    return dx * dx + dy * dy + dz * dz;
}

std::vector<StepCase> stepCases()
{
    const auto seed = [](unsigned x, unsigned y, unsigned z) {
        return squaredDistance(x, y, z, 2, 2, 2) == 0 ? 1u : 0u;
    };
    // A film of thickness 1 on the seed: its six face neighbours.
    const auto seedWith = [](unsigned film) {
        return [film](unsigned x, unsigned y, unsigned z) {
            const int d = squaredDistance(x, y, z, 2, 2, 2);
            return d == 0 ? 1u : d == 1 ? film : 0u;
        };
    };
    return {
        {13,
         "Isotropic Deposition",
         13,
         "Isotropic Film Deposition",
         5,
         5,
         5,
         seed,
         {"dblFilmThickness", 1, {{"cbxFilm", 3}}, QDialogButtonBox::Ok},
         seedWith(3)},
        {33,
         "CVD",
         13,
         "Isotropic Film Deposition",
         5,
         5,
         5,
         seed,
         {"dblFilmThickness", 1, {{"cbxFilm", 16}}, QDialogButtonBox::Ok},
         seedWith(16)},
        // Silicon below z = 4 with an oxide mask over x = 0; depth 2 etches
        // the two silicon layers under the open part (distances 1 and 2
        // straight down). Under the mask nothing is etched: the oxide offers
        // no distance, and the etched cells beside it are |(1, 0, 2)|^2 = 5
        // away from the empty region at the least.
        {14,
         "Isotropic Etching",
         14,
         "Isotropic Etching Options",
         3,
         3,
         6,
         [](unsigned x, unsigned, unsigned z) { return z > 3              ? 0u
                                                       : z == 3 && x == 0 ? 3u
                                                                          : 1u; },
         {"dblEtchDepth", 2, {{"cbxFilm", 1}}, QDialogButtonBox::Ok},
         [](unsigned x, unsigned, unsigned z) {
             if (x == 0)
                 return z > 3 ? 0u : z == 3 ? 3u : 1u;
             return z < 2 ? 1u : 0u;
         }},
        // Gold plated around one copper cell, thickness 2: the empty cells
        // within distance 2 (32 of them), less the oxide cell beside the
        // copper and the cell straight behind it, which no candidate within 2
        // reaches.
        {15,
         "Electroplating",
         15,
         "Electroplating Options",
         7,
         7,
         7,
         [](unsigned x, unsigned y, unsigned z) {
             const int d = squaredDistance(x, y, z, 3, 3, 3);
             return d == 0 ? 5u : (x == 4 && y == 3 && z == 3) ? 3u : 0u;
         },
         {"dblFilmThickness", 2, {{"cbxFilm", 9}, {"cbxConductingFilm", 5}}, QDialogButtonBox::Ok},
         [](unsigned x, unsigned y, unsigned z) {
             const int d = squaredDistance(x, y, z, 3, 3, 3);
             if (d == 0)
                 return 5u;
             if (x == 4 && y == 3 && z == 3)
                 return 3u;
             if (x == 5 && y == 3 && z == 3)
                 return 0u;
             return d <= 4 ? 9u : 0u;
         }},
        // Silicon below z = 4, covered by oxide at z = 3 for x >= 3; depth 2
        // dopes the two layers under the empty top and nothing under the
        // cover.
        {17,
         "Doping",
         17,
         "Doping Options",
         6,
         3,
         6,
         [](unsigned x, unsigned, unsigned z) { return z > 3              ? 0u
                                                       : z == 3 && x >= 3 ? 3u
                                                                          : 1u; },
         {"dblDopingDepth", 2, {{"cbxDopedMaterial", 14}}, QDialogButtonBox::Ok},
         [](unsigned x, unsigned, unsigned z) {
             if (z > 3)
                 return 0u;
             if (x >= 3)
                 return z == 3 ? 3u : 1u;
             return z >= 2 ? 14u : 1u;
         }},
        // Random-walk doping at the dialog's defaults (60 minutes, 11 steps)
        // of a 3 x 3 x 14 silicon column below z = 12: in expectation the
        // staying particles pass the threshold of 41000 in the surface layer
        // z = 11 (204999) and from step 4 on in z = 10 (43301, 53484, ...),
        // while z = 9 stays below 28245, so the top two layers are doped
        // whatever the clock seeds the walk with.
        {36,
         "Random Walk Doping",
         36,
         "Random Walk Doping Options",
         3,
         3,
         14,
         [](unsigned, unsigned, unsigned z) { return z < 12 ? 1u : 0u; },
         {"dblDopingTime", 60, {{"cbxDopedMaterial", 15}}, QDialogButtonBox::Ok},
         [](unsigned, unsigned, unsigned z) { return z >= 12   ? 0u
                                                     : z >= 10 ? 15u
                                                               : 1u; }},
    };
}

TEST(StepOperations, EachStepRunsFromItsMenuIdThroughItsDialogAndUndoesAndRedoes)
{
    for (const StepCase& c : stepCases()) {
        SCOPED_TRACE(c.name);
        StepWindow window;
        auto volume = addVolume(*window.context, c.sx, c.sy, c.sz, c.before);
        const std::vector<unsigned> before = TestSupport::cellIds(c.sx, c.sy, c.sz, c.before);
        const std::vector<unsigned> after = TestSupport::cellIds(c.sx, c.sy, c.sz, c.after);
        ASSERT_EQ(materials(*volume), before);
        VolumeOperationRegistry* registry = window.context->getVolumeOperationRegistry();
        registry->setLatticeDirty(false, volume->getId());

        ASSERT_TRUE(window.run(c.factoryId, c.answer));

        EXPECT_EQ(window.title, c.title);
        EXPECT_EQ(window.console->lines,
                  (Log{c.name + ": Cell volume selected.", c.name + ": Operation finished."}));
        EXPECT_EQ(materials(*volume), after);
        EXPECT_FALSE(window.context->currentOperation);
        EXPECT_EQ(registry->getLastOperation(volume->getId()), c.operationId);
        EXPECT_TRUE(registry->needsLatticeRebuild(volume->getId()));

        OperationHistory* history = window.context->getOperationHistory();
        EXPECT_EQ(history->getUndoName(), c.name);
        EXPECT_EQ(history->getRedoName(), "");
        ASSERT_TRUE(window.presenter.undo());
        EXPECT_EQ(materials(*volume), before);
        EXPECT_EQ(history->getUndoName(), "");
        EXPECT_EQ(history->getRedoName(), c.name);
        ASSERT_TRUE(window.presenter.redo());
        EXPECT_EQ(materials(*volume), after);
        EXPECT_EQ(history->getUndoName(), c.name);
    }
}

TEST(StepOperations, DepositionEntriesOfferTheMaterialsOfTheirOwnProcess)
{
    struct Case
    {
        unsigned factoryId;
        int processId;
    };
    for (const Case& c : {Case{13, 18}, Case{33, 3}}) {
        SCOPED_TRACE(c.factoryId);
        StepWindow window;
        addVolume(*window.context, 2, 2, 2, [](unsigned, unsigned, unsigned) { return 1u; });
        ASSERT_TRUE(window.run(
            c.factoryId, {"dblFilmThickness", 1, {{"cbxFilm", 3}}, QDialogButtonBox::Cancel}));
        std::vector<unsigned> expected;
        for (const auto& material : Model::Process::ProcessFactory::getInstance()
                                        ->getProcess(static_cast<unsigned>(c.processId))
                                        .getCompatibleMaterials())
            expected.push_back(static_cast<unsigned>(material.getId()));
        EXPECT_EQ(window.offered, expected);
    }
}

TEST(StepOperations, CancelledDialogPrintsTheCancelLineAndLeavesHistoryAndCells)
{
    const std::pair<unsigned, DialogAnswer> cases[] = {
        {13, {"dblFilmThickness", 1, {{"cbxFilm", 3}}, QDialogButtonBox::Cancel}},
        {14, {"dblEtchDepth", 1, {{"cbxFilm", 1}}, QDialogButtonBox::Cancel}},
        {15, {"dblFilmThickness", 1, {{"cbxFilm", 9}}, QDialogButtonBox::Cancel}},
        {17, {"dblDopingDepth", 1, {{"cbxDopedMaterial", 14}}, QDialogButtonBox::Cancel}},
        {28, {"dbxEtchDepth", 1, {}, QDialogButtonBox::Cancel}},
        {29, {"dbxEtchDepth", 1, {}, QDialogButtonBox::Cancel}},
        {36, {"dblDopingTime", 60, {{"cbxDopedMaterial", 14}}, QDialogButtonBox::Cancel}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        StepWindow window;
        auto volume = addVolume(*window.context, 3, 3, 3,
                                [](unsigned, unsigned, unsigned z) { return z < 2 ? 1u : 0u; });
        const auto before = materials(*volume);
        ASSERT_TRUE(window.run(c.first, c.second));
        ASSERT_EQ(window.console->lines.size(), 2u);
        const std::string name =
            window.console->lines[0].substr(0, window.console->lines[0].find(':'));
        EXPECT_EQ(window.console->lines[1], name + ": Operation canceled.");
        EXPECT_EQ(materials(*volume), before);
        EXPECT_EQ(window.context->getOperationHistory()->getUndoName(), "");
        EXPECT_EQ(window.context->getVolumeOperationRegistry()->getLastOperation(volume->getId()),
                  -1);
    }
}

TEST(StepOperations, PromptPickAndEnterInTheMainWindowLeadToTheDialog)
{
    StepWindow window;
    auto first = addVolume(*window.context, 3, 3, 3, [](unsigned x, unsigned y, unsigned z) {
        return x + y + z == 3 ? 5u : 0u;
    });
    auto second = addVolume(*window.context, 3, 3, 3, [](unsigned x, unsigned y, unsigned z) {
        return x == 1 && y == 1 && z == 1 ? 5u : 0u;
    });
    addOtherObject(*window.context);
    const auto untouched = materials(*first);

    window.context->activateOperation(15);
    EXPECT_EQ(window.console->lines,
              (Log{"Electroplating: Select a cell volume and press Enter/Return."}));
    EXPECT_TRUE(window.context->getSelectionManager()->getSelectionMode());

    pick(*window.context, *second);
    ModalAnswer modal([&](QWidget* widget) {
        EXPECT_FALSE(window.context->getSelectionManager()->getSelectionMode());
        EXPECT_TRUE(window.context->getInteractionState()->getSelectedObjects().empty());
        answerDialog(widget,
                     {"dblFilmThickness",
                      1,
                      {{"cbxFilm", 9}, {"cbxConductingFilm", 5}},
                      QDialogButtonBox::Ok},
                     &window.title, &window.offered);
    });
    // Enter in the main window hands the console's empty input line over.
    window.presenter.enterPressed();
    ASSERT_TRUE(modal.handled());

    EXPECT_EQ(
        window.console->lines,
        (Log{"Electroplating: Select a cell volume and press Enter/Return.",
             "Electroplating: Cell volume selected.", "Electroplating: Operation finished."}));
    EXPECT_EQ(materials(*first), untouched);
    const auto plated = materials(*second);
    for (unsigned x = 0; x < 3; ++x)
        for (unsigned y = 0; y < 3; ++y)
            for (unsigned z = 0; z < 3; ++z) {
                const int d = squaredDistance(x, y, z, 1, 1, 1);
                EXPECT_EQ(plated[second->index(x, y, z)], d == 0 ? 5u : d == 1 ? 9u : 0u);
            }
}

TEST(StepObserver, HandsTheAcceptedValuesToItsOwnOperationAndNothingOnceItIsGone)
{
    using Core::Operations::IsotropicFilmEtchingOperation;
    StepWindow window;
    auto operation = boost::make_shared<IsotropicFilmEtchingOperation>(window.context);
    Ui::Observers::IsotropicFilmEtchingObserver observer(
        operation, &window.window, Model::Process::ProcessIds::IsotropicEtching);

    // Rejected: no values.
    {
        ModalAnswer modal([](QWidget* widget) { qobject_cast<QDialog*>(widget)->reject(); });
        observer.notify();
        EXPECT_TRUE(modal.handled());
    }
    EXPECT_FALSE(operation->getParameters());

    // Accepted: depth 1.5 as float, the material picked (oxide, 3).
    const DialogAnswer answer{"dblEtchDepth", 1.5, {{"cbxFilm", 3}}, QDialogButtonBox::Ok};
    {
        QString title;
        std::vector<unsigned> offered;
        ModalAnswer modal([&](QWidget* widget) { answerDialog(widget, answer, &title, &offered); });
        observer.notify();
        EXPECT_TRUE(modal.handled());
        EXPECT_EQ(title, "Isotropic Etching Options");
    }
    ASSERT_TRUE(operation->getParameters());
    EXPECT_EQ(operation->getParameters()->material, 3u);
    EXPECT_EQ(operation->getParameters()->depth, 1.5f);

    // The operation is gone: no dialog opens.
    operation.reset();
    ModalAnswer modal([](QWidget* widget) { qobject_cast<QDialog*>(widget)->reject(); });
    observer.notify();
    EXPECT_FALSE(modal.handled());
}

} // namespace
