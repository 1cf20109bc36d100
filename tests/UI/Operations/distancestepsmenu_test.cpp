// Anisotropic deposition and etching, physical vapour deposition, ion
// implantation and oxidation from the Simulation menu of a shown main
// window: the menu action opens the real options dialog, the test answers
// it as a user would, and the cells, console lines, registry records and
// history come out as the step's rules say.

#include "Core/Operations/crosssection.h"
#include "Model/Process/processfactory.h"
#include "UI/mainwindowfixture.h"
#include "UI/modalhelper.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include <list>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace TestSupport;
using TestSupport::Log;
using TestSupport::ModalAnswer;

// What the user does in a step's dialog: values into spin boxes, materials
// picked by id, radio buttons checked, then a button.
struct Answer
{
    std::vector<std::pair<const char*, double>> values;
    std::vector<std::pair<const char*, unsigned>> materials;
    std::vector<const char*> checked;
    QDialogButtonBox::StandardButton button = QDialogButtonBox::Ok;
};

void answer(QWidget* widget, const Answer& what, QString* title)
{
    QDialog* dialog = qobject_cast<QDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    *title = dialog->windowTitle();
    for (const char* name : what.checked) {
        QRadioButton* radio = dialog->findChild<QRadioButton*>(name);
        ASSERT_NE(radio, nullptr) << name;
        radio->click();
    }
    for (const auto& value : what.values) {
        QDoubleSpinBox* spin = dialog->findChild<QDoubleSpinBox*>(value.first);
        ASSERT_NE(spin, nullptr) << value.first;
        ASSERT_TRUE(spin->isEnabled()) << value.first;
        spin->setValue(value.second);
    }
    for (const auto& material : what.materials) {
        QComboBox* list = dialog->findChild<QComboBox*>(material.first);
        ASSERT_NE(list, nullptr) << material.first;
        const int index = list->findData(QVariant(material.second));
        ASSERT_GE(index, 0) << material.second;
        list->setCurrentIndex(index);
    }
    dialog->findChild<QDialogButtonBox*>("buttonBox")->button(what.button)->click();
}

// Records the console lines and, with each, whether an operation was still
// running when it was printed.
class Transcript : public Util::IObserver
{
public:
    explicit Transcript(ApplicationContext* context) : context(context) {}
    void notify() override
    {
        lines.push_back(context->getConsoleInput()->getMessage());
        running.push_back(bool(context->currentOperation));
    }

    Log lines;
    std::vector<bool> running;

private:
    ApplicationContext* context;
};

class DistanceStepsFromTheMenu : public TestSupport::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        transcript.reset(new Transcript(context));
        context->getConsoleInput()->addObserver(transcript);
    }

    boost::shared_ptr<TotalVolume> addPicture(const Picture& picture, const Legend& legend)
    {
        boost::shared_ptr<TotalVolume> volume(makeFromPicture(picture, legend, 1).release());
        context->getDocument()->addObject(volume);
        context->getVolumeOperationRegistry()->setLatticeDirty(false, volume->getId());
        return volume;
    }

    // Triggers the Simulation menu's action and answers the dialog it opens.
    bool runFromMenu(const char* action, const Answer& what)
    {
        QAction* menuAction = window->findChild<QAction*>(action);
        EXPECT_NE(menuAction, nullptr) << action;
        if (!menuAction)
            return false;
        ModalAnswer modal([&](QWidget* widget) { answer(widget, what, &title); });
        menuAction->trigger();
        return modal.handled();
    }

    boost::shared_ptr<Transcript> transcript;
    QString title;
};

const Legend legend = {{'.', 0}, {'#', 1}, {'o', 3}, {'c', 5}, {'n', 14}};

struct MenuCase
{
    const char* action;
    std::string name;
    QString title;
    int operationId;
    bool undoable;
    Picture before;
    Answer answer;
    Picture after;
};

