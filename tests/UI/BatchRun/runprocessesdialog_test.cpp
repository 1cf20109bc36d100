// The batch-run window on a shown main window: its form and tree, the list
// operations, runs on the worker with their progress, the screenshot step,
// the refusals while a run is in progress, and the File menu entries that
// open it.

#include "Model/Automaton/totalvolume.h"
#include "UI/BatchRun/moveto.h"
#include "UI/BatchRun/processdata.h"
#include "UI/BatchRun/runprocessesdialog.h"
#include "UI/glwidget.h"
#include "UI/mainwindowfixture.h"
#include "UI/modalhelper.h"
#include "support/testvolumes.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTreeWidget>
#include <boost/pointer_cast.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Model::Automaton::TotalVolume;
using TestSupport::ModalAnswer;
using Ui::ProcessData;
using Ui::RunProcessesDialog;
using Parameters = std::map<QString, QVariant>;

// Builds one step of the given type. The third argument, true, makes each parameter appear as a
// row under the step in the tree; the row test below also sets parameters with false and expects
// no row for them.
ProcessData step(int type, const Parameters& parameters)
{
    ProcessData data(type);
    for (const auto& parameter : parameters)
        data.setProcessParameter(parameter.first, parameter.second, true);
    return data;
}

// A substrate of silicon: a sphere of radius 0, so the one cell at the
// centre (2, 2, 2) of a 5 x 5 x 5 volume.
ProcessData seedSubstrate()
{
    // The counts and ids are unsigned literals, and the corner goes through QVariant::fromValue
    // because Vector3D is not a built-in QVariant type.
    return step(11, {{"Material_Id", 1u},
                     {"Lower Left Front Corner", QVariant::fromValue(Util::Vector3D())},
                     {"Volume Size X", 5u},
                     {"Volume Size Y", 5u},
                     {"Volume Size Z", 5u},
                     {"SphericalSubstrate", true},
                     {"Substrate Center X", 2u},
                     {"Substrate Center Y", 2u},
                     {"Substrate Center Z", 2u},
                     {"Substrate Radius", 0u}});
}

// The double parameter matters: callers pass plain integers such as 1 or i + 1, and the conversion
// here makes the stored QVariant a double in each case.
ProcessData cvd(unsigned material, double thickness)
{
    return step(4, {{"Material_Id", material}, {"Thickness", thickness}});
}

// The seed with a CVD film of thickness 1: its six face neighbours.
std::vector<unsigned> seedWithFilm(unsigned film)
{
    return TestSupport::cellIds(5, 5, 5, [film](unsigned x, unsigned y, unsigned z) {
        // Squared distance from the centre cell. (2, 2, 2) gives 0 and is substrate, (3, 2, 2)
        // gives 1 and is film, (3, 3, 2) gives 2 and stays empty, so diagonal neighbours are not
        // part of the film.
        const int d =
            (int(x) - 2) * (int(x) - 2) + (int(y) - 2) * (int(y) - 2) + (int(z) - 2) * (int(z) - 2);
        return d == 0 ? 1u : d == 1 ? film : 0u;
    });
}

// Debug lines of the batch window, from whichever thread wrote them.
class BatchLog
{
public:
    // Starts with an empty record and keeps the handler that was installed before. The record is
    // static and shared by all instances, so a second BatchLog would wipe the lines of the first;
    // use one at a time.
    BatchLog()
    {
        std::lock_guard<std::mutex> lock(mutex());
        recorded().clear();
        previous = qInstallMessageHandler(&BatchLog::handle);
    }
    // Puts the former handler back, so later tests log as before. The recorded lines stay in the
    // static vector until the next constructor clears them.
    ~BatchLog() { qInstallMessageHandler(previous); }
    // Returns a copy made under the lock, so the caller can compare it while another thread is
    // still writing messages.
    std::vector<QString> lines()
    {
        std::lock_guard<std::mutex> lock(mutex());
        return recorded();
    }

private:
    // A function-local static is built on first use, and C++ makes that initialisation
    // thread-safe, so the first message may come from any thread.
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<QString>& recorded()
    {
        static std::vector<QString> r;
        return r;
    }
    // Has to be static, since qInstallMessageHandler takes a plain function pointer without an
    // object; that is why the record is static too. While it is installed, messages from other
    // sources are dropped, not passed on to the previous handler.
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        // The file may be null when Qt is built to leave out the log context, so it is tested
        // first. The comparison is with the whole string, which has no extension.
        if (context.file && QString(context.file) == "UI/BatchRun/runprocessesdialog") {
            std::lock_guard<std::mutex> lock(mutex());
            recorded().push_back(text);
        }
    }
    // May be null, which tells qInstallMessageHandler to go back to Qt's default handler.
    QtMessageHandler previous;
};

