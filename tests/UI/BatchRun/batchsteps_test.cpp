// Adding and modifying batch steps through their options dialogs, the batch
// start of the Batch Run action, and a list built, saved, opened and run
// in the batch window as a user does it.

#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/materialfactory.h"
#include "UI/BatchRun/processdata.h"
#include "UI/BatchRun/processlistarchiver.h"
#include "UI/BatchRun/processstepeditor.h"
#include "UI/BatchRun/runprocessesdialog.h"
#include "UI/Console/commandconsole.h"
#include "UI/mainwindowfixture.h"
#include "UI/modalhelper.h"
#include "Util/vector3d.h"
#include "support/testvolumes.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace {

using TestSupport::ModalAnswer;
using Ui::ProcessData;
using Ui::RunProcessesDialog;

// One parameter a step is expected to hold. The name is a borrowed pointer, so its text must
// outlive the key: it is either a literal or an entry of the static set in triple().
struct Key
{
    const char* name;
    int type; // QMetaType id
    bool shown;
};

// Builds the three keys that go with a chosen material. The base "Material" gives "Material_Id",
// "Material" and "Material_Color", of which the name is shown and the colour hidden; idShown
// covers the steps that show the id too. The order carries no meaning, as the test looks keys up
// by name.
std::vector<Key> triple(const char* base, bool idShown = false)
{
    static std::set<std::string> names; // keeps the texts alive
    const std::string b(base);
    // A std::set does not move its elements when others are inserted, so the pointer stays good. A
    // name that is already there is not added again; insert() then returns the existing entry and
    // the same pointer.
    const char* id = names.insert(b + "_Id").first->c_str();
    const char* color = names.insert(b + "_Color").first->c_str();
    return {{id, QMetaType::UInt, idShown},
            {base, QMetaType::QString, true},
            {color, QMetaType::QColor, false}};
}

// Takes the first list by value and appends to that copy, which lets calls be nested for steps
// with two materials or with keys on both sides of a material.
std::vector<Key> join(std::vector<Key> a, const std::vector<Key>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The expected outcome of adding one step type. The list has to be complete, because the test also
// compares the number of keys.
struct StepCase
{
    int type;
    std::vector<Key> keys; // every key adding writes
};

// The keys, value types and visibility that adding each step type writes,
// with the dialogs at their defaults (oxidation in thickness mode, the
// substrate a box).
std::vector<StepCase> stepCases()
{
    const int d = QMetaType::Double, f = QMetaType::Float, u = QMetaType::UInt, i = QMetaType::Int,
              b = QMetaType::Bool, s = QMetaType::QString;
    // Qt hands out the ids of custom types at run time, so these two are asked for here and cannot
    // be constants like the built-in ones above.
    const int vector = qMetaTypeId<Util::Vector3D>();
    const int bytes = qMetaTypeId<ProcessData::ByteVector>();
    return {
        {0, join(triple("Material"), {{"Top Mask", bytes, false},
                                      {"Top Mask File", s, true},
                                      {"Top Mask Height", u, true},
                                      {"Top Mask Width", u, true},
                                      {"Bottom Mask", bytes, false},
                                      {"Bottom Mask File", s, true},
                                      {"Bottom Mask Height", u, true},
                                      {"Bottom Mask Width", u, true}})},
        {1, {{"Depth", d, true}}},
        {2, join({{"Thickness", u, true}}, triple("Material"))},
        {3, join({{"Depth", u, true}}, triple("Material"))},
        {4, join({{"Thickness", d, true}}, triple("Material"))},
        {5, join({{"Depth", d, true}}, triple("Material"))},
        {6, {{"Maximum Height", u, true}, {"Minimum Height", u, true}}},
        {7, join(join({{"Film Thickness", d, true}}, triple("Conducting Material")),
                 triple("Deposited Material"))},
        {8, join({{"Doping Depth", f, true}}, triple("Doped Material", true))},
        {9, join(triple("Material"), {{"Maximum Height", u, true}})},
        {10, {{"Filename", s, true}}},
        {11, join(triple("Material"), {{"Lower Left Front Corner", vector, true},
                                       {"Volume Size X", u, true},
                                       {"Volume Size Y", u, true},
                                       {"Volume Size Z", u, true},
                                       {"SphericalSubstrate", b, false},
                                       {"Substrate Size X", u, true},
                                       {"Substrate Size Y", u, true},
                                       {"Substrate Size Z", u, true},
                                       {"Substrate Delta X", u, true},
                                       {"Substrate Delta Y", u, true},
                                       {"Substrate Delta Z", u, true},
                                       {"Substrate Center X", u, false},
                                       {"Substrate Center Y", u, false},
                                       {"Substrate Center Z", u, false},
                                       {"Substrate Radius", u, false}})},
        {12, join(join({{"Thickness", d, true}}, triple("Material")),
                  {{"DepositOn", i, false},
                   {"Deposit On", s, true},
                   {"Horizontal to Vertical Ratio", d, true}})},
        {13, join(triple("Material"), {{"Etch Depth", u, true},
                                       {"EtchDirectionValue", i, false},
                                       {"Etch Direction", s, true}})},
        {14, join({{"Annealing Distance", f, true},
                   {"Implantation Depth", f, true},
                   {"Vertical Spread", f, true}},
                  triple("Doped Material", true))},
        {15,
         {{"Micron Conversion", d, true},
          {"Oxidation Pressure", d, false},
          {"Oxidation Temperature", d, false},
          {"Oxidation Time", d, false},
          {"OxidationTimeSet", b, false},
          {"Oxidation Thickness", d, true},
          {"OxidationThicknessSet", b, false}}},
        {16, join({{"Film Thickness", d, true}}, triple("Material"))},
        {17, join({{"Film Thickness", d, true}, {"Horizontal to Vertical Ratio", d, true}},
                  triple("Material"))},
        {18, join({{"Etch Depth", d, true}, {"Horizontal to Vertical Ratio", d, true}},
                  triple("Material"))},
        {19, join(join({{"Diffusion Coefficient", d, true},
                        {"Cell Size", d, true},
                        {"Time Step Duration", d, true},
                        {"Surface Concentration", d, true}},
                       triple("Material", true)),
                  {{"Doping Time", d, true}, {"Doping Threshold", d, true}})},
    };
}

// Types the full path into the file dialog's name field and accepts it.
void chooseFile(QWidget* fileDialog, const QString& path)
{
    // This is the object name of the line edit inside Qt's own file dialog. A native dialog has no
    // such child, and the check then stops this helper before the null pointer is used.
    auto* name = fileDialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(path);
    // accept() is protected in QFileDialog but public in QDialog, hence the cast to the base. The
    // call is virtual, so the file dialog's own accept() still runs and takes up the name that was
    // typed.
    static_cast<QDialog*>(qobject_cast<QFileDialog*>(fileDialog))->accept();
}

// Accepts or cancels whatever modal dialog opens; a file dialog first gets
// the given file name.
ModalAnswer::Handler answer(bool accept, const QString& file = QString())
{
    // Both values are captured by copy, because the handler runs when a dialog opens, long after
    // answer() has returned and its parameters are gone.
    return [accept, file](QWidget* modal) {
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            if (accept) {
                chooseFile(files, file);
            } else {
                // Cancelling needs no file name, so the file argument can be left out when accept
                // is false.
                files->reject();
            }
            return;
        }
        // The cast gives null for a modal widget that is not a dialog. The check ends the handler
        // there, with the widget still open.
        auto* dialog = qobject_cast<QDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    };
}