std::vector<MenuCase> menuCases()
{
    return {
        // Ratio 0 (the dialog's minimum), thickness 2: the film grows only
        // straight up, 2 cells over each top face; the cell beside the
        // pillar at z = 4 stays empty.
        {"actionAnisotropic_Deposition",
         "Anisotropic Deposition",
         "Anisotropic Deposition Options",
         13,
         true,
         {".....", ".....", "..#..", "..#..", "..#..", "#####", "#####"},
         {{{"dbxFilmThickness", 2}, {"dbxHVRatio", 0}}, {{"cbxMaterials", 3}}, {}},
         {"..o..", "..o..", "..#..", "oo#oo", "oo#oo", "#####", "#####"}},
        // On bottom, thickness 1, ratio 1: the bottom cells of the slab seed;
        // the film fills the cells below them and beside them (1 away), not
        // (0, 4) at sqrt 2, and nothing on top, 2 away from every seed.
        {"actionPVD",
         "Isotropic Deposition",
         "PVD Options",
         13,
         true,
         {".....", ".....", ".###.", ".###.", ".....", ".....", "....."},
         {{{"dbxFilmThickness", 1}, {"dbxHVRatio", 1}},
          {{"cbxMaterials", 5}},
          {"radDepositOnBottom"}},
         {".....", ".....", ".###.", "c###c", ".ccc.", ".....", "....."}},
        // Silicon under an oxide mask with a wall at x = 2, depth 1, ratio
        // 2: sideways 0.5 per cell, so two cells into the wall; one cell
        // down from the exposed top at z = 0; (2, 0) lies |(0.5, 1)| away.
        {"actionAnisotropic_Etching",
         "Anisotropic Etching",
         "Anisotropic Etching Options",
         13,
         true,
         {"......", "ooo...", "###...", "######"},
         {{{"dbxEtchDepth", 1}, {"dbxHVRatio", 2}}, {{"cbxMaterials", 1}}, {}},
         {"......", "ooo...", "#.....", "###..."}},
        // Silicon below z = 10; depth 3, spread 0.5, annealing 1: the band
        // |d - 3| <= 1 holds d = 2 to 4 (z = 8 to 6), and annealing adds
        // z = 9 and z = 5.
        {"actionIon_Implantation",
         "Ion Implantation",
         "Ion Implantation Options",
         3,
         false,
         {"...", "...", "###", "###", "###", "###", "###", "###", "###", "###", "###", "###"},
         {{{"dblImplantationDepth", 3}, {"dblVerticalSpread", 0.5}, {"dblAnnealingDistance", 1}},
          {{"cbxDopedMaterial", 14}},
          {}},
         {"...", "...", "nnn", "nnn", "nnn", "nnn", "nnn", "###", "###", "###", "###", "###"}},
        // 0.03 um at 100 units per um: X = 3, G = 1.68, X - G = 1.32: the
        // empty layer above the seeds (1.5 <= 1.68) and the seeds (0.5)
        // turn into oxide, the layer below them (1.5 > 1.32) does not.
        {"actionSi_Oxidation",
         "Simple Si Oxidation",
         "Si Oxidation Options",
         26,
         false,
         {"...", "...", "...", "###", "###", "###"},
         {{{"sbxOxideThickness", 0.03}, {"sbxMicronConversion", 100}}, {}, {}},
         {"...", "...", "ooo", "ooo", "###", "###"}},
        // 2 h at 1273 K and 1 atm, 50 units per um: X = 5.27285, G =
        // 2.95279, X - G = 2.32005: two layers above the seeds (2.5 <=
        // 2.95) and one below them (1.5 <= 2.32).
        {"actionSi_Oxidation",
         "Simple Si Oxidation",
         "Si Oxidation Options",
         26,
         false,
         {"...", "...", "...", "###", "###", "###", "###"},
         {{{"sbxOxidationTime", 2},
           {"sbxOxidationTemperature", 1273},
           {"sbxOxidationPressure", 1},
           {"sbxMicronConversion", 50}},
          {},
          {"radOxidationTime"}},
         {"...", "ooo", "ooo", "ooo", "ooo", "###", "###"}},
    };
}