// Holds a volume's cells on a thread of its own until released, so a run
// waits in its first simulation for as long as a test needs.
class CellHold
{
public:
    // The thread both locks and unlocks, so the cells are released by the thread that took them.
    // The volume is held by raw pointer and has to outlive this object.
    explicit CellHold(TotalVolume* volume)
        : holder([this, volume]() {
              volume->lockVoxels();
              held = true;
              while (!released)
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              volume->unlockVoxels();
          })
    {
        // Returns only when the thread has the cells. Without this wait a run started right
        // afterwards could take them first and finish its simulation.
        while (!held)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Covers tests that leave early through a failed ASSERT: destroying a std::thread that is
    // still joinable would end the whole program.
    ~CellHold() { release(); }
    void release()
    {
        // The flag is set before the join, or the join would wait forever. After the first call
        // the thread is no longer joinable, so the destructor's call following an explicit release
        // does nothing more. On return the cells are unlocked.
        released = true;
        if (holder.joinable())
            holder.join();
    }

private:
    std::atomic<bool> held{false};
    std::atomic<bool> released{false};
    // Declared last because members are initialised in order of declaration and the thread starts
    // at once: both flags it reads and writes must already exist.
    std::thread holder;
};

// Fixture that opens a batch window on the main window of the base fixture before each test. The
// helpers find widgets by object name and drive them as a user would, while checks go through the
// dialog's own getters and the tree.
class BatchWindow : public TestSupport::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be checked here before its window is used.
        if (HasFatalFailure())
            return;
        // An empty pointer means no cell volume: the run then has to create one with a substrate
        // step before other processes can work.
        open({});
    }
    void TearDown() override
    {
        // The dialog was built with the main window and context, so it goes before the base
        // fixture takes its own things down.
        dialog.reset();
        MainWindowFixture::TearDown();
    }

    // Also called by tests to replace the window from SetUp, for instance with one on a given
    // volume. The new dialog is built before reset destroys the old one. It returns void because
    // ASSERT macros need that.
    void open(boost::shared_ptr<TotalVolume> volume)
    {
        dialog.reset(new RunProcessesDialog(window, volume, context));
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), 60000));
    }

    // Searches the whole widget tree of the dialog. A missing or wrongly typed widget is reported
    // by name with EXPECT, as ASSERT cannot be used in a function that returns a value; the caller
    // then gets null.
    template <typename T> T* child(const char* name) const
    {
        T* found = dialog->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QTreeWidget* tree() const { return child<QTreeWidget>("treeWidget"); }
    QProgressBar* progress() const { return child<QProgressBar>("progressBar"); }
    // The slots run before click returns. If one opens a modal dialog, click comes back only after
    // that dialog has closed, so a ModalAnswer has to be set up beforehand. A disabled button
    // ignores the click.
    void click(const char* button) { child<QPushButton>(button)->click(); }

    // Clicks Run and waits for the end of the run and the poll after it.
    void runToEnd()
    {
        click("btnRun");
        waitForEnd();
    }
    void waitForEnd()
    {
        // Waits with qWait rather than a plain sleep, because the polls and the screenshot steps
        // need the main thread's event loop. The limit of 120 seconds turns a hanging run into a
        // failed assertion.
        QElapsedTimer clock;
        clock.start();
        // The first poll after the end redraws or reports.
        while ((dialog->isRunInProgress() || dialog->isPollingProgress()) &&
               clock.elapsed() < 120000)
            QTest::qWait(20);
        ASSERT_FALSE(dialog->isRunInProgress()) << "the run did not end";
        ASSERT_FALSE(dialog->isPollingProgress()) << "no poll followed the run's end";
    }

    // The step ids in list order. A step keeps its id when it is moved, so comparing these vectors
    // shows exactly which step went where, even among steps with equal parameters.
    std::vector<int> ids() const
    {
        std::vector<int> result;
        for (const ProcessData& s : dialog->getProcessList())
            result.push_back(s.getId());
        return result;
    }
    // Makes a top-level row the current one, which is the step the remove and move buttons act on.
    void select(int row) { tree()->setCurrentItem(tree()->topLevelItem(row)); }

    std::unique_ptr<RunProcessesDialog> dialog;
};