// Gives the batch tests a main window with the default materials loaded and an empty temporary
// folder. Its helpers add() and modify() work the batch window through its real widgets, found by
// object name, and answer the options dialog that opens. Both report whether a dialog was handled,
// which the tests assert before they look at the process list.
class BatchStepsTest : public TestSupport::RecordingMainWindowFixture
{
protected:
    void SetUp() override
    {
        RecordingMainWindowFixture::SetUp();
        // A fatal failure in the base SetUp() only returns from that function, so it has to be
        // asked for here; otherwise the lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // The dialogs offer materials from this shared factory, and the tests look up names and
        // colours in it by id.
        Model::Materials::MaterialFactory::getInstance()->loadDefaultMaterials();
        ASSERT_TRUE(folder.isValid());
    }

    static QPushButton* button(QWidget* dialog, const char* name)
    {
        // Returns null if no button has that name, and the callers click the result without a
        // check. Renaming a button in the form therefore means changing the name in these tests
        // too.
        return dialog->findChild<QPushButton*>(name);
    }

    // Chooses the type in the type combo and presses Add Process, answering
    // the options dialog with the handler.
    static bool add(RunProcessesDialog& dialog, int type, ModalAnswer::Handler handler)
    {
        auto* types = dialog.findChild<QComboBox*>("cbxProcess");
        // The entry is found by the type number stored with it, so the order of the combo box does
        // not matter. For a type it does not offer, findData() gives -1, which leaves nothing
        // selected.
        types->setCurrentIndex(types->findData(type));
        // The answer has to be in place before the click, because the click does not return until
        // the options dialog has been closed.
        ModalAnswer modal(std::move(handler));
        button(&dialog, "btnAddProcess")->click();
        // False means that no dialog opened, which would otherwise look the same as a dialog that
        // was cancelled.
        return modal.handled();
    }

    // Selects the step's row and presses Modify.
    static bool modify(RunProcessesDialog& dialog, int row, ModalAnswer::Handler handler)
    {
        auto* tree = dialog.findChild<QTreeWidget*>("treeWidget");
        // Steps are the top-level items of the tree, in list order, and their parameters are the
        // children. The row is therefore the position of the step in the list, counted from 0.
        tree->setCurrentItem(tree->topLevelItem(row));
        ModalAnswer modal(std::move(handler));
        button(&dialog, "btnModify")->click();
        return modal.handled();
    }

    // Deleted with everything in it when the fixture goes, so each test starts with an empty
    // folder. Its path differs from run to run.
    QTemporaryDir folder;
};

// Collects the visibility flag of every parameter under its name, so that one comparison of two
// maps covers all flags and also shows a key that was added or lost.
std::map<QString, bool> visibilities(const ProcessData& step)
{
    std::map<QString, bool> result;
    for (const auto& parameter : step.getProcessParameters())
        result[parameter.first] = step.getParameterVisibility(parameter.first);
    return result;
}

TEST_F(BatchStepsTest, EveryStepTypeIsAddedAndModifiedThroughItsDialog)
{
    for (const StepCase& c : stepCases()) {
        SCOPED_TRACE(ProcessData::getProcessTypeName(c.type).toStdString());
        // A new window for each type starts with an empty list, so front() below is the step just
        // added. It gets an empty volume pointer, as nothing is run here.
        RunProcessesDialog dialog(window, boost::shared_ptr<Model::Automaton::TotalVolume>(),
                                  context);
        dialog.show();
        const QString image = folder.filePath("shot.png");

        // Cancelling adds nothing.
        ASSERT_TRUE(add(dialog, c.type, answer(false)));
        EXPECT_TRUE(dialog.getProcessList().empty());

        // Adding writes every key with its type and visibility, nothing more.
        ASSERT_TRUE(add(dialog, c.type, answer(true, image)));
        ASSERT_EQ(dialog.getProcessList().size(), 1u);
        // A copy, so that it still holds the first values after the step in the list has been
        // modified.
        const ProcessData added = dialog.getProcessList().front();
        EXPECT_EQ(added.getProcessType(), c.type);
        const auto parameters = added.getProcessParameters();
        // The equal count and the lookup of each expected key belong together: the loop finds a
        // missing key, the count finds an extra one.
        EXPECT_EQ(parameters.size(), c.keys.size());
        for (const Key& key : c.keys) {
            SCOPED_TRACE(key.name);
            // Stops the test here, since at() on the next line would throw for a missing key.
            ASSERT_EQ(parameters.count(key.name), 1u);
            EXPECT_EQ(parameters.at(key.name).userType(), key.type);
            EXPECT_EQ(added.getParameterVisibility(key.name), key.shown);
        }
        // A material's name and colour are the catalogue's of its id, the
        // alpha always 255.
        for (const auto& parameter : parameters) {
            // Each id key leads to its two companions, so a step with two materials, such as type
            // 7, has both checked. Steps without a material pass through the loop untouched.
            if (!parameter.first.endsWith("_Id"))
                continue;
            // Cuts off the three characters of "_Id": "Doped Material_Id" becomes "Doped
            // Material", the key of the name, and with "_Color" added the key of the colour.
            const QString base = parameter.first.chopped(3);
            const Model::Materials::Material material =
                Model::Materials::MaterialFactory::getInstance()->getMaterial(
                    parameter.second.toUInt());
            EXPECT_EQ(parameters.at(base).toString(), material.getName());
            const QColor color = parameters.at(base + "_Color").value<QColor>();
            // The cast drops the fraction instead of rounding: a component of 0.5 gives 127.5 and
            // so 127. The dialog has to convert the same way for this to match.
            EXPECT_EQ(color.red(), int(material.getColor()[0] * 255));
            EXPECT_EQ(color.alpha(), 255);
        }
        if (c.type == 10) {
            EXPECT_EQ(parameters.at("Filename").toString(), image);
        }

        // Cancelling a modify changes nothing.
        ASSERT_TRUE(modify(dialog, 0, answer(false)));
        EXPECT_EQ(dialog.getProcessList().front().getProcessParameters(), parameters);

        // Accepting unchanged keeps the id, the place, every value and every
        // visibility entry; a second step behind it stays where it is.
        ASSERT_TRUE(add(dialog, c.type, answer(true, image)));
        // Remembered before the first step is modified, to show afterwards that the second one was
        // neither replaced nor moved to the front.
        const int secondId = dialog.getProcessList().back().getId();
        ASSERT_TRUE(modify(dialog, 0, answer(true, image)));
        ASSERT_EQ(dialog.getProcessList().size(), 2u);
        const ProcessData& modified = dialog.getProcessList().front();
        EXPECT_EQ(modified.getId(), added.getId());
        EXPECT_EQ(dialog.getProcessList().back().getId(), secondId);
        EXPECT_EQ(visibilities(modified), visibilities(added));
        for (const auto& parameter : modified.getProcessParameters()) {
            SCOPED_TRACE(parameter.first.toStdString());
            EXPECT_EQ(parameter.second.userType(), parameters.at(parameter.first).userType());
            // Mask bytes are taken out of the variant so that the vectors are compared by content.
            // A Vector3D is left with the type check above, and all other values are compared as
            // variants.
            if (parameter.second.userType() == qMetaTypeId<ProcessData::ByteVector>()) {
                EXPECT_EQ(parameter.second.value<ProcessData::ByteVector>(),
                          parameters.at(parameter.first).value<ProcessData::ByteVector>());
            } else if (parameter.second.userType() != qMetaTypeId<Util::Vector3D>()) {
                EXPECT_EQ(parameter.second, parameters.at(parameter.first));
            }
        }
        // The two steps were added with the same type and the same answers, so only the id tells
        // them apart.
        EXPECT_NE(added.getId(), secondId);
    }
}

