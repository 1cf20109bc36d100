/*
 * Drives the dialog that assigns materials to processes, first on its own and then through the
 * main window's menu. The helpers find widgets by object name, act on them with simulated mouse
 * clicks, and read back both the shown lists and the id lists the dialog holds. The dialog edits
 * its own copy of the processes, so the tests compare that copy with the shared catalogue and, for
 * the menu tests, with the saved XML file. Because the catalogues are shared by all tests, the
 * fixtures load the defaults before each test and put the default processes back after it.
 */
#include "Model/Materials/materialfactory.h"
#include "Model/Process/processfactory.h"
#include "UI/editcompatiblematerialsdialog.h"
#include "UI/mainwindowfixture.h"
#include "UI/modalhelper.h"
#include "support/testfiles.h"
#include "support/testhome.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <list>
#include <set>
#include <vector>

namespace {

using Model::Process::Process;
using Model::Process::ProcessFactory;
using TestSupport::ModalAnswer;

// The factory is a shared instance, so a process added through it stays there for later tests
// until the defaults are loaded again.
boost::shared_ptr<ProcessFactory> processes()
{
    return ProcessFactory::getInstance();
}

// Rows come back in the order shown, so comparing the result with a list also checks the sorting.
QStringList texts(const QListWidget* list)
{
    QStringList result;
    for (int row = 0; row < list->count(); ++row)
        result << list->item(row)->text();
    return result;
}

// Drops order and duplicates, for comparisons where only the membership matters.
std::set<QString> asSet(const QStringList& list)
{
    return std::set<QString>(list.begin(), list.end());
}

class CompatibleMaterialsTest : public testing::Test
{
protected:
    // Loading the defaults here makes the fixed ids and names in the tests hold, whatever an
    // earlier test left in the factories.
    CompatibleMaterialsTest()
    {
        Model::Materials::MaterialFactory::getInstance()->loadDefaultMaterials();
        processes()->loadDefaultProcesses();
    }
    // Takes back processes a test has added or replaced, such as the "Film Etching" entry with the
    // unknown id.
    ~CompatibleMaterialsTest() override { processes()->loadDefaultProcesses(); }

    // ASSERT macros need a function returning void, so a missing widget is recorded with EXPECT,
    // under its name, and null is returned.
    template <typename Widget> static Widget* child(QWidget* dialog, const char* name)
    {
        Widget* found = dialog->findChild<Widget*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QListWidget* available(QWidget* dialog)
    {
        return child<QListWidget>(dialog, "listAvailableMaterials");
    }
    static QListWidget* compatible(QWidget* dialog)
    {
        return child<QListWidget>(dialog, "listCompatibleMaterials");
    }

    // Ctrl-clicks the items with these names, as a user adds to a selection.
    static void select(QListWidget* list, const QStringList& names)
    {
        // Ctrl toggles an item, so naming one that is already selected would deselect it.
        // Scrolling comes first because the click goes to a position in the viewport, and a row
        // outside the visible part could not be hit. Of several equal names, the first match is
        // clicked.
        for (const QString& name : names) {
            const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
            ASSERT_FALSE(found.isEmpty()) << name.toStdString();
            list->scrollToItem(found[0]);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              list->visualItemRect(found[0]).center());
        }
    }
    static void click(QWidget* dialog, const char* button)
    {
        QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
    }

    // Reads the dialog's working copy, not the catalogue. An unknown process id gives an empty
    // list, which looks the same as a process without materials.
    static std::list<int> idsOf(Ui::EditCompatibleMaterialsDialog& dialog, int processId)
    {
        for (const Process& process : dialog.getProcesses())
            if (process.getId() == processId)
                return process.getCompatibleMaterialIds();
        return {};
    }