TEST_F(BatchWindow, FormTreeHeadersAndProcessTypes)
{
    // The title is \"Batch Run \" followed by the file name. No file is set yet, so the trailing
    // space remains.
    EXPECT_EQ(dialog->windowTitle(), "Batch Run ");
    EXPECT_EQ(dialog->size(), QSize(767, 474));
    QTreeWidgetItem* header = tree()->headerItem();
    ASSERT_EQ(tree()->columnCount(), 4);
    EXPECT_EQ(header->text(0), "");
    EXPECT_EQ(header->text(1), "Process");
    EXPECT_EQ(header->text(2), "Parameter");
    EXPECT_EQ(header->text(3), "Value");
    EXPECT_EQ(tree()->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_FALSE(tree()->expandsOnDoubleClick());
    EXPECT_FALSE(progress()->isEnabled());
    EXPECT_EQ(progress()->value(), 0);

    // Expected names with their process types, the numbers that ProcessData takes. The order is
    // case-sensitive: \"CVD\" comes before \"Create Substrate\" because V sorts before the
    // lower-case r. The types 0 to 19 each appear once.
    const std::pair<const char*, int> rows[] = {
        {"Anisotropic Deposition", 17},
        {"Anisotropic Etching", 18},
        {"CVD", 4},
        {"Create Substrate", 11},
        {"Doping", 8},
        {"Electroplating", 7},
        {"Ion Implantation", 14},
        {"Isotropic Deposition", 16},
        {"Isotropic Etching", 5},
        {"Moore Deposition", 2},
        {"Moore Etching", 3},
        {"PVD", 12},
        {"Photolithography", 0},
        {"Planarization", 6},
        {"Pour Material", 9},
        {"RIE", 13},
        {"Random Walk Doping", 19},
        {"Save Image", 10},
        {"Si Wet Etching", 1},
        {"Thermal Oxidation", 15},
    };
    QComboBox* types = child<QComboBox>("cbxProcess");
    ASSERT_EQ(types->count(), 20);
    EXPECT_EQ(types->currentIndex(), 0);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(types->itemText(i), rows[i].first);
        EXPECT_EQ(types->itemData(i, Qt::UserRole).toInt(), rows[i].second);
    }
    // The call to child is the check itself, since it reports a button that cannot be found.
    for (const char* name :
         {"btnAddProcess", "btnRemoveProcess", "btnModify", "btnMoveUp", "btnMoveDown", "btnMoveTo",
          "btnRun", "btnNewList", "btnLoadList", "btnSaveList", "btnSaveListAs", "btnClose"})
        child<QPushButton>(name);
    EXPECT_TRUE(child<QPushButton>("btnMoveUp")->autoRepeat());
    EXPECT_EQ(child<QPushButton>("btnSaveListAs")->text(), "Save List As ...");
}

TEST_F(BatchWindow, RowsShowPositionNameIdAndTheShownParameters)
{
    // The parameters cover the three cases: set as shown, set as not shown, and updated without
    // ever having been set.
    ProcessData deposition(4);
    deposition.setProcessParameter("Thickness", 1.5, true);
    deposition.setProcessParameter("Material", QString("Oxide"), true);
    deposition.setProcessParameter("Material_Id", 3u, false);
    deposition.setProcessParameter("Material_Color", QColor(255, 0, 0), false);
    deposition.updateProcessParameter("Hidden", 7);
    ProcessData substrate(11);
    substrate.setProcessParameter("Lower Left Front Corner",
                                  QVariant::fromValue(Util::Vector3D(1, 2, 3)), true);
    ProcessData empty(10);
    ASSERT_TRUE(dialog->appendStep(deposition));
    ASSERT_TRUE(dialog->appendStep(substrate));
    ASSERT_TRUE(dialog->appendStep(empty));

    ASSERT_EQ(tree()->topLevelItemCount(), 3);
    QTreeWidgetItem* first = tree()->topLevelItem(0);
    EXPECT_EQ(first->text(0), "1");
    EXPECT_EQ(first->text(1), "CVD");
    // Column 1 carries the step's id as user data. It equals the id of the local object, so
    // appending a step to the list keeps its id.
    EXPECT_EQ(first->data(1, Qt::UserRole).toUInt(), unsigned(deposition.getId()));
    // Shown keys in key order; ids, colours and keys without entry hidden.
    ASSERT_EQ(first->childCount(), 2);
    EXPECT_EQ(first->child(0)->text(2), "Material");
    EXPECT_EQ(first->child(0)->text(3), "Oxide");
    EXPECT_EQ(first->child(1)->text(2), "Thickness");
    EXPECT_EQ(first->child(1)->text(3), "1.5");
    EXPECT_EQ(first->child(1)->text(0), "");
    // The colour comes from the hidden Material_Color parameter and is drawn as an icon on the
    // Material row. Pixel (12, 12) is the middle of the 25 x 25 swatch, away from any border.
    const QImage swatch = first->child(0)->icon(3).pixmap(25, 25).toImage();
    ASSERT_FALSE(swatch.isNull());
    EXPECT_EQ(swatch.pixelColor(12, 12), QColor(255, 0, 0));
    EXPECT_TRUE(first->child(1)->icon(3).isNull());

    QTreeWidgetItem* second = tree()->topLevelItem(1);
    EXPECT_EQ(second->text(0), "2");
    EXPECT_EQ(second->text(1), "Create Substrate");
    ASSERT_EQ(second->childCount(), 1);
    EXPECT_EQ(second->child(0)->text(2), "Lower Left Front Corner");
    // A Vector3D has no text form in QVariant, so the row is there but its value is empty.
    EXPECT_EQ(second->child(0)->text(3), "");
    EXPECT_EQ(tree()->topLevelItem(2)->text(1), "Save Image");
    EXPECT_EQ(tree()->topLevelItem(2)->childCount(), 0);

    // A parameter row does not stay selected.
    tree()->setCurrentItem(first->child(0));
    EXPECT_TRUE(tree()->selectedItems().isEmpty());
}