TEST_F(DistanceStepsFromTheMenu, EachStepChangesTheCellsItsRulesGiveAndIsRecorded)
{
    for (const MenuCase& c : menuCases()) {
        SCOPED_TRACE(c.name + " from " + c.action);
        transcript->lines.clear();
        transcript->running.clear();
        context->getDocument()->clear();
        context->getOperationHistory()->clearHistory();
        auto volume = addPicture(c.before, legend);

        ASSERT_TRUE(runFromMenu(c.action, c.answer));

        EXPECT_EQ(title, c.title);
        EXPECT_EQ(transcript->lines,
                  (Log{c.name + ": Cell volume selected.", c.name + ": Operation finished."}));
        expectPicture(*volume, legend, c.after);
        EXPECT_FALSE(context->currentOperation);
        VolumeOperationRegistry* registry = context->getVolumeOperationRegistry();
        EXPECT_EQ(registry->getLastOperation(volume->getId()), c.operationId);
        EXPECT_TRUE(registry->needsLatticeRebuild(volume->getId()));

        OperationHistory* history = context->getOperationHistory();
        if (!c.undoable) {
            EXPECT_EQ(history->getUndoName(), "");
            continue;
        }
        EXPECT_EQ(history->getUndoName(), c.name);
        ASSERT_TRUE(presenter->undo());
        expectPicture(*volume, legend, c.before);
        EXPECT_EQ(history->getRedoName(), c.name);
        ASSERT_TRUE(presenter->redo());
        expectPicture(*volume, legend, c.after);
        EXPECT_EQ(history->getUndoName(), c.name);
    }
}

TEST_F(DistanceStepsFromTheMenu, IonImplantationReportsOnlyAfterItHasEnded)
{
    addPicture({"..", "##", "##", "##"}, legend);
    ASSERT_TRUE(runFromMenu("actionIon_Implantation", {}));
    ASSERT_EQ(transcript->lines, (Log{"Ion Implantation: Cell volume selected.",
                                      "Ion Implantation: Operation finished."}));
    EXPECT_EQ(transcript->running, (std::vector<bool>{true, false}));

    // The other steps report while they still run, then end.
    transcript->lines.clear();
    transcript->running.clear();
    ASSERT_TRUE(runFromMenu("actionSi_Oxidation", {}));
    EXPECT_EQ(transcript->running, (std::vector<bool>{true, true}));
}

// Vapour deposition keeps its cells under the isotropic deposition's
// snapshot key; the two must not share a serial, or undoing one would bring
// back the other's cells.
TEST_F(DistanceStepsFromTheMenu, VapourAndIsotropicDepositionUndoTheirOwnCells)
{
    const Picture start = {"...", "...", "...", "###"};
    const Picture coated = {"...", "...", "ooo", "###"};
    const Picture capped = {"...", "ccc", "ooo", "###"};
    auto volume = addPicture(start, legend);
    ASSERT_TRUE(runFromMenu("actionIsotropic_Deposition",
                            {{{"dblFilmThickness", 1}}, {{"cbxFilm", 3}}, {}}));
    expectPicture(*volume, legend, coated);
    ASSERT_TRUE(runFromMenu("actionPVD", {{{"dbxFilmThickness", 1}, {"dbxHVRatio", 1}},
                                          {{"cbxMaterials", 5}},
                                          {"radDepositOnTop"}}));
    expectPicture(*volume, legend, capped);

    ASSERT_TRUE(presenter->undo());
    expectPicture(*volume, legend, coated);
    ASSERT_TRUE(presenter->undo());
    expectPicture(*volume, legend, start);
    ASSERT_TRUE(presenter->redo());
    expectPicture(*volume, legend, coated);
    ASSERT_TRUE(presenter->redo());
    expectPicture(*volume, legend, capped);
}

struct CancelCase
{
    const char* action;
    Answer answer;
    std::string line;
};