    // Both lists shown in ascending order of their names.
    static void expectSorted(const QListWidget* list)
    {
        // Starts at row 1 and compares each row with the one before, so lists with no or one entry
        // pass. Equal neighbours pass too, as a material can be listed twice.
        for (int row = 1; row < list->count(); ++row)
            EXPECT_LE(
                QString::localeAwareCompare(list->item(row - 1)->text(), list->item(row)->text()),
                0)
                << list->objectName().toStdString() << " row " << row;
    }
};

TEST_F(CompatibleMaterialsTest, OpensOnTheFirstProcessWithBothListsSorted)
{
    Ui::EditCompatibleMaterialsDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Edit Compatible Materials");
    EXPECT_EQ(dialog.size(), QSize(668, 405));
    EXPECT_EQ(child<QLabel>(&dialog, "lblProcess")->text(), "Process");
    EXPECT_EQ(child<QLabel>(&dialog, "label")->text(), "Available Materials");
    EXPECT_EQ(child<QLabel>(&dialog, "label_2")->text(), "Compatible Materials");
    EXPECT_EQ(child<QPushButton>(&dialog, "btnInsert")->text(), ">>");
    EXPECT_EQ(child<QPushButton>(&dialog, "btnRemove")->text(), "<<");
    EXPECT_EQ(child<QPushButton>(&dialog, "btnInsert")->geometry(), QRect(300, 230, 75, 23));
    EXPECT_EQ(available(&dialog)->geometry(), QRect(20, 100, 261, 231));
    EXPECT_EQ(compatible(&dialog)->geometry(), QRect(390, 100, 261, 231));

    QComboBox* combo = child<QComboBox>(&dialog, "cbxProcess");
    // The combo box must follow the catalogue's order and carry each process id as item data. The
    // other tests rely on this when they pick index 4 to reach process 5.
    const std::vector<Process> catalogue = processes()->getProcesses();
    ASSERT_EQ(combo->count(), 18);
    for (int i = 0; i < combo->count(); ++i) {
        EXPECT_EQ(combo->itemText(i), catalogue[i].getName());
        EXPECT_EQ(combo->itemData(i).toUInt(), unsigned(catalogue[i].getId()));
    }
    EXPECT_EQ(combo->currentIndex(), 0);

    // Process 1, "Si Wet Etching", lists silicon only.
    EXPECT_EQ(texts(compatible(&dialog)), QStringList{"Si"});
    // The material id travels with the item as user data, so a row can be traced to its material
    // wherever sorting puts it.
    EXPECT_EQ(compatible(&dialog)->item(0)->data(Qt::UserRole).toUInt(), 1u);
    // Together with "Si" these 14 names make up the 15 default materials: each one stands in
    // exactly one of the two lists.
    const QStringList others = {
        "Thermal Si02", "Al (bulk)",        "Cu (bulk)",        "Cr (bulk)",     "Ni (bulk)",
        "Pt (bulk)",    "Au (bulk)",        "Ti (bulk)",        "Photoresist +", "Photoresist -",
        "PDMS",         "N-doped Si (100)", "P-doped Si (100)", "Poly-Si"};
    // Compared as sets because the order depends on the locale's collation; expectSorted checks
    // the order separately below.
    EXPECT_EQ(asSet(texts(available(&dialog))), asSet(others));
    EXPECT_EQ(available(&dialog)->findItems("PDMS", Qt::MatchExactly)[0]->data(Qt::UserRole),
              QVariant(13u));
    for (QListWidget* list : {available(&dialog), compatible(&dialog)}) {
        SCOPED_TRACE(list->objectName().toStdString());
        expectSorted(list);
        EXPECT_EQ(list->currentRow(), -1);
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
        EXPECT_TRUE(list->isSelectionRectVisible());
        EXPECT_TRUE(list->isSortingEnabled());
    }

    // Tab goes combo, left list, "<<", ">>", right list, OK and Cancel.
    const QStringList stops = {"cbxProcess", "listAvailableMaterials",  "btnRemove",
                               "btnInsert",  "listCompatibleMaterials", "buttonBox"};
    // Collects the tab order by walking the focus chain, which is a ring, from the combo box until
    // it comes round again. The check stands at the end of the loop because the walk starts on the
    // very widget that ends it.
    QStringList order;
    QWidget* widget = combo;
    do {
        QWidget* named =
            widget->parentWidget() && widget->parentWidget()->objectName() == "buttonBox"
                ? widget->parentWidget()
                : widget;
        // Widgets outside the expected stops are skipped, and repeats in a row are merged: OK and
        // Cancel both count as their parent "buttonBox" and so give one entry.
        if (stops.contains(named->objectName()) &&
            (order.isEmpty() || order.back() != named->objectName()))
            order << named->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != combo);
    EXPECT_EQ(order, stops);
}

TEST_F(CompatibleMaterialsTest, ArrowsMoveTheSelectedMaterialsAcross)
{
    Ui::EditCompatibleMaterialsDialog dialog;
    dialog.show();
    // Clicks on rows need a window that is really on screen. The minute is only an upper limit, as
    // the wait ends once the window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 60000));

    // Au is id 9, PDMS id 13: appended in the order they were selected.
    select(available(&dialog), {"PDMS", "Au (bulk)"});
    click(&dialog, "btnInsert");
    // The shown list is sorted by name while the id list keeps the order of adding: Au, PDMS, Si
    // on screen, but 1, 13, 9 in the process.
    EXPECT_EQ(texts(compatible(&dialog)), (QStringList{"Au (bulk)", "PDMS", "Si"}));
    EXPECT_EQ(available(&dialog)->count(), 12);
    EXPECT_TRUE(available(&dialog)->findItems("PDMS", Qt::MatchExactly).isEmpty());
    EXPECT_EQ(idsOf(dialog, 1), (std::list<int>{1, 13, 9}));
    // A move must leave no selection behind in either list; the Ctrl-clicks below would otherwise
    // add to leftovers.
    EXPECT_TRUE(available(&dialog)->selectedItems().isEmpty());
    EXPECT_TRUE(compatible(&dialog)->selectedItems().isEmpty());

    select(compatible(&dialog), {"Si", "PDMS"});
    click(&dialog, "btnRemove");
    EXPECT_EQ(texts(compatible(&dialog)), QStringList{"Au (bulk)"});
    // The 12 materials left after the first move plus the two returned ones, Si and PDMS, give 14.
    EXPECT_EQ(available(&dialog)->count(), 14);
    expectSorted(available(&dialog));
    EXPECT_EQ(idsOf(dialog, 1), std::list<int>{9});

    // Nothing selected: the buttons change nothing.
    click(&dialog, "btnInsert");
    click(&dialog, "btnRemove");
    EXPECT_EQ(idsOf(dialog, 1), std::list<int>{9});
    EXPECT_EQ(processes()->getProcess(1).getCompatibleMaterialIds(), std::list<int>{1})
        << "the catalogue is untouched";
}

TEST_F(CompatibleMaterialsTest, DoubleAndUnknownIdsAndSwitchingProcesses)
{
    // Process 5 ("Film Etching") lists Al (4) twice and an id no material has.
    processes()->addProcess(Process("Film Etching", 5, {4, 999, 4}));
    // The dialog is created after the process is added, so that it picks up the changed catalogue.
    Ui::EditCompatibleMaterialsDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 60000));
    QComboBox* combo = child<QComboBox>(&dialog, "cbxProcess");

    combo->setCurrentIndex(4);
    // The double id gives two rows. The unknown id has no material whose name could be shown, so
    // it gives none.
    EXPECT_EQ(texts(compatible(&dialog)), (QStringList{"Al (bulk)", "Al (bulk)"}));
    EXPECT_EQ(available(&dialog)->count(), 14) << "999 stands in neither list";

    // One of the two entries selected takes every occurrence away.
    select(compatible(&dialog), {"Al (bulk)"});
    click(&dialog, "btnRemove");
    EXPECT_EQ(compatible(&dialog)->count(), 0);
    // Al comes back as a single row although two were removed: 14 plus 1 is 15. The id 999 stays
    // in the process, since removing touches only the selected material.
    EXPECT_EQ(available(&dialog)->count(), 15);
    EXPECT_EQ(idsOf(dialog, 5), std::list<int>{999});

    // A change to one process stays while another is shown.
    select(available(&dialog), {"Cu (bulk)"});
    click(&dialog, "btnInsert");
    combo->setCurrentIndex(0);
    EXPECT_EQ(texts(compatible(&dialog)), QStringList{"Si"});
    combo->setCurrentIndex(4);
    EXPECT_EQ(texts(compatible(&dialog)), QStringList{"Cu (bulk)"});
    // The 5 at the end is the material id of Cu, not the process id. It is appended behind the
    // hidden 999.
    EXPECT_EQ(idsOf(dialog, 5), (std::list<int>{999, 5}));
}