TEST_F(BatchWindow, RemoveUpDownAndExpansionKeptAcrossRefresh)
{
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(dialog->appendStep(cvd(3, i + 1)));
    // Later expectations are written as indices into this first order, so start[1] means the step
    // that began in the second row.
    const std::vector<int> start = ids();

    // Expanded rows stay expanded when the tree is built again.
    tree()->expandItem(tree()->topLevelItem(1));
    select(1);
    click("btnMoveUp");
    EXPECT_EQ(ids(), (std::vector<int>{start[1], start[0], start[2], start[3]}));
    EXPECT_EQ(tree()->currentItem(), tree()->topLevelItem(0));
    EXPECT_TRUE(tree()->topLevelItem(0)->isExpanded());
    // Expansion belongs to the step and not to the row: the expanded step moved to row 0, and the
    // one it passed, now in row 1, is still collapsed.
    EXPECT_FALSE(tree()->topLevelItem(1)->isExpanded());
    EXPECT_EQ(tree()->topLevelItem(0)->text(0), "1");

    // Up on the first row and down on the last change nothing.
    click("btnMoveUp");
    EXPECT_EQ(ids(), (std::vector<int>{start[1], start[0], start[2], start[3]}));
    EXPECT_EQ(tree()->currentItem(), tree()->topLevelItem(0));
    select(3);
    click("btnMoveDown");
    EXPECT_EQ(ids()[3], start[3]);
    EXPECT_EQ(tree()->currentItem(), tree()->topLevelItem(3));

    select(1);
    click("btnMoveDown");
    // Row 1 held start[0] after the first move; going down it changes places with start[2], and
    // the selection follows it to row 2.
    EXPECT_EQ(ids(), (std::vector<int>{start[1], start[2], start[0], start[3]}));
    EXPECT_EQ(tree()->currentItem(), tree()->topLevelItem(2));
    EXPECT_TRUE(tree()->topLevelItem(0)->isExpanded());

    select(0);
    click("btnRemoveProcess");
    // Row 0 held start[1], so that step is the one removed. The remaining rows are numbered again
    // from 1.
    EXPECT_EQ(ids(), (std::vector<int>{start[2], start[0], start[3]}));
    EXPECT_EQ(tree()->topLevelItemCount(), 3);
    EXPECT_EQ(tree()->topLevelItem(0)->text(0), "1");

    // With a parameter row picked nothing is selected: nothing moves.
    tree()->setCurrentItem(tree()->topLevelItem(1)->child(0));
    click("btnRemoveProcess");
    click("btnMoveUp");
    EXPECT_EQ(ids(), (std::vector<int>{start[2], start[0], start[3]}));
}

TEST_F(BatchWindow, MoveToPutsTheStepAfterOrBeforeTheChosenOne)
{
    // Only the third step has type 16, so the check after the loop can find it by type.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(dialog->appendStep(i == 2 ? step(16, {}) : cvd(3, 1)));
    const std::vector<int> start = ids();
    struct Case
    {
        int selected;
        // Index in the dialog's combo box, which leaves out the selected step, so it can differ
        // from the row in the tree.
        int entry;
        bool before;
        // The expected arrangement as row numbers from before this move, not from the start of the
        // test.
        std::vector<int> order;
        int current;
    };
    const Case cases[] = {
        // Entries offer the other steps: "1 CVD", "2 CVD", "4 CVD" for the
        // third step. After the last one: it ends the list.
        {2, 2, false, {0, 1, 3, 2}, 3},
        // The (now) last one before the first.
        {3, 0, true, {3, 0, 1, 2}, 0},
    };
    // Maps the current rows to the starting ones across both cases. After the first it is {0, 1,
    // 3, 2}; applying {3, 0, 1, 2} to that gives {2, 0, 1, 3}.
    std::vector<int> order = {0, 1, 2, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        select(c.selected);
        QStringList offered;
        // Has to exist before the click, which does not return while the dialog is open. An ASSERT
        // in the lambda leaves only the lambda, so handled() is checked separately afterwards.
        ModalAnswer modal([&](QWidget* widget) {
            auto* moveTo = qobject_cast<UtilDialog::MoveTo*>(widget);
            ASSERT_NE(moveTo, nullptr);
            EXPECT_EQ(moveTo->windowTitle(), "Dialog");
            auto* combo = moveTo->findChild<QComboBox*>("comboBox");
            for (int i = 0; i < combo->count(); ++i)
                offered << combo->itemText(i);
            combo->setCurrentIndex(c.entry);
            if (c.before)
                moveTo->findChild<QRadioButton*>("radioButton_2")->click();
            moveTo->findChild<QDialogButtonBox*>("buttonBox")
                ->button(QDialogButtonBox::Ok)
                ->click();
        });
        click("btnMoveTo");
        ASSERT_TRUE(modal.handled());
        EXPECT_EQ(offered.size(), 3);
        std::vector<int> expected;
        for (int index : c.order)
            expected.push_back(start[order[index]]);
        EXPECT_EQ(ids(), expected);
        EXPECT_EQ(tree()->currentItem(), tree()->topLevelItem(c.current));
        // Built in a second vector because each entry reads the old order, which must stay whole
        // until the loop is done.
        std::vector<int> next;
        for (int index : c.order)
            next.push_back(order[index]);
        order = next;
    }
    // The type 16 step went from row 2 to row 3 and then to row 0.
    EXPECT_TRUE(std::find_if(dialog->getProcessList().begin(), dialog->getProcessList().end(),
                             [](const ProcessData& s) { return s.getProcessType() == 16; }) ==
                dialog->getProcessList().begin());

    // Cancelled: nothing moves.
    const std::vector<int> before = ids();
    select(1);
    ModalAnswer cancel([](QWidget* widget) { qobject_cast<QDialog*>(widget)->reject(); });
    click("btnMoveTo");
    ASSERT_TRUE(cancel.handled());
    EXPECT_EQ(ids(), before);
}