TEST_F(DistanceStepsFromTheMenu, CancelledOrUnusableValuesPrintTheStepsCancelLine)
{
    const CancelCase cases[] = {
        {"actionAnisotropic_Deposition",
         {{}, {}, {}, QDialogButtonBox::Cancel},
         "Anisotropic Deposition: Operation canceled."},
        {"actionPVD",
         {{}, {}, {}, QDialogButtonBox::Cancel},
         "Isotropic Deposition: Operation canceled."},
        {"actionAnisotropic_Etching",
         {{}, {}, {}, QDialogButtonBox::Cancel},
         "Anisotropic Etching: Operation canceled."},
        {"actionIon_Implantation",
         {{}, {}, {}, QDialogButtonBox::Cancel},
         "Ion Implantation: Operation Canceled!"},
        {"actionSi_Oxidation",
         {{}, {}, {}, QDialogButtonBox::Cancel},
         "Simple Si Oxidation: Operation canceled."},
        // A pressure or temperature of 0 makes the oxide thickness infinite
        // or not a number.
        {"actionSi_Oxidation",
         {{{"sbxOxidationPressure", 0}}, {}, {"radOxidationTime"}},
         "Simple Si Oxidation: Operation canceled."},
        {"actionSi_Oxidation",
         {{{"sbxOxidationTemperature", 0}}, {}, {"radOxidationTime"}},
         "Simple Si Oxidation: Operation canceled."},
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.line);
        transcript->lines.clear();
        context->getDocument()->clear();
        auto volume = addPicture({"...", "...", "###", "###"}, legend);
        const auto before = materialIds(*volume);
        ASSERT_TRUE(runFromMenu(c.action, c.answer));
        ASSERT_EQ(transcript->lines.size(), 2u);
        EXPECT_EQ(transcript->lines[1], c.line);
        EXPECT_EQ(materialIds(*volume), before);
        EXPECT_EQ(context->getOperationHistory()->getUndoName(), "");
        EXPECT_EQ(context->getVolumeOperationRegistry()->getLastOperation(volume->getId()), -1);
        EXPECT_FALSE(context->currentOperation);
    }
}

// Gives a process of the catalogue other materials for one test.
class EditedProcess
{
public:
    EditedProcess(unsigned id, std::list<int> materials)
        : saved(Model::Process::ProcessFactory::getInstance()->getProcess(id))
    {
        Model::Process::ProcessFactory::getInstance()->addProcess(
            Model::Process::Process(saved.getName(), static_cast<int>(id), std::move(materials)));
    }
    ~EditedProcess() { Model::Process::ProcessFactory::getInstance()->addProcess(saved); }
    EditedProcess(const EditedProcess&) = delete;
    EditedProcess& operator=(const EditedProcess&) = delete;

private:
    Model::Process::Process saved;
};

TEST_F(DistanceStepsFromTheMenu, ImplantationWithoutADopantCancels)
{
    // The dopant list leaves out 1 and 16, so it is empty and its getter
    // gives 0, which would empty the band's cells.
    EditedProcess onlySilicon(15, {1, 16});
    auto volume = addPicture({"...", "###", "###"}, legend);
    const auto before = materialIds(*volume);
    ASSERT_TRUE(runFromMenu("actionIon_Implantation", {}));
    EXPECT_EQ(transcript->lines, (Log{"Ion Implantation: Cell volume selected.",
                                      "Ion Implantation: Operation Canceled!"}));
    EXPECT_EQ(materialIds(*volume), before);
}

TEST_F(DistanceStepsFromTheMenu, OxideThicknessZeroFinishesAndChangesNothing)
{
    auto volume = addPicture({"...", "...", "###", "###"}, legend);
    const auto before = materialIds(*volume);
    ASSERT_TRUE(runFromMenu("actionSi_Oxidation", {{{"sbxOxideThickness", 0}}, {}, {}}));
    EXPECT_EQ(transcript->lines, (Log{"Simple Si Oxidation: Cell volume selected.",
                                      "Simple Si Oxidation: Operation finished."}));
    EXPECT_EQ(materialIds(*volume), before);
}

TEST_F(DistanceStepsFromTheMenu, ImplantationAndOxidationTakeTheirMaterialListsFromTheCatalogue)
{
    // Once process 13 lists oxide and process 12 lists nothing, implanting
    // dopes the oxide layer's band and oxidation finds no oxidizable cell.
    EditedProcess dopable(13, {3});
    EditedProcess oxidizable(12, {});
    auto volume = addPicture({"...", "ooo", "###"}, legend);
    ASSERT_TRUE(runFromMenu(
        "actionIon_Implantation",
        {{{"dblImplantationDepth", 1}, {"dblVerticalSpread", 0}, {"dblAnnealingDistance", 0}},
         {{"cbxDopedMaterial", 14}},
         {}}));
    expectPicture(*volume, legend, {"...", "nnn", "###"});
    ASSERT_TRUE(runFromMenu("actionSi_Oxidation", {{{"sbxOxideThickness", 0.05}}, {}, {}}));
    expectPicture(*volume, legend, {"...", "nnn", "###"});
}

} // namespace