// Through the Materials menu: OK stores every process and writes the file,
// Cancel changes nothing.
class CompatibleMaterialsMenuTest : public TestSupport::MainWindowFixture
{
protected:
    // An ASSERT that fails in the base SetUp leaves only that function, so the failure is checked
    // before going on with a half-built window.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        Model::Materials::MaterialFactory::getInstance()->loadDefaultMaterials();
        processes()->loadDefaultProcesses();
        processes()->addProcess(Process("Film Etching", 5, {4, 999}));
        // Saving gives the tests a file that already holds the changed process 5. Its bytes are
        // the reference for the Cancel test, and an empty read would make that comparison
        // worthless.
        processes()->saveProcesses();
        file = TestSupport::catalogueFolder() + "/processes.xml";
        savedBytes = TestSupport::readFile(file);
        ASSERT_FALSE(savedBytes.isEmpty());
    }
    void TearDown() override
    {
        processes()->loadDefaultProcesses();
        MainWindowFixture::TearDown();
    }

    // Moves Au over for process 1 and Cu for process 5, then presses button.
    void editAndPress(QDialogButtonBox::StandardButton button)
    {
        // The answer has to be in place before the action is triggered, because the dialog is
        // worked and closed within the trigger call. The lambda's captures stay valid for that
        // time.
        ModalAnswer answer([&](QWidget* dialog) {
            EXPECT_EQ(dialog->parentWidget(), nullptr);
            auto* left = dialog->findChild<QListWidget*>("listAvailableMaterials");
            auto* combo = dialog->findChild<QComboBox*>("cbxProcess");
            ASSERT_TRUE(left && combo);
            // A click without a modifier replaces the selection, so exactly one material moves
            // with each press of the button.
            left->scrollToItem(left->findItems("Au (bulk)", Qt::MatchExactly)[0]);
            QTest::mouseClick(
                left->viewport(), Qt::LeftButton, Qt::NoModifier,
                left->visualItemRect(left->findItems("Au (bulk)", Qt::MatchExactly)[0]).center());
            QTest::mouseClick(dialog->findChild<QPushButton*>("btnInsert"), Qt::LeftButton);
            combo->setCurrentIndex(4);
            left->scrollToItem(left->findItems("Cu (bulk)", Qt::MatchExactly)[0]);
            QTest::mouseClick(
                left->viewport(), Qt::LeftButton, Qt::NoModifier,
                left->visualItemRect(left->findItems("Cu (bulk)", Qt::MatchExactly)[0]).center());
            QTest::mouseClick(dialog->findChild<QPushButton*>("btnInsert"), Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QDialogButtonBox*>("buttonBox")->button(button),
                              Qt::LeftButton);
        });
        window->findChild<QAction*>("actionManage_Compatible_Materials")->trigger();
        // Fails if the menu action never brought up a dialog, in which case none of the checks in
        // the lambda would have run.
        ASSERT_TRUE(answer.handled());
    }

    QString file;
    QByteArray savedBytes;
};