TEST(MoveToDialog, DefaultsAndAnswers)
{
    UtilDialog::MoveTo empty;
    // With no entries there is no item to ask, and the answer is 0.
    EXPECT_EQ(empty.selectedIndex(), 0);
    EXPECT_TRUE(empty.isAfter());
    EXPECT_EQ(empty.size(), QSize(400, 115));

    UtilDialog::MoveTo dialog;
    dialog.addItem("1 CVD", 41);
    dialog.addItem("3 Doping", 43);
    // The result is the number given to addItem, here 41, and not the position in the combo box,
    // which would be 0.
    EXPECT_EQ(dialog.selectedIndex(), 41);
    dialog.findChild<QRadioButton*>("radioButton_2")->click();
    EXPECT_FALSE(dialog.isAfter());
    EXPECT_EQ(dialog.findChild<QRadioButton*>("radioButton")->text(), "After");
}

// Pixels of the picture that are not the background of its corner.
int drawnPixels(const QImage& image)
{
    // Takes the top left pixel as the background, so the drawn volume must not reach that corner,
    // and the image must not be empty. Any other colour counts as drawn.
    const QRgb background = image.pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += image.pixel(x, y) != background ? 1 : 0;
    return drawn;
}

TEST_F(BatchWindow, RunBuildsTheSubstrateRunsTheStepsAndSavesTheScreenshots)
{
    // Zoomed onto the small volume.
    window->findChild<Ui::GLWidget*>()->setZoom(0.07);
    // The folder and its pictures are deleted when the test ends.
    QTemporaryDir folder;
    const QString seed = folder.filePath("seed.png");
    const QString film = folder.filePath("film.png");
    ASSERT_TRUE(dialog->appendStep(seedSubstrate()));
    ASSERT_TRUE(dialog->appendStep(step(10, {{"Filename", seed}})));
    ASSERT_TRUE(dialog->appendStep(cvd(3, 1)));
    ASSERT_TRUE(dialog->appendStep(step(10, {{"Filename", film}})));
    // An empty file name is accepted: the step counts as done, which is why the progress reaches
    // 5.
    ASSERT_TRUE(dialog->appendStep(step(10, {{"Filename", QString()}})));
    BatchLog log;

    runToEnd();

    EXPECT_EQ(progress()->maximum(), 5);
    EXPECT_EQ(progress()->value(), 5);
    EXPECT_TRUE(progress()->isEnabled());
    ASSERT_TRUE(dialog->getCellVolume());
    const auto objects = context->getDocument()->getObjects();
    // The volume made by the substrate step is also the one object placed in the document.
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects.front(), dialog->getCellVolume());
    EXPECT_EQ(TestSupport::materialIds(*dialog->getCellVolume()), seedWithFilm(3));
    EXPECT_TRUE(log.lines().empty());

    // Each picture shows the volume as it was at its step: the film around
    // the seed covers more of the view than the seed alone.
    const QImage before(seed), after(film);
    ASSERT_FALSE(before.isNull());
    ASSERT_FALSE(after.isNull());
    QFile file(film);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A PNG file begins with an eight-byte signature whose first four bytes are compared here.
    EXPECT_TRUE(file.read(8).startsWith("\x89PNG"));
    // The picture is in device pixels: a widget of 400 x 300 at a ratio of 2 has to give 800 x
    // 600.
    EXPECT_EQ(after.size(),
              window->centralWidget()->size() * window->centralWidget()->devicePixelRatioF());
    EXPECT_GT(drawnPixels(after), drawnPixels(before));
    EXPECT_GT(drawnPixels(before), 0);
    // Copies the pictures out of the temporary folder for viewing by eye. The variable's value is
    // a path prefix, to which the two endings are added.
    if (const char* keep = std::getenv("FABRISCA_KEEP_SCREENSHOT")) {
        before.save(QString(keep) + "-seed.png");
        after.save(QString(keep) + "-film.png");
    }
}