TEST_F(BatchStepsTest, ModifyingKeepsWhatTheDialogDidNotChange)
{
    RunProcessesDialog dialog(window, boost::shared_ptr<Model::Automaton::TotalVolume>(), context);
    dialog.show();
    // An anisotropic deposition of 2.5 with ratio 0.3; the thickness becomes 4.
    ASSERT_TRUE(add(dialog, 17, [](QWidget* modal) {
        // Neither value may equal the dialog's default, or the check further down could not tell a
        // step that was read back from a dialog that was simply reset.
        modal->findChild<QDoubleSpinBox*>("dbxFilmThickness")->setValue(2.5);
        modal->findChild<QDoubleSpinBox*>("dbxHVRatio")->setValue(0.3);
        qobject_cast<QDialog*>(modal)->accept();
    }));
    // Copied before the change, since the comparison below needs the ratio and the material id as
    // they were.
    const ProcessData before = dialog.getProcessList().front();
    double seen = 0;
    // The handler notes the thickness before it changes it. A value of 2.5 shows that the dialog
    // was filled from the step; the ratio is not touched and must come back as it was.
    ASSERT_TRUE(modify(dialog, 0, [&seen](QWidget* modal) {
        auto* thickness = modal->findChild<QDoubleSpinBox*>("dbxFilmThickness");
        seen = thickness->value();
        thickness->setValue(4);
        qobject_cast<QDialog*>(modal)->accept();
    }));
    EXPECT_EQ(seen, 2.5);
    const ProcessData& after = dialog.getProcessList().front();
    EXPECT_EQ(after.getProcessParameter("Film Thickness"), QVariant(4.0));
    EXPECT_EQ(after.getProcessParameter("Horizontal to Vertical Ratio"),
              before.getProcessParameter("Horizontal to Vertical Ratio"));
    EXPECT_EQ(after.getProcessParameter("Material_Id"), before.getProcessParameter("Material_Id"));
    auto* tree = dialog.findChild<QTreeWidget*>("treeWidget");
    bool shown = false;
    // Column 2 of a parameter row holds the name and column 3 the value as text, where 4.0 appears
    // as "4". The row is searched for by name, so its position among the children does not matter.
    for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
        shown = shown || (tree->topLevelItem(0)->child(i)->text(2) == "Film Thickness" &&
                          tree->topLevelItem(0)->child(i)->text(3) == "4");
    EXPECT_TRUE(shown);

    // A key the step lacks is added hidden; the shown keys do not follow a
    // changed mode (time mode stays shown after switching to thickness).
    ProcessData oxidation(15);
    // The third argument is the visibility. The step starts in time mode with a shown time of 2
    // and has no thickness key at all, which makes the dialog add that key on accepting.
    oxidation.setProcessParameter("OxidationTimeSet", true, false);
    oxidation.setProcessParameter("Oxidation Time", 2.0, true);
    ASSERT_TRUE(dialog.appendStep(oxidation));
    ASSERT_TRUE(modify(dialog, 1, [](QWidget* modal) {
        EXPECT_EQ(modal->findChild<QDoubleSpinBox*>("sbxOxidationTime")->value(), 2.0);
        // Choosing thickness mode has to turn both flags round, OxidationTimeSet to false and
        // OxidationThicknessSet to true, because a step stores the two separately.
        modal->findChild<QRadioButton*>("radOxideThickness")->setChecked(true);
        qobject_cast<QDialog*>(modal)->accept();
    }));
    const ProcessData& changed = dialog.getProcessList().back();
    // The id given when the step was built here lasts through appendStep() and through the modify.
    EXPECT_EQ(changed.getId(), oxidation.getId());
    EXPECT_EQ(changed.getProcessParameter("OxidationTimeSet"), QVariant(false));
    EXPECT_EQ(changed.getProcessParameter("OxidationThicknessSet"), QVariant(true));
    // The time was shown before and stays shown although it no longer applies, while the
    // thickness, new to the step, is hidden. Visibility is settled when a key is first written,
    // not by the mode.
    EXPECT_TRUE(changed.getParameterVisibility("Oxidation Time"));
    EXPECT_FALSE(changed.getParameterVisibility("Oxidation Thickness"));
}

TEST_F(BatchStepsTest, DoubleClickOnAParameterRowModifiesItsStep)
{
    RunProcessesDialog dialog(window, boost::shared_ptr<Model::Automaton::TotalVolume>(), context);
    dialog.show();
    // Three etch steps with depths 1, 2 and 3, so that the depth seen in a dialog tells which step
    // it belongs to.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(add(dialog, 1, [i](QWidget* modal) {
            modal->findChild<QDoubleSpinBox*>("dbxEtchDepth")->setValue(i + 1);
            qobject_cast<QDialog*>(modal)->accept();
        }));
    auto* tree = dialog.findChild<QTreeWidget*>("treeWidget");
    // The child row of the third step, not the step's own row: the window has to go up to the
    // parent to find the step to modify.
    QTreeWidgetItem* depthRow = tree->topLevelItem(2)->child(0);
    ASSERT_NE(depthRow, nullptr);
    ASSERT_EQ(depthRow->text(2), "Depth");
    double seen = 0;
    // Set up by hand, because modify() would select the step and press the button, and this test
    // comes in through the double click.
    ModalAnswer modal([&seen](QWidget* options) {
        auto* depth = options->findChild<QDoubleSpinBox*>("dbxEtchDepth");
        seen = depth->value();
        depth->setValue(7);
        qobject_cast<QDialog*>(options)->accept();
    });
    // The slot is called directly, with the column of the value, and returns after the options
    // dialog has been closed.
    dialog.on_treeWidget_itemDoubleClicked(depthRow, 3);
    ASSERT_TRUE(modal.handled());
    EXPECT_EQ(seen, 3.0);
    const std::list<ProcessData>& steps = dialog.getProcessList();
    // Only the third step may change, so the depths go from 1, 2, 3 to 1, 2, 7. Had the row been
    // taken for another step, one of the first two would differ.
    EXPECT_EQ(steps.front().getProcessParameter("Depth"), QVariant(1.0));
    EXPECT_EQ(std::next(steps.begin())->getProcessParameter("Depth"), QVariant(2.0));
    EXPECT_EQ(steps.back().getProcessParameter("Depth"), QVariant(7.0));
}