TEST_F(CompatibleMaterialsMenuTest, OkStoresTheListsAndWritesTheFile)
{
    editAndPress(QDialogButtonBox::Ok);
    // Process 1 had {1} and gains Au, id 9; process 5 had {4, 999} and gains Cu, id 5. Both change
    // although only process 5 was shown when OK was pressed.
    EXPECT_EQ(processes()->getProcess(1).getCompatibleMaterialIds(), (std::list<int>{1, 9}));
    EXPECT_EQ(processes()->getProcess(5).getCompatibleMaterialIds(), (std::list<int>{4, 999, 5}))
        << "the unknown id stays";

    // A separate factory reads the file from disk, so the comparison shows what was written and
    // not merely what the shared instance holds in memory.
    ProcessFactory reread(QDir::homePath());
    ASSERT_TRUE(reread.loadProcesses());
    const std::vector<Process> stored = processes()->getProcesses();
    const std::vector<Process> read = reread.getProcesses();
    // The sizes must agree before the loop uses one index for both vectors.
    ASSERT_EQ(read.size(), stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(stored[i].getId());
        EXPECT_EQ(read[i].getId(), stored[i].getId());
        EXPECT_EQ(read[i].getName(), stored[i].getName());
        EXPECT_EQ(read[i].getCompatibleMaterialIds(), stored[i].getCompatibleMaterialIds());
    }
}

TEST_F(CompatibleMaterialsMenuTest, CancelChangesNothing)
{
    // A copy taken before the dialog opens, so later changes to the catalogue cannot alter it.
    const std::vector<Process> before = processes()->getProcesses();
    editAndPress(QDialogButtonBox::Cancel);
    const std::vector<Process> after = processes()->getProcesses();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i].getCompatibleMaterialIds(), before[i].getCompatibleMaterialIds());
    // Comparing raw bytes also catches changes outside the material lists.
    EXPECT_EQ(TestSupport::readFile(file), savedBytes);
}

} // namespace