TEST_F(BatchWindow, AFailingStepStopsTheRunWithTheStepsDone)
{
    ASSERT_TRUE(dialog->appendStep(seedSubstrate()));
    ASSERT_TRUE(dialog->appendStep(cvd(3, 1)));
    // Gives no film thickness, so this third step fails. The two steps after it would deposit
    // material 16, whose absence from the cells shows that they did not run.
    ASSERT_TRUE(dialog->appendStep(step(16, {{"Material_Id", 3u}})));
    ASSERT_TRUE(dialog->appendStep(cvd(16, 1)));
    ASSERT_TRUE(dialog->appendStep(cvd(16, 1)));
    BatchLog log;

    runToEnd();

    EXPECT_EQ(progress()->maximum(), 5);
    // Counts completed steps: the substrate and the first film, not the step that failed.
    EXPECT_EQ(progress()->value(), 2);
    ASSERT_TRUE(dialog->getCellVolume());
    EXPECT_EQ(TestSupport::materialIds(*dialog->getCellVolume()), seedWithFilm(3));
    EXPECT_EQ(log.lines(), (std::vector<QString>{
                               "Could not run process Isotropic Deposition : A required parameter "
                               "was not found. Check input list."}));

    // A screenshot that cannot be written fails the step.
    dialog->clearList();
    // No substrate step is needed this time, because clearing the list leaves the dialog its cell
    // volume from the first run.
    ASSERT_TRUE(dialog->appendStep(cvd(16, 1)));
    ASSERT_TRUE(dialog->appendStep(step(10, {{"Filename", QString("/no/such/folder/x.png")}})));
    ASSERT_TRUE(dialog->appendStep(cvd(16, 1)));
    runToEnd();
    EXPECT_EQ(progress()->value(), 1);
    // The log still holds the line from the first run, so only the last one is compared.
    EXPECT_EQ(log.lines().back(), "Could not run process Save Image : Value for a required "
                                  "parameter is invalid. Check input list.");
}