// Loading in the window: an old list tells of its update in one warning
// box; a damaged list says why on the console and leaves the list alone.
TEST_F(BatchStepsTest, LoadingTellsWhatHappened)
{
    const QString oldFile = folder.filePath("old.plst");
    const QString damagedFile = folder.filePath("damaged.plst");
    {
        // The files live in this block so that their destructors close them, which writes out
        // buffered data, before the window reads them.
        QFile old(oldFile);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old form has no version on the root element and names the parameter "MaterialId".
        // The step carries only the id 1; its material name "Si" is expected only after loading.
        old.write("<Process-List><Materials><Material version=\"1\" name=\"Si\" "
                  "material-id=\"1\" color=\"#FF808080\"/></Materials>"
                  "<Process-Data process-type=\"4\"><Parameter parameter-name=\"MaterialId\" "
                  "parameter-type=\"uint\" parameter-data=\"1\"/><Parameter "
                  "parameter-name=\"Thickness\" parameter-type=\"double\" "
                  "parameter-data=\"2\"/></Process-Data></Process-List>");
        QFile damaged(damagedFile);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        // The text breaks off inside the Process-Data element. The root has a version here, so the
        // list fails for being incomplete and not for being old.
        damaged.write("<Process-List version=\"1\"><Materials/><Process-Data process-type=\"4\">");
    }
    RunProcessesDialog dialog(window, boost::shared_ptr<Model::Automaton::TotalVolume>(), context);
    dialog.show();
    int boxes = 0;
    // Counts the boxes it answers, which shows that the user is told once about the update.
    ModalAnswer box([&boxes](QWidget* modal) {
        auto* message = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(message, nullptr);
        ++boxes;
        EXPECT_EQ(message->windowTitle(), "Updated List");
        EXPECT_EQ(message->text(), "The process list you loaded is in an old format. It has been "
                                   "updated automatically. We recommend you save this updated "
                                   "version.");
        message->button(QMessageBox::Ok)->click();
    });
    // Returns only after the box has been closed, so the answer above must already be waiting. An
    // updated list still counts as loaded, hence true.
    ASSERT_TRUE(dialog.loadList(oldFile));
    EXPECT_TRUE(box.handled());
    EXPECT_EQ(boxes, 1);
    ASSERT_EQ(dialog.getProcessList().size(), 1u);
    EXPECT_EQ(dialog.getProcessList().front().getProcessParameter("Material"),
              QVariant(QString("Si")));
    EXPECT_EQ(dialog.windowTitle(), "Batch Run " + oldFile);

    // Drops what the first load may have written, so that the single line expected below can only
    // come from the damaged file.
    console->lines.clear();
    EXPECT_FALSE(dialog.loadList(damagedFile));
    ASSERT_EQ(console->lines.size(), 1u);
    // With a start position of 0, rfind() can match only at the beginning, so this tests for the
    // prefix. The reason after it is left open and printed if the check fails.
    EXPECT_EQ(console->lines.front().rfind("The process list is damaged: ", 0), 0u)
        << console->lines.front();
    // The step and the title of the first list are still there, so a failed load must not empty
    // the list before the new one has been read completely.
    EXPECT_EQ(dialog.getProcessList().size(), 1u);
    EXPECT_EQ(dialog.windowTitle(), "Batch Run " + oldFile);
}