TEST_F(BatchWindow, WithoutAVolumeNothingRunsAndTheUserIsTold)
{
    ASSERT_TRUE(dialog->appendStep(cvd(3, 1)));
    QString title, text;
    ModalAnswer modal([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    click("btnRun");
    QElapsedTimer clock;
    clock.start();
    // The message box need not be open yet when click returns, so events are processed until it
    // has been answered or a minute has passed.
    while (!modal.handled() && clock.elapsed() < 60000)
        QTest::qWait(20);
    ASSERT_TRUE(modal.handled());
    EXPECT_EQ(title, "Missing Cell Volume");
    EXPECT_EQ(text, "No cell volume was selected and a cell volume was not created. The cell "
                    "volume must be created before any other process.");
    EXPECT_EQ(progress()->value(), 0);
    EXPECT_TRUE(context->getDocument()->getObjects().empty());
}

TEST_F(BatchWindow, WhileARunIsInProgressTheWindowTheListAndTheVolumeStayPut)
{
    // release hands the new volume over to the shared pointer, which owns it from here on. The
    // cells are two layers of material 1, at z = 0 and z = 1, with empty space above.
    boost::shared_ptr<TotalVolume> volume(
        TestSupport::makeVolume(5, 5, 5, [](unsigned, unsigned, unsigned z) {
            return z < 2 ? 1u : 0u;
        }).release());
    context->getDocument()->addObject(volume);
    open(volume);
    ASSERT_TRUE(dialog->appendStep(cvd(3, 1)));
    ASSERT_TRUE(dialog->appendStep(cvd(16, 1)));
    // Type 20 is not among the offered processes and fails when run, so the run ends with 2 steps
    // done and one log line.
    ASSERT_TRUE(dialog->appendStep(step(20, {})));
    tree()->expandItem(tree()->topLevelItem(0));
    const std::vector<int> before = ids();

    // Taken before Run is clicked, so the first simulation cannot get past the cells. As a local
    // object it also lets go before TearDown if an assertion ends the test early.
    CellHold hold(volume.get());
    click("btnRun");
    ASSERT_TRUE(dialog->isRunInProgress());
    // The first simulation waits for the cells.
    QTest::qWait(600);
    EXPECT_EQ(progress()->value(), 0);
    EXPECT_EQ(progress()->maximum(), 3);

    // Tries three ways of closing: the Escape key, the Close button and close() itself.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    click("btnClose");
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());

    select(0);
    click("btnRemoveProcess");
    select(1);
    click("btnMoveUp");
    click("btnMoveDown");
    click("btnMoveTo");
    click("btnNewList");
    EXPECT_FALSE(dialog->appendStep(cvd(3, 1)));
    EXPECT_EQ(ids(), before);
    // Had Move To or New List opened a dialog, it would be modal; none may be open.
    EXPECT_FALSE(QApplication::activeModalWidget());
    dialog->showTopMaskPreview(std::vector<bool>(25, true), 5, 5);
    // Started at 9 so that the zeros below must have been written by getTopMaskSize. They show
    // that the refused preview, a 5 x 5 mask of 25 entries, did not reach the volume.
    int width = 9, height = 9;
    volume->getTopMaskSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    // A second Run starts nothing and shows 0 until the next poll.
    click("btnRun");
    EXPECT_EQ(progress()->value(), 0);

    // Installed before the cells are released, so it catches the messages of the steps that
    // follow.
    BatchLog log;
    hold.release();
    waitForEnd();
    EXPECT_EQ(progress()->value(), 2);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(tree()->topLevelItem(0)->isExpanded());

    click("btnClose");
    EXPECT_FALSE(dialog->isVisible());
    // The same Close button that was refused during the run now works and ends the dialog as
    // rejected.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

// The worker is a pool task and the simulations spread their slabs over the
// same pool: one thread must do, and every thread count gives one result.
TEST_F(BatchWindow, OneThreadAndAllThreadsFinishWithTheSameCells)
{
    // A block of 24 x 20 cells and 6 layers in a volume 16 high, which leaves 10 empty layers for
    // the films.
    const auto substrate =
        step(11, {{"Material_Id", 1u},
                  {"Lower Left Front Corner", QVariant::fromValue(Util::Vector3D())},
                  {"Volume Size X", 24u},
                  {"Volume Size Y", 20u},
                  {"Volume Size Z", 16u},
                  {"SphericalSubstrate", false},
                  {"Substrate Size X", 24u},
                  {"Substrate Size Y", 20u},
                  {"Substrate Size Z", 6u},
                  {"Substrate Delta X", 0u},
                  {"Substrate Delta Y", 0u},
                  {"Substrate Delta Z", 0u}});
    // One list with many kinds of process, so their parallel parts are compared too. The mask for
    // type 0 has 24 * 20 = 480 entries, given as 12 x 40, which is also 480.
    const std::vector<ProcessData> steps = {
        substrate,
        cvd(3, 2),
        step(5, {{"Material_Id", 3u}, {"Depth", 1.0}}),
        step(
            17,
            {{"Material_Id", 16u}, {"Film Thickness", 2.0}, {"Horizontal to Vertical Ratio", 0.5}}),
        step(18,
             {{"Material_Id", 16u}, {"Etch Depth", 1.0}, {"Horizontal to Vertical Ratio", 0.5}}),
        // The worker waits for the main thread, whose surface rebuild then
        // finds no free pool thread at a pool of one.
        step(10, {{"Filename", QString()}}),
        step(8, {{"Doping Depth", 2.0f}, {"Doped Material_Id", 14u}}),
        step(16, {{"Material_Id", 4u}, {"Film Thickness", 1.5}}),
        step(0, {{"Material_Id", 4u},
                 {"Top Mask", QVariant::fromValue(ProcessData::ByteVector(24 * 20, 1))},
                 {"Top Mask Width", 12u},
                 {"Top Mask Height", 40u},
                 {"Bottom Mask", QVariant::fromValue(ProcessData::ByteVector())},
                 {"Bottom Mask Width", 0u},
                 {"Bottom Mask Height", 0u}}),
        step(13, {{"Material_Id", 1u}, {"Etch Depth", 2u}, {"EtchDirectionValue", 1}}),
        step(9, {{"Maximum Height", 12u}, {"Material_Id", 5u}}),
    };
    std::vector<std::vector<unsigned>> results;
    for (int threads : {1, QThread::idealThreadCount()}) {
        SCOPED_TRACE(threads);
        // Each pass starts with an empty document and a new window without a volume, so nothing
        // carries over from the pass before.
        context->getDocument()->clear();
        open({});
        for (const ProcessData& s : steps)
            ASSERT_TRUE(dialog->appendStep(s));
        // Lives until the end of this loop pass, so it covers the whole run.
        TestSupport::PoolSize pool(threads);
        runToEnd();
        EXPECT_EQ(progress()->value(), int(steps.size()));
        ASSERT_TRUE(dialog->getCellVolume());
        results.push_back(TestSupport::materialIds(*dialog->getCellVolume()));
    }
    EXPECT_EQ(results[0], results[1]);
}

TEST_F(BatchWindow, NewListAsksKeepsTheListOnCancelAndEmptiesOnDiscard)
{
    // Empty: no question.
    click("btnNewList");
    EXPECT_FALSE(QApplication::activeModalWidget());

    ASSERT_TRUE(dialog->appendStep(cvd(3, 1)));
    struct Case
    {
        QMessageBox::StandardButton answer;
        bool cancelFileDialog;
        size_t stepsAfter;
    };
    // Cancel keeps the step, Save with its file dialog cancelled keeps it as well, and Discard
    // empties the list. Discard comes last because the other two need the step still there.
    for (const Case& c : {Case{QMessageBox::Cancel, false, 1}, Case{QMessageBox::Save, true, 1},
                          Case{QMessageBox::Discard, false, 0}}) {
        SCOPED_TRACE(int(c.answer));
        QString text, informative;
        // Declared outside the handler because it has to live on after the message box closes, to
        // answer the file dialog that Save opens next.
        std::unique_ptr<ModalAnswer> fileDialog;
        ModalAnswer modal([&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            ASSERT_NE(box, nullptr);
            text = box->text();
            informative = box->informativeText();
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Save));
            if (c.cancelFileDialog)
                fileDialog.reset(new ModalAnswer([](QWidget* files) {
                    EXPECT_EQ(files->windowTitle(), "Process List File");
                    qobject_cast<QDialog*>(files)->reject();
                }));
            box->button(c.answer)->click();
        });
        click("btnNewList");
        ASSERT_TRUE(modal.handled());
        if (fileDialog) {
            EXPECT_TRUE(fileDialog->handled());
        }
        EXPECT_EQ(text, "Creating a new process list.");
        EXPECT_EQ(informative, "You will lose any unsaved changes, do you wish to continue?");
        EXPECT_EQ(dialog->getProcessList().size(), c.stepsAfter);
    }
    // After a new list the title has no trailing space, unlike that of a freshly opened window.
    EXPECT_EQ(dialog->windowTitle(), "Batch Run");
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
}

// A save that was asked for and could not be written (no file can be made
// in /proc, not even by root) says so, and New List keeps the list.
TEST_F(BatchWindow, AFailedSaveSaysSoAndNewListKeepsTheList)
{
    ASSERT_TRUE(dialog->appendStep(cvd(3, 1)));
    const QString file = QStringLiteral("/proc/kept.plst");
    std::unique_ptr<ModalAnswer> fileDialog, warning;
    QString warningTitle;
    // The answers are nested: each handler sets up the one for the following dialog before it
    // closes its own. The pointers live in the test body so that they outlast the handlers.
    ModalAnswer question([&](QWidget* widget) {
        fileDialog.reset(new ModalAnswer([&](QWidget* files) {
            auto* chooser = qobject_cast<QFileDialog*>(files);
            ASSERT_NE(chooser, nullptr);
            warning.reset(new ModalAnswer([&](QWidget* box) {
                warningTitle = box->windowTitle();
                qobject_cast<QDialog*>(box)->accept();
            }));
            // The object name of the input line in Qt's own file dialog; a native dialog of the
            // platform would have no such child.
            QLineEdit* name = chooser->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText(file);
            // accept is protected in QFileDialog, so it is called by name as a slot.
            QMetaObject::invokeMethod(chooser, "accept");
        }));
        qobject_cast<QMessageBox*>(widget)->button(QMessageBox::Save)->click();
    });
    click("btnNewList");
    ASSERT_TRUE(question.handled());
    ASSERT_TRUE(fileDialog && fileDialog->handled());
    ASSERT_TRUE(warning && warning->handled());
    EXPECT_EQ(warningTitle, "Error writing to file");
    EXPECT_EQ(dialog->getProcessList().size(), 1u);
    // The path that failed is not taken over as the list's file, so the title stays without a name
    // too.
    EXPECT_EQ(dialog->getFileName(), "");
    EXPECT_EQ(dialog->windowTitle(), "Batch Run ");
}

TEST_F(BatchWindow, FileMenuEntriesOpenTheBatchWindow)
{
    // The menu entries open a window of their own, so the one from SetUp is closed first.
    dialog.reset();
    QString title;
    bool batch = false;
    ModalAnswer opened([&](QWidget* widget) {
        batch = qobject_cast<RunProcessesDialog*>(widget) != nullptr;
        title = widget->windowTitle();
        qobject_cast<QDialog*>(widget)->reject();
    });
    window->findChild<QAction*>("actionNew_Process_List")->trigger();
    ASSERT_TRUE(opened.handled());
    EXPECT_TRUE(batch);
    EXPECT_EQ(title, "Batch Run ");

    // Open: the file dialog first, then the window titled with the file.
    const QString file = QDir::home().filePath("steps.plst");
    std::unique_ptr<ModalAnswer> second;
    ModalAnswer files([&](QWidget* widget) {
        auto* chooser = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->windowTitle(), "Process List File");
        // Set up while the file dialog is still open, so that it is ready for the batch window
        // that follows.
        second.reset(new ModalAnswer([&](QWidget* next) {
            batch = qobject_cast<RunProcessesDialog*>(next) != nullptr;
            title = next->windowTitle();
            qobject_cast<QDialog*>(next)->reject();
        }));
        // Typed as a user would; selectFile may wait for the folder listing.
        QLineEdit* name = chooser->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(file);
        QMetaObject::invokeMethod(chooser, "accept");
    });
    // The file has to exist before it can be chosen for opening. It is created empty, and the
    // temporary QFile closes it at the end of the statement.
    QFile(file).open(QIODevice::WriteOnly);
    window->findChild<QAction*>("actionOpen_Process_List")->trigger();
    ASSERT_TRUE(files.handled());
    ASSERT_TRUE(second && second->handled());
    EXPECT_TRUE(batch);
    EXPECT_EQ(title, "Batch Run " + file);
}

} // namespace