TEST_F(BatchStepsTest, ReactiveIonEtchingNamesItsDirections)
{
    struct Case
    {
        bool top, bottom;
        int value;
        const char* text;
    };
    // The value adds 1 for the top and 2 for the bottom, so both together give 3. With neither box
    // ticked the step is still added, with the value 0 and an empty text.
    const Case cases[] = {{true, true, 3, "Bottom and Top"},
                          {true, false, 1, "Top"},
                          {false, true, 2, "Bottom"},
                          {false, false, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RunProcessesDialog dialog(window, boost::shared_ptr<Model::Automaton::TotalVolume>(),
                                  context);
        ASSERT_TRUE(add(dialog, 13, [&c](QWidget* modal) {
            // Both boxes are set in every case, so the result does not depend on how the dialog
            // ticks them by default.
            modal->findChild<QCheckBox*>("chkEtchFromTop")->setChecked(c.top);
            modal->findChild<QCheckBox*>("chkEtchFromBottom")->setChecked(c.bottom);
            qobject_cast<QDialog*>(modal)->accept();
        }));
        const ProcessData& step = dialog.getProcessList().front();
        EXPECT_EQ(step.getProcessParameter("EtchDirectionValue"), QVariant(c.value));
        EXPECT_EQ(step.getProcessParameter("Etch Direction"), QVariant(QString(c.text)));
    }
}

// A 3 x 2 mask image whose pixel (0, 0), top left, is red: bit
// x * height + (height - 1 - y) = 0 * 2 + 1 = 1 is set, the other five not.
TEST_F(BatchStepsTest, PhotolithographyPreviewsAndKeptMasks)
{
    const QString image = folder.filePath("mask.png");
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    ASSERT_TRUE(picture.save(image));
    // One entry per pixel, column after column, with the bottom row of the image first. Red counts
    // as set and white as not set.
    const ProcessData::ByteVector expected = {0, 1, 0, 0, 0, 0};

    // makeVolume() gives up its pointer through release(), and from then on the shared pointer
    // owns the volume. The batch window and the test share it, so the test can see previews that
    // the dialog puts on.
    boost::shared_ptr<Model::Automaton::TotalVolume> volume(
        TestSupport::makeVolume(4, 4, 4, [](unsigned, unsigned, unsigned) {
            return 1u;
        }).release());
    RunProcessesDialog dialog(window, volume, context);
    dialog.show();
    // Reads the size of the mask now on the volume; 0 by 0 means that no preview is shown.
    const auto topSize = [&volume] {
        int width = 0, height = 0;
        volume->getTopMaskSize(width, height);
        return std::make_pair(width, height);
    };

    // Applying shows the mask on the volume while the dialog is open;
    // accepting takes the preview off.
    std::pair<int, int> whileOpen;
    ASSERT_TRUE(add(dialog, 0, [&](QWidget* modal) {
        modal->findChild<QLineEdit*>("lieTopMask")->setText(image);
        // Setting the text alone loads nothing the test relies on; the button makes the dialog
        // read the image and put it on the volume.
        modal->findChild<QPushButton*>("btnApplyTopMask")->click();
        // Measured inside the handler, since the preview is gone again once add() returns.
        whileOpen = topSize();
        qobject_cast<QDialog*>(modal)->accept();
    }));
    EXPECT_EQ(whileOpen, std::make_pair(3, 2));
    EXPECT_EQ(topSize(), std::make_pair(0, 0));
    const ProcessData added = dialog.getProcessList().front();
    EXPECT_EQ(added.getProcessParameter("Top Mask").value<ProcessData::ByteVector>(), expected);
    EXPECT_EQ(added.getProcessParameter("Top Mask Width"), QVariant(3u));
    EXPECT_EQ(added.getProcessParameter("Top Mask Height"), QVariant(2u));
    EXPECT_EQ(added.getProcessParameter("Top Mask File"), QVariant(image));

    // Modifying shows the stored mask again from its file; cancelling
    // leaves the preview on.
    ASSERT_TRUE(modify(dialog, 0, answer(false)));
    // The stored step is not changed by the cancel. The 3 by 2 mask can only have been put on
    // while the dialog was open, as the volume had none before.
    EXPECT_EQ(topSize(), std::make_pair(3, 2));

    // The image is gone: the dialog warns, and accepting keeps the stored
    // mask rather than emptying it.
    ASSERT_TRUE(QFile::remove(image));
    // Declared outside the warning handler so that the second answer outlives it and is still
    // there when the options dialog opens.
    std::unique_ptr<ModalAnswer> options;
    bool warned = false;
    // Two dialogs follow each other here, first the warning and then the options dialog. The
    // second answer is set up while the warning is open and before its Ok is clicked. Set up
    // earlier, it could be given to the warning instead.
    ModalAnswer warning([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        warned = box->text().startsWith("Top Mask file not found!");
        options.reset(new ModalAnswer(answer(true)));
        box->button(QMessageBox::Ok)->click();
    });
    // Does by hand what modify() does, because that helper takes one handler and this click brings
    // up two dialogs.
    auto* tree = dialog.findChild<QTreeWidget*>("treeWidget");
    tree->setCurrentItem(tree->topLevelItem(0));
    button(&dialog, "btnModify")->click();
    EXPECT_TRUE(warning.handled());
    EXPECT_TRUE(warned);
    ASSERT_TRUE(options && options->handled());
    const ProcessData& kept = dialog.getProcessList().front();
    // Bits, width, height and file name have to stay together: six bits mean something only with 3
    // by 2. The file name is kept although the file is gone.
    EXPECT_EQ(kept.getProcessParameter("Top Mask").value<ProcessData::ByteVector>(), expected);
    EXPECT_EQ(kept.getProcessParameter("Top Mask Width"), QVariant(3u));
    EXPECT_EQ(kept.getProcessParameter("Top Mask Height"), QVariant(2u));
    EXPECT_EQ(kept.getProcessParameter("Top Mask File"), QVariant(image));
    // Accepting takes the preview off, in contrast to the cancel above, which left it on.
    EXPECT_EQ(topSize(), std::make_pair(0, 0));
}

// Every step type, added through its dialog, given values other than the
// dialog's defaults and accepted unchanged through Modify, is written byte
// for byte as tests/data/every-step.plst holds (see tests/data/README.md for
// how that file was made). The temporary folder stands as @FOLDER@ there.
TEST_F(BatchStepsTest, EveryStepTypeIsWrittenAsTheRecordedList)
{
    const QString image = folder.filePath("shot.png");
    const QString mask = folder.filePath("mask.png");
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    // This pixel has the index 2 * 2 + (2 - 1 - 1) = 4. Together with the red one at index 1 the
    // picture is not symmetric, so swapped axes would change the recorded mask.
    picture.setPixel(2, 1, qRgb(0, 0, 0));
    ASSERT_TRUE(picture.save(mask));

    // Values to lay over what the dialog wrote when the step was added. Keys that are not named
    // keep the dialog's default, so an empty map, as for type 10, changes nothing.
    struct Values
    {
        int type;
        std::map<QString, QVariant> values;
    };
    // The suffixes matter, since they decide the type inside the variant: 4u is an unsigned int,
    // 2.5f a float and 1.75 a double, as stepCases() lists for these keys. Types 11 and 15 come
    // twice, once for each mode: box and sphere, thickness and time. The order is that of the
    // recorded file, so a new entry changes the file as well.
    const Values steps[] = {
        {0, {{"Material_Id", 2u}}},
        {1, {{"Depth", 3.25}}},
        {2, {{"Thickness", 4u}, {"Material_Id", 3u}}},
        {3, {{"Depth", 2u}, {"Material_Id", 2u}}},
        {4, {{"Thickness", 1.75}, {"Material_Id", 4u}}},
        {5, {{"Depth", 2.5}, {"Material_Id", 2u}}},
        {6, {{"Maximum Height", 30u}, {"Minimum Height", 5u}}},
        {7,
         {{"Film Thickness", 1.5}, {"Conducting Material_Id", 3u}, {"Deposited Material_Id", 5u}}},
        {8, {{"Doping Depth", 2.5f}, {"Doped Material_Id", 2u}}},
        {9, {{"Material_Id", 3u}, {"Maximum Height", 12u}}},
        {10, {}},
        {11,
         {{"Material_Id", 2u},
          {"Lower Left Front Corner", QVariant::fromValue(Util::Vector3D(1.5, -2.0, 0.25))},
          {"Volume Size X", 12u},
          {"Volume Size Y", 14u},
          {"Volume Size Z", 16u},
          {"SphericalSubstrate", false},
          {"Substrate Size X", 10u},
          {"Substrate Size Y", 9u},
          {"Substrate Size Z", 8u},
          {"Substrate Delta X", 1u},
          {"Substrate Delta Y", 2u},
          {"Substrate Delta Z", 3u}}},
        {11,
         {{"Material_Id", 3u},
          {"Volume Size X", 20u},
          {"Volume Size Y", 21u},
          {"Volume Size Z", 22u},
          {"SphericalSubstrate", true},
          {"Substrate Center X", 7u},
          {"Substrate Center Y", 8u},
          {"Substrate Center Z", 9u},
          {"Substrate Radius", 6u}}},
        {12,
         {{"Thickness", 2.25},
          {"Material_Id", 4u},
          {"DepositOn", 3},
          {"Horizontal to Vertical Ratio", 0.4}}},
        {13, {{"Material_Id", 2u}, {"Etch Depth", 6u}, {"EtchDirectionValue", 2}}},
        {14,
         {{"Annealing Distance", 1.5f},
          {"Implantation Depth", 3.5f},
          {"Vertical Spread", 0.75f},
          {"Doped Material_Id", 2u}}},
        {15, {{"Micron Conversion", 0.5}, {"Oxidation Thickness", 2.5}}},
        {15,
         {{"Micron Conversion", 0.25},
          {"OxidationTimeSet", true},
          {"OxidationThicknessSet", false},
          {"Oxidation Pressure", 2.0},
          {"Oxidation Temperature", 1100.0},
          {"Oxidation Time", 3.5}}},
        {16, {{"Film Thickness", 2.75}, {"Material_Id", 5u}}},
        {17, {{"Film Thickness", 3.5}, {"Horizontal to Vertical Ratio", 0.3}, {"Material_Id", 3u}}},
        {18, {{"Etch Depth", 1.25}, {"Horizontal to Vertical Ratio", 0.6}, {"Material_Id", 2u}}},
        {19,
         {{"Diffusion Coefficient", 2.5},
          {"Cell Size", 0.5},
          {"Time Step Duration", 0.25},
          {"Surface Concentration", 3.5},
          {"Material_Id", 2u},
          {"Doping Time", 4.5},
          {"Doping Threshold", 0.125}}},
    };

    // Steps are added in one window, given their values and put into the
    // other, whose list is written.
    RunProcessesDialog adder(window, boost::shared_ptr<Model::Automaton::TotalVolume>(), context);
    // This window receives the finished steps, and its list is the one written. The defaults that
    // the other window collects never reach the file.
    RunProcessesDialog dialog(window, boost::shared_ptr<Model::Automaton::TotalVolume>(), context);
    adder.show();
    dialog.show();
    int row = 0;
    for (const Values& step : steps) {
        SCOPED_TRACE(ProcessData::getProcessTypeName(step.type).toStdString());
        // The photolithography step needs its mask applied in the dialog. All others are accepted
        // as they open, and the image path is used only if a file dialog appears, as for type 10.
        if (step.type == 0) {
            ASSERT_TRUE(add(adder, 0, [&mask](QWidget* modal) {
                modal->findChild<QLineEdit*>("lieTopMask")->setText(mask);
                modal->findChild<QPushButton*>("btnApplyTopMask")->click();
                qobject_cast<QDialog*>(modal)->accept();
            }));
        } else {
            ASSERT_TRUE(add(adder, step.type, answer(true, image)));
        }
        // The values go in as a list file brings them, then through the
        // dialog and back.
        ProcessData given = adder.getProcessList().back();
        // Only numbers, ids, flags and the corner are given here, not the texts that belong to
        // them, such as a material's name. The step goes through Modify afterwards, so that the
        // dialog has its say on them before the list is written.
        for (const auto& value : step.values)
            given.updateProcessParameter(value.first, value.second);
        ASSERT_TRUE(dialog.appendStep(given));
        // appendStep() puts the step at the end, so the running row number is its place in the
        // tree.
        ASSERT_TRUE(modify(dialog, row, answer(true, image)));
        ++row;
    }

    // Written to memory first, because the text has to be changed before it can be compared.
    QBuffer written;
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    Ui::ProcessListArchiver archiver(dialog.getProcessList());
    ASSERT_TRUE(archiver.writeProcessList(&written));
    QByteArray text = written.data();
    // The temporary path is different in each run. Without this replacement the screenshot and
    // mask file names would never match the recorded text.
    text.replace(folder.path().toUtf8(), "@FOLDER@");
    // If this variable names a file, the text is stored there, in the form with the placeholder.
    // That happens before the comparison, so a new recording can be made even when the old one no
    // longer fits. The comparison is carried out either way.
    if (const char* out = std::getenv("FABRISCA_WRITE_RECORDED_LIST")) {
        QFile file(QString::fromLocal8Bit(out));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The macro has to be a string literal, since it is joined with the file name at compile time.
    QFile recorded(QStringLiteral(FABRISCA_TEST_DATA "/every-step.plst"));
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    // The whole text is compared, so the order of steps and parameters, the number format and the
    // white space all count.
    EXPECT_EQ(text.toStdString(), recorded.readAll().toStdString());
}

// Waits for the run started by Run and the progress poll after it.
void runToEnd(RunProcessesDialog& dialog)
{
    // The click returns while the run may still be going on, so its end has to be waited for
    // below.
    dialog.findChild<QPushButton*>("btnRun")->click();
    QElapsedTimer clock;
    clock.start();
    // Both states are watched, as the progress poll can outlast the run. qWait() keeps handling
    // events, which a plain sleep would not, so timers and queued signals get through. The limit
    // of 120000 ms, two minutes, keeps a stuck run from hanging the test.
    while ((dialog.isRunInProgress() || dialog.isPollingProgress()) && clock.elapsed() < 120000)
        QTest::qWait(20);
    // After a timeout one of these fails. A fatal failure here leaves only this helper, so the
    // calling test goes on with its own checks.
    ASSERT_FALSE(dialog.isRunInProgress());
    ASSERT_FALSE(dialog.isPollingProgress());
}

// A run that stops tells on the console at which step and why; a substrate
// that cannot be built says so in the box that tells of the missing volume.
TEST_F(BatchStepsTest, ARunThatStopsSaysWhereAndWhy)
{
    {
        // 2000^3 = 8 * 10^9 cells, more than the 2^32 - 1 a volume counts.
        ProcessData substrate(11);
        // The substrate itself is a thin plate of 2000 x 2000 x 2 cells; it is the volume around
        // it that is too large.
        const std::pair<const char*, QVariant> keys[] = {
            {"Material_Id", 1u},
            {"Lower Left Front Corner", QVariant::fromValue(Util::Vector3D())},
            {"Volume Size X", 2000u},
            {"Volume Size Y", 2000u},
            {"Volume Size Z", 2000u},
            {"SphericalSubstrate", false},
            {"Substrate Size X", 2000u},
            {"Substrate Size Y", 2000u},
            {"Substrate Size Z", 2u},
            {"Substrate Delta X", 0u},
            {"Substrate Delta Y", 0u},
            {"Substrate Delta Z", 0u}};
        for (const auto& key : keys)
            substrate.setProcessParameter(key.first, key.second, true);
        RunProcessesDialog dialog(window, boost::shared_ptr<Model::Automaton::TotalVolume>(),
                                  context);
        dialog.show();
        ASSERT_TRUE(dialog.appendStep(substrate));
        QString text;
        // The box opens during the run, so its answer is set up first. The text is copied out,
        // because the box no longer exists when it is compared.
        ModalAnswer box([&text](QWidget* modal) {
            auto* message = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->windowTitle(), "Missing Cell Volume");
            text = message->text();
            message->button(QMessageBox::Ok)->click();
        });
        console->lines.clear();
        runToEnd(dialog);
        EXPECT_TRUE(box.handled());
        const QString expected = "Batch run stopped at step 1 (Create Substrate): A cell volume "
                                 "of 2000 x 2000 x 2000 cells is too large: a volume holds at "
                                 "most 4294967295 cells.";
        // The user reads the same sentence in the box and on the console, and the console shows it
        // exactly once.
        EXPECT_EQ(text, expected);
        EXPECT_EQ(console->lines, (TestSupport::Log{expected.toStdString()}));
    }

    // A step that has to stop the run, with the one console line expected for it.
    struct Case
    {
        ProcessData failing;
        std::string line;
    };
    ProcessData flat(6); // the planarization dialog's defaults
    flat.setProcessParameter("Maximum Height", 0u, true);
    flat.setProcessParameter("Minimum Height", 0u, true);
    // Type 25 lies outside the types 0 to 19 that stepCases() covers. The planarization step has a
    // known type but equal heights of 0, so it fails on its values instead.
    const Case cases[] = {
        {ProcessData(25), "Batch run stopped at step 2 (Unknown process): its process type 25 is "
                          "unknown."},
        {flat, "Batch run stopped at step 2 (Planarization): the minimum height 0 is not below "
               "the maximum height 0, so no layer would be kept."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Material 1 fills the lower two of four layers, 32 of the 64 cells, so that a
        // planarization carried out by mistake would show in the ids.
        boost::shared_ptr<Model::Automaton::TotalVolume> volume(
            TestSupport::makeVolume(4, 4, 4, [](unsigned, unsigned, unsigned z) {
                return z < 2 ? 1u : 0u;
            }).release());
        // Taken before the window gets the volume, to prove that the stopped run changed no cell.
        const auto before = TestSupport::materialIds(*volume);
        RunProcessesDialog dialog(window, volume, context);
        dialog.show();
        ProcessData shot(10);
        shot.setProcessParameter("Filename", QString(), true);
        // The failing step stands between two that work. That makes it step 2 in the message and
        // leaves a count of 1 processes run: the first was carried out and the third was not
        // started.
        ASSERT_TRUE(dialog.appendStep(shot));
        ASSERT_TRUE(dialog.appendStep(c.failing));
        ASSERT_TRUE(dialog.appendStep(shot));
        console->lines.clear();
        runToEnd(dialog);
        EXPECT_EQ(dialog.getProcessesRun(), 1);
        EXPECT_EQ(console->lines, (TestSupport::Log{c.line}));
        EXPECT_EQ(TestSupport::materialIds(*volume), before);
    }
}

// A list whose photolithography step names a mask file that is gone says
// so when it is loaded; the step keeps the mask bits it holds.
TEST_F(BatchStepsTest, LoadingAListWhoseMaskFileIsGoneSaysSo)
{
    // The file is never created, so its name is all the step has of it.
    const QString gone = folder.filePath("gone.png");
    ProcessData step(0);
    // The top mask has two bits for a size of 2 by 1. The bottom mask is empty with the size 0 by
    // 0 and no file name, and no message is expected for it.
    const std::pair<const char*, QVariant> keys[] = {
        {"Material_Id", 1u},
        {"Top Mask", QVariant::fromValue(ProcessData::ByteVector{1, 0})},
        {"Top Mask File", gone},
        {"Top Mask Height", 1u},
        {"Top Mask Width", 2u},
        {"Bottom Mask", QVariant::fromValue(ProcessData::ByteVector())},
        {"Bottom Mask File", QString()},
        {"Bottom Mask Height", 0u},
        {"Bottom Mask Width", 0u}};
    for (const auto& key : keys)
        step.setProcessParameter(key.first, key.second, true);
    const QString listFile = folder.filePath("masks.plst");
    {
        // Writes the list in the program's current format, so that loading it brings up no box
        // about an old format that would need an answer.
        Ui::ProcessListArchiver writer({step});
        ASSERT_TRUE(writer.writeProcessList(listFile));
    }
    RunProcessesDialog dialog(window, boost::shared_ptr<Model::Automaton::TotalVolume>(), context);
    console->lines.clear();
    // A missing mask file is only reported and does not make the load fail, since the bits
    // themselves are in the list.
    ASSERT_TRUE(dialog.loadList(listFile));
    EXPECT_EQ(console->lines,
              (TestSupport::Log{("Step 1 (Photolithography): the top mask file " + gone +
                                 " no longer exists; the step keeps the mask it holds.")
                                    .toStdString()}));
    ASSERT_EQ(dialog.getProcessList().size(), 1u);
    EXPECT_EQ(dialog.getProcessList()
                  .front()
                  .getProcessParameter("Top Mask")
                  .value<ProcessData::ByteVector>(),
              (ProcessData::ByteVector{1, 0}));
}

// The argument adds 1 for the top and 2 for the bottom. Values outside 1 to 3 give an empty text;
// a null and an empty QString compare equal, so either would pass.
TEST(DepositOnText, NamesTheSides)
{
    EXPECT_EQ(Ui::ProcessStepEditor::depositOnText(1), QString("On Top"));
    EXPECT_EQ(Ui::ProcessStepEditor::depositOnText(2), QString("On Bottom"));
    EXPECT_EQ(Ui::ProcessStepEditor::depositOnText(3), QString("On Top and Bottom"));
    EXPECT_EQ(Ui::ProcessStepEditor::depositOnText(0), QString());
    EXPECT_EQ(Ui::ProcessStepEditor::depositOnText(4), QString());
}

// Adds what is needed to start a batch run from the main window: the command line of the console
// and a volume in the document that can be picked. closeWindow() stands in for the user in the
// batch window and notes what it was opened with, so that the tests can check it after the window
// has closed.
class BatchStartTest : public BatchStepsTest
{
protected:
    void SetUp() override
    {
        BatchStepsTest::SetUp();
        // The base SetUp() can fail and return early, and the presenter used below might then not
        // be usable.
        if (HasFatalFailure())
            return;
        input = presenter->getConsoleWindow()->findChild<QLineEdit*>("linCommand");
        ASSERT_NE(input, nullptr);
        // Half filled, with material 1 in z < 2. reset() takes over the raw pointer that release()
        // gives up.
        volume.reset(TestSupport::makeVolume(4, 4, 4, [](unsigned, unsigned, unsigned z) {
                         return z < 2 ? 1u : 0u;
                     }).release());
        volume->getPainter()->update();
        // The volume has to be in the document before a test picks it, because the pick result
        // names it only by its id.
        context->getDocument()->addObject(volume);
    }

    void type(const QString& line)
    {
        // Sends real key events, so the text passes through the line edit as typed input does. An
        // empty line sends the Return alone.
        QTest::keyClicks(input, line);
        QTest::keyClick(input, Qt::Key_Return);
    }

    // Closes the batch window, noting the volume it was opened with.
    ModalAnswer::Handler closeWindow()
    {
        // Captures the fixture, whose members keep the result after the window is gone. The window
        // is closed from inside the handler, or the modal call would not return to the test.
        return [this](QWidget* modal) {
            auto* batch = qobject_cast<RunProcessesDialog*>(modal);
            ASSERT_NE(batch, nullptr);
            ++opened;
            openedWith = batch->getCellVolume();
            // A preview as the photolithography dialog leaves one.
            if (batch->getCellVolume())
                batch->getCellVolume()->setTopMask({true}, 1, 1);
            button(batch, "btnClose")->click();
        };
    }

    // Belongs to the console window; the fixture only borrows it.
    QLineEdit* input = nullptr;
    boost::shared_ptr<Model::Automaton::TotalVolume> volume;
    // Needed beside openedWith, which is empty both when no window was opened and when one was
    // opened without a volume.
    int opened = 0;
    boost::shared_ptr<Model::Automaton::TotalVolume> openedWith;
};

const std::string prompt = "Select volumes: Select a cell volume and press Enter/Return. To start "
                           "without a cell volume type N and press Enter/Return.";

TEST_F(BatchStartTest, TypingNStartsWithoutVolumeAndLeavesSelectionMode)
{
    // Nothing is selected, so the action only writes the prompt, turns selection mode on and
    // returns. The window opens later, out of the handling of a typed line.
    window->findChild<QAction*>("actionBatch_Run")->trigger();
    ASSERT_EQ(console->lines, (TestSupport::Log{prompt}));
    EXPECT_TRUE(presenter->getSelectionManager()->getSelectionMode());

    // Another word repeats the prompt; any word starting with n or N starts.
    type("x");
    EXPECT_EQ(console->lines, (TestSupport::Log{prompt, prompt}));
    EXPECT_EQ(opened, 0);
    // Set up only now, because the line before must not open a window, and before the next one,
    // because its Return does.
    ModalAnswer modal(closeWindow());
    type("No volume");
    EXPECT_TRUE(modal.handled());
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(openedWith);
    EXPECT_FALSE(presenter->getSelectionManager()->getSelectionMode());
    // The operation lets go of the context when it is done, and starting a batch leaves nothing to
    // undo.
    EXPECT_FALSE(context->currentOperation);
    EXPECT_EQ(context->getOperationHistory()->getUndoName(), "");
}

TEST_F(BatchStartTest, ASelectedVolumeStartsAtOnceAndPreviewsAreCleared)
{
    presenter->setSelectionMode(true);
    // The last entry carries the id of the volume, which is how the selection manager finds the
    // picked object.
    const std::uint32_t hit[4] = {1, 0, 0, std::uint32_t(volume->getId())};
    presenter->getSelectionManager()->applyPickResult(1, hit, 4);
    // With a volume already selected, trigger() itself opens the window, so the answer has to be
    // waiting before it.
    ModalAnswer modal(closeWindow());
    window->findChild<QAction*>("actionBatch_Run")->trigger();
    EXPECT_TRUE(modal.handled());
    EXPECT_EQ(console->lines, (TestSupport::Log{"Select volumes: Cell volume selected."}));
    EXPECT_EQ(openedWith, volume);
    EXPECT_FALSE(presenter->getSelectionManager()->getSelectionMode());
    // The selection is used up by the start, so a later operation does not find the volume still
    // selected.
    EXPECT_TRUE(context->getInteractionState()->getSelectedObjects().empty());
    // The preview put on while the window was open is cleared.
    EXPECT_EQ(volume->getTopMask(), std::vector<bool>{false});
    EXPECT_EQ(context->getOperationHistory()->getUndoName(), "");
}

TEST_F(BatchStartTest, PickingAfterThePromptStartsWithThatVolume)
{
    window->findChild<QAction*>("actionBatch_Run")->trigger();
    ASSERT_EQ(console->lines, (TestSupport::Log{prompt}));
    // The same pick as in the test before, but made while the operation is waiting for input.
    // Picking alone starts nothing; the Return that follows does.
    const std::uint32_t hit[4] = {1, 0, 0, std::uint32_t(volume->getId())};
    presenter->getSelectionManager()->applyPickResult(1, hit, 4);
    ModalAnswer modal(closeWindow());
    type("");
    EXPECT_TRUE(modal.handled());
    EXPECT_EQ(openedWith, volume);
    EXPECT_EQ(console->lines.back(), "Select volumes: Cell volume selected.");
}

// A user builds a two-step list in the window (a substrate, then a film),
// saves it, opens it again from the File menu in a new window and runs it.
TEST_F(BatchStepsTest, ListBuiltSavedOpenedAndRun)
{
    const QString listFile = folder.filePath("film.plst");
    // Filled in by the film dialog's handler, since the test takes whichever material the dialog
    // offers first.
    unsigned filmMaterial = 0;
    {
        RunProcessesDialog dialog(window, boost::shared_ptr<Model::Automaton::TotalVolume>(),
                                  context);
        dialog.show();
        // A 6 x 6 x 10 volume with silicon in z < 4.
        ASSERT_TRUE(add(dialog, 11, [](QWidget* modal) {
            // The substrate covers the full 6 by 6 base and starts at the origin, so every column
            // of the volume looks the same and one rule in z describes all cells.
            modal->findChild<QSpinBox*>("sbxTotalWidth")->setValue(6);
            modal->findChild<QSpinBox*>("sbxTotalLength")->setValue(6);
            modal->findChild<QSpinBox*>("sbxTotalHeight")->setValue(10);
            modal->findChild<QSpinBox*>("sbxSubsWidth")->setValue(6);
            modal->findChild<QSpinBox*>("sbxSubsLength")->setValue(6);
            modal->findChild<QSpinBox*>("sbxSubsHeight")->setValue(4);
            modal->findChild<QSpinBox*>("sbxSubsX")->setValue(0);
            modal->findChild<QSpinBox*>("sbxSubsY")->setValue(0);
            modal->findChild<QSpinBox*>("sbxSubsZ")->setValue(0);
            auto* films = modal->findChild<QComboBox*>("cbxFilm");
            // Chosen by name, as the check at the end expects the id 1 in the substrate's cells.
            films->setCurrentIndex(films->findText("Si"));
            // Clicks the Ok button instead of calling accept(), so that what the dialog does on
            // the click is tested as well.
            QTest::mouseClick(
                modal->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
                Qt::LeftButton);
        }));
        // A film of thickness 3.
        ASSERT_TRUE(add(dialog, 16, [&filmMaterial](QWidget* modal) {
            modal->findChild<QDoubleSpinBox*>("dblFilmThickness")->setValue(3);
            filmMaterial = modal->findChild<QComboBox*>("cbxFilm")->currentData().toUInt();
            QTest::mouseClick(
                modal->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
                Qt::LeftButton);
        }));
        // The check at the end uses 0 for empty cells, so a film with the id 0 could not be told
        // from no film.
        ASSERT_NE(filmMaterial, 0u);
        ASSERT_EQ(dialog.findChild<QTreeWidget*>("treeWidget")->topLevelItemCount(), 2);
        ModalAnswer save(answer(true, listFile));
        button(&dialog, "btnSaveListAs")->click();
        ASSERT_TRUE(save.handled());
        EXPECT_EQ(dialog.windowTitle(), "Batch Run " + listFile);
        button(&dialog, "btnClose")->click();
    }

    // The document may already hold objects, so the test counts how many are added instead of
    // expecting a fixed number.
    const std::size_t objectsBefore = context->getDocument()->getObjects().size();
    bool ran = false;
    // Two modal dialogs follow from one menu action. The first handler fills in the file dialog
    // and then sets up the answer for the batch window that comes next. The captured locals stay
    // alive, because trigger() returns only after both have closed.
    ModalAnswer open([&](QWidget* modal) {
        chooseFile(modal, listFile);
        // The batch window then opens with the list.
        new ModalAnswer([&](QWidget* batchWidget) {
            auto* batch = qobject_cast<RunProcessesDialog*>(batchWidget);
            ASSERT_NE(batch, nullptr);
            EXPECT_EQ(batch->windowTitle(), "Batch Run " + listFile);
            ASSERT_EQ(batch->getProcessList().size(), 2u);
            button(batch, "btnRun")->click();
            // Until the progress poll after the run has seen its end.
            QElapsedTimer clock;
            clock.start();
            // Waits in the same way as runToEnd(), with events handled and a limit of two minutes,
            // but inside the handler, as the window has to stay open until the run has ended.
            while ((batch->isRunInProgress() || batch->isPollingProgress()) &&
                   clock.elapsed() < 120000)
                QTest::qWait(20);
            EXPECT_EQ(batch->getProcessesRun(), 2);
            // Set only after the run, so the assertion after the trigger also notices a handler
            // that stopped at an earlier check.
            ran = true;
            button(batch, "btnClose")->click();
        });
    });
    window->findChild<QAction*>("actionOpen_Process_List")->trigger();
    ASSERT_TRUE(open.handled());
    ASSERT_TRUE(ran);

    // The substrate is a new object of the document; flat silicon in z < 4
    // under a film of thickness 3 has the film in z = 4, 5 and 6.
    const auto objects = context->getDocument()->getObjects();
    // Exactly one more: the substrate step creates an object, and the film step works on that
    // volume without adding another.
    ASSERT_EQ(objects.size(), objectsBefore + 1);
    // The cast gives an empty pointer if the last object is not a volume, which the next line
    // catches before it is used.
    auto built = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(objects.back());
    ASSERT_TRUE(built);
    ASSERT_EQ(built->getSizeX(), 6u);
    ASSERT_EQ(built->getSizeZ(), 10u);
    const std::vector<unsigned> ids = TestSupport::materialIds(*built);
    for (unsigned x = 0; x < 6; ++x)
        for (unsigned y = 0; y < 6; ++y)
            for (unsigned z = 0; z < 10; ++z) {
                // From bottom to top: z = 3 is still silicon, z = 4 to 6 is film, and z = 7 is
                // empty. With 6 x 6 x 10 cells all 360 are checked, and the first wrong one ends
                // the test and prints its position.
                const unsigned expected = z < 4 ? 1u : z < 7 ? filmMaterial : 0u;
                ASSERT_EQ(ids[built->index(x, y, z)], expected) << x << ", " << y << ", " << z;
            }
}

} // namespace
