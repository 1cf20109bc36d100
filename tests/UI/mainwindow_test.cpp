/*
 * Drives a real main window through its actions, keys and dialogs, and checks what reaches the
 * operation factory, the document, the console and the picture. The fixture swaps in a factory
 * that records the ids asked for and builds test operations, which write to a log and tell the
 * context when they finish or are cancelled. A modal dialog blocks the call that opens it, so its
 * ModalAnswer has to exist before that call. The screenshot path is shared by the whole process,
 * which makes the order of the two screenshot tests matter.
 */
#include "Model/Automaton/totalvolume.h"
#include "Model/document.h"
#include "UI/glwidget.h"
#include "UI/mainwindow.h"
#include "UI/mainwindowfixture.h"
#include "UI/mainwindowpresenter.h"
#include "UI/startup.h"
#include "Util/colorpalette.h"
#include "modalhelper.h"
#include "support/filenodes.h"
#include "testoperations.h"

#include <GL/gl.h>
#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// Readable QString values in failure messages.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // Qt drops an event filter that is destroyed, so a counter on the stack stops counting at the
    // end of its scope and must live as long as the paints matter.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False passes the event on, so the widget still paints; true would swallow the very paint
        // that is counted.
        return false;
    }
    int count = 0;
};

using TestSupport::Log;
using TestSupport::ModalAnswer;

// Expected state of one action right after the window has opened. The name finds the action, and
// it also lets the factory test pick out the actions that have no id.
struct ActionRow
{
    const char* name;
    const char* text;
    // Read by QKeySequence: a comma parts the key strokes of a sequence, so "Ctrl+V, Ctrl+M" is
    // two strokes, and an empty text means no shortcut.
    const char* shortcut;
    bool checkable;
    bool checked;
    // Undo and Redo start disabled because the history is empty.
    bool enabled;
    const char* menu; // menu title, empty for none
    // Null means the action has no tip of its own. A tool tip is then compared with the one Qt
    // derives from the text, the two texts below with an empty string.
    const char* toolTip;
    const char* statusTip;
    const char* whatsThis;
};

// The 70 actions of the main window in the form's order.
const ActionRow actionTable[] = {
    {"actionExit", "Exit", "Ctrl+Q", false, false, true, "File", "Exit Fabrisca", nullptr, nullptr},
    {"actionConsole", "Console", "", true, true, true, "Windows", "View the console window.",
     "View the console window.", nullptr},
    {"actionUndo", "Undo", "Ctrl+Z", false, false, false, "Edit", nullptr, nullptr, nullptr},
    {"actionRedo", "Redo", "Ctrl+Y", false, false, false, "Edit", nullptr, nullptr, nullptr},
    {"actionCopy", "Copy", "Ctrl+C", false, false, true, "Edit", nullptr, nullptr, nullptr},
    {"actionCreate_Substrate", "Create Substrate", "", false, false, true, "Simulation",
     "Create a substrate.", "This creates a simulation volume with a substrate inside.",
     "This creates a simulation volume with a substrate inside. This is the first step in running "
     "simulations using Fabrisca."},
    {"actionRun_Step", "Run Simulation", "", false, false, true, "",
     "Run simulations on the substrate.",
     "This allows you to run simulations such as Si wet etching and photolithography.", nullptr},
    {"actionDelete", "Delete", "", false, false, true, "Edit", nullptr, nullptr, nullptr},
    {"actionSelect", "Select", "", true, false, true, "Edit", nullptr, nullptr, nullptr},
    {"actionRender_Objects", "Render Objects", "", true, true, true, "Rendering",
     "Render object as solids.", "Render object as solids.", nullptr},
    {"actionLighting", "Lighting", "", true, true, true, "Rendering", "Enable lighting.",
     "Enable or disable lighting.", nullptr},
    {"actionRender_Object_Edges", "Render Object Edges", "", true, false, true, "Rendering",
     "Render the edges of the cells.", "Render the edges of the cells.", nullptr},
    {"actionFront_View", "Front View", "", false, false, true, "View", "Front View", "", nullptr},
    {"actionTop_View", "Top View", "", false, false, true, "View", nullptr, nullptr, nullptr},
    {"actionRight_View", "Right View", "", false, false, true, "View", nullptr, nullptr, nullptr},
    {"actionLeft_View", "Left View", "", false, false, true, "View", nullptr, nullptr, nullptr},
    {"actionBack_view", "Back View", "", false, false, true, "View", "Back View", nullptr, nullptr},
    {"actionBottom_View", "Bottom View", "", false, false, true, "View", nullptr, nullptr, nullptr},
    {"actionManual_View", "Manual View", "Ctrl+V, Ctrl+M", false, false, true, "",
     "Choose an arbitrary viewing angle.", "Choose an arbitrary viewing angle.", nullptr},
    {"actionGrid", "Grid", "", true, false, true, "Edit", nullptr, nullptr, nullptr},
    {"actionGrid_Spacing", "Grid Spacing", "", false, false, true, "Edit", nullptr, nullptr,
     nullptr},
    {"actionSnap_to_Grid", "Snap to Grid", "", true, false, true, "Edit", nullptr, nullptr,
     nullptr},
    {"actionAbout_Fabrisca", "About Fabrisca", "", false, false, true, "About", nullptr, nullptr,
     nullptr},
    {"actionConfigure_Window_Colors", "Configure Window Colors", "", false, false, true,
     "Rendering", "Change window background colors.", "Change window background colors.", nullptr},
    {"actionZoom", "Zoom", "Ctrl+V, Ctrl+Z", false, false, true, "",
     "Choose an arbitrary zoom value.", "Choose an arbitrary zoom value.", nullptr},
    {"actionTranslate", "Translation", "Ctrl+V, Ctrl+T", false, false, true, "",
     "Displace the viewing volume.",
     "Displace the viewing volume. This can be used to center objects on the screen.", nullptr},
    {"actionChange_Viewing_Options", "Change Cell Volume Viewing Options", "", false, false, true,
     "Rendering", "Change cell volume colors, transparency and use atomic viewing.",
     "Change cell volume colors, transparency and use atomic viewing.", nullptr},
    {"actionMove", "Move", "", false, false, true, "Edit", nullptr, nullptr, nullptr},
    {"actionSave_Image", "Save Image", "", false, false, true, "File",
     "Save a screenshot as an image.", "Save a screenshot as an image.", nullptr},
    {"actionModel_Extraction", "Model Extraction", "", false, false, false, "", nullptr,
     "Extract a mechanical model for a cantilever.", nullptr},
    {"actionExtract_Film", "Extract Film", "", false, false, true, "Simulation",
     "Extract a deposited film from a cell volume.", "Extract a deposited film from a cell volume.",
     nullptr},
    {"actionSave", "Save", "Ctrl+S", false, false, true, "File", nullptr, nullptr, nullptr},
    {"actionOpen", "Open", "Ctrl+O", false, false, true, "File", nullptr, nullptr, nullptr},
    {"actionSave_as", "Save As ...", "Ctrl+Shift+S", false, false, true, "File", nullptr, nullptr,
     nullptr},
    {"actionGlue_Substrate", "Glue Substrate", "", false, false, true, "Simulation",
     "Glue a substrate over another substrate.", "Glue a substrate over another substrate.",
     nullptr},
    {"actionCVD", "CVD", "", false, false, true, "Simulation",
     "Run an isotropic film deposition simulation.", "Run an isotropic film deposition simulation.",
     nullptr},
    {"actionIsotropic_Film_Etching", "Isotropic Etching", "", false, false, true, "Simulation",
     "Run an isotropic film etching simulation.", "Run an isotropic film etching simulation.",
     nullptr},
    {"actionElectrodeposition", "Electroplating", "", false, false, true, "Simulation",
     "Simulates an electrodeposition of a metal over another conductor.",
     "Simulates an electrodeposition of a metal over another conductor.", nullptr},
    {"actionCut_Cell_Volume", "Cut Cell Volume", "", false, false, true, "Rendering",
     "Cut Make cuts to view inside the cell volume. Volume",
     "Make cuts to view inside the cell volume.", nullptr},
    {"actionManage_Materials", "Manage Materials", "", false, false, true, "Materials",
     "Edit material names, colors and properties.", "Edit material names, colors and properties.",
     nullptr},
    {"actionDoping", "Doping", "", false, false, true, "Simulation",
     "Dope a Si Simulate P and N type doping of Si substrates..",
     "Simulate P and N type doping of Si substrates.", nullptr},
    {"actionManage_Compatible_Materials", "Manage Compatible Materials", "", false, false, true,
     "Materials", nullptr, "Change what materials may be used with a certain process.", nullptr},
    {"actionMoore_Deposition", "Moore Deposition", "", false, false, true, "Simulation", nullptr,
     nullptr, nullptr},
    {"actionMoore_Etching", "Moore Etching", "", false, false, true, "Simulation", nullptr, nullptr,
     nullptr},
    {"actionPhotolithography", "Photolithography", "", false, false, true, "Simulation", nullptr,
     nullptr, nullptr},
    {"actionBCA_Wet_Etching", "Si Wet Etching", "", false, false, true, "Simulation", nullptr,
     nullptr, nullptr},
    {"actionBatch_Run", "Batch Run", "Ctrl+R", false, false, true, "Simulation", nullptr, nullptr,
     nullptr},
    {"actionPlanarization", "Planarization", "", false, false, true, "Simulation", nullptr, nullptr,
     nullptr},
    {"actionSpin_Coating", "Pour Material", "", false, false, true, "Simulation", nullptr, nullptr,
     nullptr},
    {"actionIon_Implantation", "Ion Implantation", "", false, false, true, "Simulation", nullptr,
     nullptr, nullptr},
    {"actionSi_Stochastic_Wet_Etch", "Si Stochastic Wet Etch", "", false, false, true, "", nullptr,
     nullptr, nullptr},
    {"actionSi_Oxidation", "Si Oxidation", "", false, false, true, "Simulation", nullptr, nullptr,
     nullptr},
    {"actionFilm_Deposition", "Film Deposition", "", false, false, true, "", nullptr, nullptr,
     nullptr},
    {"actionPVD", "PVD", "", false, false, true, "Simulation", nullptr, nullptr, nullptr},
    {"actionSimple_RIE", "Simple RIE", "", false, false, true, "Simulation", nullptr, nullptr,
     nullptr},
    {"actionContinuous_Wet_Etching", "Si Wet Etching (CCA)", "", false, false, true, "Simulation",
     nullptr, nullptr, nullptr},
    {"actionNew", "New", "Ctrl+N", false, false, true, "File", nullptr, nullptr, nullptr},
    {"actionSet_View", "Set View", "Ctrl+Shift+V", false, false, true, "View", nullptr, nullptr,
     nullptr},
    {"actionSet_Lighting", "Set Lighting", "Ctrl+Shift+L", false, false, true, "View", nullptr,
     nullptr, nullptr},
    {"actionShow_Axis", "Show Axis", "", true, true, true, "View", nullptr, nullptr, nullptr},
    {"actionAnisotropic_Deposition", "Anisotropic Deposition", "", false, false, true, "Simulation",
     nullptr, nullptr, nullptr},
    {"actionAnisotropic_Etching", "Anisotropic Etching", "", false, false, true, "Simulation",
     nullptr, nullptr, nullptr},
    {"actionIsotropic_Deposition", "Isotropic Deposition", "", false, false, true, "Simulation",
     nullptr, nullptr, nullptr},
    {"actionOpen_Process_List", "Open Process List", "Ctrl+P", false, false, true, "File", nullptr,
     nullptr, nullptr},
    {"actionMasked_Volume_Cut", "Masked Volume Cut", "", false, false, true, "Rendering", nullptr,
     nullptr, nullptr},
    {"actionRemove_Masked_Cuts", "Remove Masked Cuts", "", false, false, true, "Rendering", nullptr,
     nullptr, nullptr},
    {"actionRandom_Walk_Doping", "Random Walk Doping", "", false, false, true, "Simulation",
     nullptr, nullptr, nullptr},
    {"actionExport_Data", "Export Data", "", false, false, true, "File", nullptr, nullptr, nullptr},
    {"actionNew_Process_List", "New Process List", "Ctrl+Shift+N", false, false, true, "File",
     nullptr, nullptr, nullptr},
    {"actionShow_Lights", "Show Lights", "", true, false, true, "View", nullptr, nullptr, nullptr},
};

// Expected content of one menu. Rows and items are compared in order, and a separator counts as an
// item, even the one that ends the Simulation menu.
struct MenuRow
{
    const char* name;
    const char* title;
    std::vector<std::string> items; // action names, "-" for a separator
};

// The menu bar from left to right.
const MenuRow menuTable[] = {
    {"menuFile",
     "File",
     {"actionNew", "actionOpen", "actionSave", "actionSave_as", "-", "actionExport_Data", "-",
      "actionNew_Process_List", "actionOpen_Process_List", "-", "actionSave_Image", "-",
      "actionExit"}},
    {"menuEdit",
     "Edit",
     {"actionUndo", "actionRedo", "-", "actionSelect", "actionCopy", "actionMove", "actionDelete",
      "-", "actionGrid", "actionSnap_to_Grid", "actionGrid_Spacing"}},
    {"menuSimulation",
     "Simulation",
     {"actionCreate_Substrate",
      "-",
      "actionDoping",
      "actionRandom_Walk_Doping",
      "actionElectrodeposition",
      "actionIon_Implantation",
      "actionPVD",
      "actionCVD",
      "actionMoore_Deposition",
      "actionMoore_Etching",
      "actionPhotolithography",
      "actionPlanarization",
      "actionSi_Oxidation",
      "actionBCA_Wet_Etching",
      "actionContinuous_Wet_Etching",
      "actionSimple_RIE",
      "actionSpin_Coating",
      "actionAnisotropic_Deposition",
      "actionAnisotropic_Etching",
      "actionIsotropic_Deposition",
      "actionIsotropic_Film_Etching",
      "-",
      "actionExtract_Film",
      "actionGlue_Substrate",
      "-",
      "actionBatch_Run",
      "-"}},
    {"menuMaterials", "Materials", {"actionManage_Materials", "actionManage_Compatible_Materials"}},
    {"menuRendering",
     "Rendering",
     {"actionRender_Objects", "actionLighting", "actionRender_Object_Edges", "-",
      "actionChange_Viewing_Options", "actionCut_Cell_Volume", "actionMasked_Volume_Cut",
      "actionRemove_Masked_Cuts", "-", "actionConfigure_Window_Colors"}},
    {"menuView",
     "View",
     {"actionFront_View", "actionBack_view", "actionBottom_View", "actionTop_View",
      "actionRight_View", "actionLeft_View", "-", "actionShow_Axis", "actionShow_Lights", "-",
      "actionSet_View", "actionSet_Lighting"}},
    {"menuWindows", "Windows", {"actionConsole"}},
    {"menuAbout", "About", {"actionAbout_Fabrisca"}},
};

// Factory ids in the order the main window registers them.
const struct
{
    // Object name of the action to trigger. The same names tell the factory test which rows of
    // actionTable to leave out when it looks for actions that build nothing.
    const char* action;
    // The ids are neither in order nor without gaps. 5, 42 and 900 belong to no row, so the tests
    // can register their own operations under them.
    unsigned factoryId;
} mappedActions[] = {
    {"actionCopy", 1},
    {"actionCreate_Substrate", 2},
    {"actionIon_Implantation", 3},
    {"actionDelete", 4},
    {"actionChange_Viewing_Options", 6},
    {"actionMove", 7},
    {"actionModel_Extraction", 1000},
    {"actionExtract_Film", 8},
    {"actionSave", 9},
    {"actionSave_as", 10},
    {"actionOpen", 11},
    {"actionGlue_Substrate", 12},
    {"actionCVD", 33},
    {"actionIsotropic_Film_Etching", 14},
    {"actionIsotropic_Deposition", 13},
    {"actionElectrodeposition", 15},
    {"actionCut_Cell_Volume", 16},
    {"actionDoping", 17},
    {"actionMoore_Deposition", 18},
    {"actionMoore_Etching", 19},
    {"actionPhotolithography", 20},
    {"actionBCA_Wet_Etching", 28},
    {"actionPlanarization", 22},
    {"actionSpin_Coating", 23},
    {"actionSi_Oxidation", 26},
    {"actionPVD", 31},
    {"actionSimple_RIE", 30},
    {"actionContinuous_Wet_Etching", 29},
    {"actionAnisotropic_Deposition", 27},
    {"actionAnisotropic_Etching", 32},
    {"actionMasked_Volume_Cut", 34},
    {"actionRemove_Masked_Cuts", 35},
    {"actionRandom_Walk_Doping", 36},
    {"actionExport_Data", 37},
    {"actionBatch_Run", 24},
};

// Records every factory id the context asks for; ids given a builder get
// that operation.
class RecordingFactory : public TestSupport::TestFactory
{
public:
    boost::shared_ptr<Core::Operations::Operation> create(unsigned factoryId) override
    {
        // Noted before the lookup, so an id without a builder is recorded too; the mapping of an
        // action can be checked without building its real operation.
        requested.push_back(factoryId);
        return TestFactory::create(factoryId);
    }
    // Ids in the order they were asked for, repeats included; it grows until a test clears it.
    std::vector<unsigned> requested;
};

// Adds the recording factory, a log and lookup helpers to the window, presenter and context that
// the base fixture provides.
class MainWindowTest : public TestSupport::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so the failure has to be
        // looked up here before the context is used.
        if (HasFatalFailure())
            return;
        factory.reset(new RecordingFactory);
        context->setOperationFactory(factory);
    }

    QAction* action(const char* name) const
    {
        // EXPECT is used because ASSERT needs a function that returns void. A name that is not
        // found therefore records a failure and still hands null to the caller.
        QAction* found = window->findChild<QAction*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The cast gives null if the central widget is not a GLWidget;
    // StartsWithTitleFormAndViewInPlace checks for that.
    Ui::GLWidget* view() const { return qobject_cast<Ui::GLWidget*>(window->centralWidget()); }

    // Selects an object of the document as a pick of it would.
    void select(const boost::shared_ptr<Model::Object>& object)
    {
        // A hit record as OpenGL's selection mode writes it: the number of names (1), the nearest
        // and farthest depth (both 0 here), then the name itself, the object's id. The call below
        // passes one hit made of these 4 values.
        const std::uint32_t hit[4] = {1, 0, 0, std::uint32_t(object->getId())};
        presenter->getSelectionManager()->applyPickResult(1, hit, 4);
        ASSERT_TRUE(object->isSelected());
    }

    // currentMessage() is empty again once a temporary message has timed out, which the fading
    // test waits for.
    QString statusText() const { return window->statusBar()->currentMessage(); }

    // Camera angles about the X, Y and Z axes, returned as a copy, so a test can keep them and
    // compare them with a later state.
    std::vector<float> rotation() const { return view()->getCamera().getRotation(); }

    // The frame the view drew last, read without repainting (the virtual
    // X server's GL keeps the back buffer across swaps).
    QImage shownPicture() const
    {
        // glReadBuffer acts on the current context, so the back buffer is chosen only once the
        // view's own context is current.
        if (view()->makeViewCurrent())
            glReadBuffer(GL_BACK);
        // False leaves the alpha channel out of the picture.
        return view()->grabFrameBuffer(false);
    }

    // The pixels of the picture that are not the black background.
    static int litPixels(const QImage& image)
    {
        // Each comparison adds 0 or 1. Whatever is not pure black counts, so the result means
        // something only while the view's background is black.
        int lit = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                lit += QColor(image.pixel(x, y)) != QColor(0, 0, 0);
        return lit;
    }

    // Registers an undoable operation under factory id 900 that finishes as
    // soon as it starts, so activating it pushes it onto the undo stack.
    void registerFinishingOperation(const std::string& name)
    {
        // The function runs later, each time id 900 is asked for, and builds a new operation each
        // time. The name is captured by value because the argument is gone by then.
        factory->builders[900] = [this, name]() {
            boost::shared_ptr<TestSupport::UndoableOperation> op(
                new TestSupport::UndoableOperation(name, &log));
            // Reports the end from within the start, so operationActivated() returns with the
            // operation already done and the tests can look at the undo texts at once.
            op->onStart = [this]() { context->operationFinished(); };
            return op;
        };
    }

    // The same object the context uses, so a builder added in the middle of a test takes effect
    // with the next activation.
    boost::shared_ptr<RecordingFactory> factory;
    // The operations write their name and the call here, such as "Waiting.start" or "Move.undo",
    // in the order the calls arrive.
    Log log;
};

// The first menu (of menu bar or window) that shows the action.
QString menuOf(QAction* action)
{
    // An action may sit in several widgets, the window itself among them; the cast skips those
    // that are no menus.
    for (QWidget* widget : action->associatedWidgets())
        if (QMenu* menu = qobject_cast<QMenu*>(widget))
            return menu->title();
    // A null QString compares equal to an empty one, so an action in no menu, such as actionZoom,
    // matches the "" in its row.
    return QString();
}

// The count comes first because the loop looks up just the names in the table: an action added to
// the form but not to the table would pass it unnoticed.
TEST_F(MainWindowTest, EveryActionHasItsTextShortcutStateAndMenu)
{
    const QList<QAction*> all =
        window->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
    // Counts direct children of the window whose object name starts with "action"; other actions
    // the window may hold do not disturb the number.
    int formActions = 0;
    for (QAction* a : all)
        if (a->objectName().startsWith("action"))
            ++formActions;
    EXPECT_EQ(formActions, 70);

    for (const ActionRow& row : actionTable) {
        SCOPED_TRACE(row.name);
        QAction* a = action(row.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromUtf8(row.text));
        // An empty text makes an empty key sequence, which equals that of an action without a
        // shortcut.
        EXPECT_EQ(a->shortcut(), QKeySequence(QString(row.shortcut)));
        EXPECT_EQ(a->isCheckable(), row.checkable);
        EXPECT_EQ(a->isChecked(), row.checked);
        EXPECT_EQ(a->isEnabled(), row.enabled);
        EXPECT_EQ(menuOf(a), QString(row.menu));
        // An action without a tool tip of its own shows the one Qt makes of
        // its text.
        EXPECT_EQ(a->toolTip(),
                  row.toolTip ? QString::fromUtf8(row.toolTip) : QAction(row.text).toolTip());
        // Null turns into an empty text, which is what Qt returns for an action whose status tip
        // was never set.
        EXPECT_EQ(a->statusTip(), QString::fromUtf8(row.statusTip ? row.statusTip : ""));
        EXPECT_EQ(a->whatsThis(), QString::fromUtf8(row.whatsThis ? row.whatsThis : ""));
    }
    EXPECT_EQ(action("actionExit")->iconText(), "Exit");
}

TEST_F(MainWindowTest, MenuBarHoldsTheMenusWithTheirSeparatorsInOrder)
{
    QMenuBar* bar = window->menuBar();
    EXPECT_EQ(bar->objectName(), "menubar");
    // The bar must start at the top left corner and span the whole window. Its height depends on
    // style and font, so it is compared with itself.
    EXPECT_EQ(bar->geometry(), QRect(0, 0, window->width(), bar->height()));
    const QList<QAction*> top = bar->actions();
    // Has to be fatal: the loop below takes one entry of top for each row of the table and would
    // run past the end of a shorter bar.
    ASSERT_EQ(top.size(), int(sizeof(menuTable) / sizeof(menuTable[0])));
    int index = 0;
    for (const MenuRow& row : menuTable) {
        SCOPED_TRACE(row.name);
        // The bar holds actions, and menu() gives the menu an action opens; for a plain action it
        // is null.
        QMenu* menu = top[index++]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), row.name);
        EXPECT_EQ(menu->title(), row.title);
        // The menu is written in the table's notation, object names and "-", so one comparison
        // covers content and order, and a failure prints both lists.
        std::vector<std::string> items;
        for (QAction* a : menu->actions())
            items.push_back(a->isSeparator() ? "-" : a->objectName().toStdString());
        EXPECT_EQ(items, row.items);
    }
}

TEST_F(MainWindowTest, StartsWithTitleFormAndViewInPlace)
{
    EXPECT_EQ(window->windowTitle(), "Fabrisca");
    EXPECT_EQ(window->objectName(), "MainWindowForm");
    // Makes Qt delete the window after it closes; ClosingDeletesTheWindowAndLeavesOthersRunning
    // depends on it.
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(window->findChild<QWidget*>("centralwidget"), nullptr)
        << "the form's plain central widget gives way to the view";
    // The start view. None of the six presets has these angles, so the first preset a test
    // triggers does change the rotation.
    EXPECT_EQ(rotation(), (std::vector<float>{-60, 0, 30}));
    EXPECT_EQ(view()->getShowAxis(), true);
    EXPECT_EQ(view()->getShowLights(), false);
}

// Works in two passes over the same window: the mapped actions must ask for their ids in table
// order, then the remaining ones must ask for none.
TEST_F(MainWindowTest, EveryMappedActionReachesTheFactoryWithItsId)
{
    std::vector<unsigned> expected;
    for (const auto& entry : mappedActions) {
        QAction* a = action(entry.action);
        ASSERT_NE(a, nullptr);
        // Model Extraction stays disabled in the menus; it is still mapped.
        a->setEnabled(true);
        // QAction::trigger() does nothing on a disabled action, which is why each action is
        // enabled first.
        a->trigger();
        expected.push_back(entry.factoryId);
    }
    // Comparing the whole lists also catches an action that asks twice or asks for an extra id.
    EXPECT_EQ(factory->requested, expected);

    // Every other action, less those that open a window or dialog of their
    // own, builds nothing.
    const std::set<std::string> opensAWindow = {"actionExit",
                                                "actionNew",
                                                "actionSave_Image",
                                                "actionOpen_Process_List",
                                                "actionNew_Process_List",
                                                "actionManage_Materials",
                                                "actionManage_Compatible_Materials",
                                                "actionGrid_Spacing",
                                                "actionConfigure_Window_Colors",
                                                "actionAbout_Fabrisca",
                                                "actionSet_View",
                                                "actionSet_Lighting"};
    // Holds std::string because a set of const char* would compare addresses instead of names.
    std::set<std::string> mapped;
    for (const auto& entry : mappedActions)
        mapped.insert(entry.action);
    // The ids of the first pass would otherwise still be in the list and fail the last check.
    factory->requested.clear();
    // Of the 70 actions 35 are mapped and 12 open a window, which leaves 23 to trigger. The 12
    // have to be skipped because no answer is prepared here for a modal dialog, which would block
    // the loop.
    for (const ActionRow& row : actionTable)
        if (!mapped.count(row.name) && !opensAWindow.count(row.name))
            action(row.name)->trigger();
    EXPECT_TRUE(factory->requested.empty()) << "only the mapped actions build operations";
}

TEST_F(MainWindowTest, ActivationTextThatIsNoNumberCancelsAndBuildsNothing)
{
    // Id 5 gets an operation that does nothing at its start and so stays current until something
    // cancels it.
    factory->builders[5] = [this]() {
        boost::shared_ptr<TestSupport::PlainOperation> op(
            new TestSupport::PlainOperation("Waiting", &log));
        // The operation itself tells the context that it was cancelled; this is what leaves
        // currentOperation empty at the end of the test.
        op->onCancel = [this]() { context->operationCanceled(); };
        return op;
    };
    presenter->operationActivated("5");
    presenter->operationActivated("five");
    // "five" holds no number and is asked for as id 0. That id has no builder, so the waiting
    // operation is cancelled and nothing takes its place.
    EXPECT_EQ(factory->requested, (std::vector<unsigned>{5, 0}));
    EXPECT_EQ(log, (Log{"Waiting.start", "Waiting.cancel"}));
    EXPECT_FALSE(context->currentOperation);
}

TEST_F(MainWindowTest, ViewPresetsTurnTheView)
{
    const struct
    {
        const char* action;
        // Angles about X, Y and Z. The four side views share X = -90 and differ in Z (0, 180, 90,
        // -90); top and bottom differ in X alone (0 and 180).
        std::vector<float> angles;
    } presets[] = {
        {"actionFront_View", {-90, 0, 0}}, {"actionBack_view", {-90, 0, 180}},
        {"actionLeft_View", {-90, 0, 90}}, {"actionRight_View", {-90, 0, -90}},
        {"actionTop_View", {0, 0, 0}},     {"actionBottom_View", {180, 0, 0}},
    };
    for (const auto& preset : presets) {
        SCOPED_TRACE(preset.action);
        action(preset.action)->trigger();
        EXPECT_EQ(rotation(), preset.angles);
    }

    window->setView("front");
    const std::vector<float> front = rotation();
    // Names that setView() does not know leave the angles alone. "Front" is one of them, so upper
    // and lower case matter.
    for (const char* ignored : {"manual", "Front", "sideways", ""}) {
        SCOPED_TRACE(ignored);
        window->setView(ignored);
        EXPECT_EQ(rotation(), front);
    }
    // The action must leave the rotation as it is, just as setView("manual") did in the loop.
    action("actionManual_View")->trigger();
    EXPECT_EQ(rotation(), front);
}

TEST_F(MainWindowTest, ManualViewShortcutReachesTheViewMapperAndChangesNothing)
{
    window->activateWindow();
    // Qt matches a window's shortcuts while that window is active, so keys sent earlier could be
    // lost. The 60 seconds are an upper limit, not a delay.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 60000));
    // Top view has three zero angles, unlike the start view's -60, 0, 30, so a fall back to the
    // start view would show.
    window->setView("top");
    int triggered = 0;
    QObject::connect(action("actionManual_View"), &QAction::triggered, [&]() { ++triggered; });
    // The shortcut is a sequence of two strokes. Ctrl+V alone is a partial match that Zoom and
    // Translation share; the second stroke decides, so both must go to the same window in this
    // order.
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(rotation(), (std::vector<float>{0, 0, 0}));
}

TEST_F(MainWindowTest, StatusBarShowsEachViewSignal)
{
    const struct
    {
        // Emits the signal from outside the view, so the text is checked without moving the camera
        // or a lamp.
        std::function<void(Ui::GLWidget*)> emitSignal;
        QString text;
    } cases[] = {
        {[](Ui::GLWidget* v) {
             // Trailing zeros are dropped: 0.5 stays 0.5, and 30 and -2 print without a decimal
             // point.
             emit v->axisPositionChanged({30, 0.5f, -2});
         },
         "Volume position in relation to the axes: X = 30 Y = 0.5 Z = -2"},
        {[](Ui::GLWidget* v) {
             // Six digits still fit, so 100000 prints in full.
             emit v->viewPositionChanged({1.25f, 100000});
         },
         "Volume position in relation to the screen: X = 1.25 Y = 100000"},
        {[](Ui::GLWidget* v) {
             // 1234567 has seven digits; rounded to six it prints as 1.23457e+06.
             emit v->rotationChanged({-60, 0, 1234567});
         },
         "Rotation angles: X Axis = -60 Y Axis = 0 Z axis = 1.23457e+06"},
        {[](Ui::GLWidget* v) { emit v->zoomChanged(150); }, "Zoom = 150%"},
        {[](Ui::GLWidget* v) {
             // The lamp number travels as a float ahead of the radius and the two angles. 2.9
             // shows as lamp 2, so it is cut off, not rounded.
             emit v->lampPositionChanged({2.9f, 300, 1.0472f, 0.785398f});
         },
         QString::fromUtf8("Lamp 2 Position : Radius = 300 Angle θ = 1.0472 Angle φ = 0.785398")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        c.emitSignal(view());
        EXPECT_EQ(statusText(), c.text);
    }
}

TEST_F(MainWindowTest, StatusMessagesFadeAfterFiveSeconds)
{
    QElapsedTimer clock;
    // Started before the signal, so the measured time covers the whole life of the message.
    clock.start();
    emit view()->zoomChanged(75);
    EXPECT_EQ(statusText(), "Zoom = 75%");
    // Returns as soon as the message is gone; the 60 seconds merely keep a slow machine from
    // failing the test.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return statusText().isEmpty(); }, 60000));
    // Qt's coarse timers may fire up to 5 % early.
    EXPECT_GE(clock.elapsed(), 4750);
}

TEST_F(MainWindowTest, ConsoleWindowSitsAtNinetyPercentOfTheFreeArea)
{
    Ui::Console::CommandConsole* console = presenter->getConsoleWindow();
    EXPECT_TRUE(console->isVisible());
    EXPECT_TRUE(console->windowFlags() & Qt::Tool);
    EXPECT_EQ(console->parentWidget(), window.data());
    const QRect available = window->screen()->availableGeometry();
    // The room left beside the console is split nine to one: with 1920 pixels available and a
    // console 400 wide, x is int(0.9 * 1520) = 1368. The same holds for the height.
    EXPECT_EQ(console->pos(), QPoint(int(0.9 * (available.width() - console->width())),
                                     int(0.9 * (available.height() - console->height()))));

    // The action starts checked with the console shown, so it has to be unchecked first for its
    // toggled state to change anything.
    action("actionConsole")->setChecked(false);
    EXPECT_FALSE(console->isVisible());
    action("actionConsole")->setChecked(true);
    EXPECT_TRUE(console->isVisible());
}

TEST_F(MainWindowTest, UndoAndRedoTextsFollowTheHistory)
{
    QAction* undo = action("actionUndo");
    QAction* redo = action("actionRedo");
    // Until the history first changes the form's own texts stand, without the blank that an empty
    // stack shows later.
    EXPECT_EQ(undo->text(), "Undo");
    EXPECT_EQ(redo->text(), "Redo");

    registerFinishingOperation("Create Substrate");
    presenter->operationActivated("900");
    EXPECT_EQ(undo->text(), "Undo Create Substrate");
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(redo->text(), "Redo ") << "an empty stack keeps the prefix and its blank";
    EXPECT_FALSE(redo->isEnabled());

    // Undoing moves the operation from one stack to the other, so its name moves from the Undo
    // text to the Redo text.
    undo->trigger();
    EXPECT_EQ(undo->text(), "Undo ");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(redo->text(), "Redo Create Substrate");
    EXPECT_TRUE(redo->isEnabled());

    redo->trigger();
    EXPECT_EQ(undo->text(), "Undo Create Substrate");
    EXPECT_EQ(redo->text(), "Redo ");
    // One start, then undo and redo on the same object: redo does not start or build the operation
    // again.
    EXPECT_EQ(log,
              (Log{"Create Substrate.start", "Create Substrate.undo", "Create Substrate.redo"}));

    // A language change re-runs the form's texts; the enabled states stay.
    QEvent change(QEvent::LanguageChange);
    // sendEvent() delivers at once, so the texts have been set again when it returns.
    QApplication::sendEvent(window, &change);
    // The form's plain text is back, without the operation's name, although there is still a step
    // to undo.
    EXPECT_EQ(undo->text(), "Undo");
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(redo->text(), "Redo");
    EXPECT_FALSE(redo->isEnabled());
}

TEST_F(MainWindowTest, UndoShortcutUndoes)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 60000));
    registerFinishingOperation("Move");
    presenter->operationActivated("900");
    // Ctrl+Z also ends the Zoom shortcut "Ctrl+V, Ctrl+Z"; with no Ctrl+V before it, it must reach
    // Undo.
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(action("actionRedo")->text(), "Redo Move");
    QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(action("actionUndo")->text(), "Undo Move");
}

// Adds an active window, the console's input and output fields, and operation 42, which waits for
// Enter until it is cancelled.
class MainWindowKeyTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 60000));
        console = presenter->getConsoleWindow();
        // Both fields are looked up by object name, which gives null if the name changes, hence
        // the two asserts below.
        input = console->findChild<QLineEdit*>("linCommand");
        output = console->findChild<QPlainTextEdit*>("plainTextEdit");
        ASSERT_NE(input, nullptr);
        ASSERT_NE(output, nullptr);
        // An operation that waits for Enter and logs each start.
        factory->builders[42] = [this]() {
            boost::shared_ptr<TestSupport::PlainOperation> op(
                new TestSupport::PlainOperation("Waiting", &log));
            // A raw pointer on purpose: a shared pointer captured in the operation's own callback
            // would keep the operation alive for good.
            TestSupport::PlainOperation* raw = op.get();
            // Names this operation as the receiver of Enter. Each Enter starts it again, and it
            // then signs up anew.
            op->onStart = [this, raw]() { context->getConsoleInput()->waitForEnter(raw); };
            op->onCancel = [this]() {
                // Has to happen on cancel, since the console was given a plain pointer to this
                // operation and must not keep it once the context lets the operation go.
                context->getConsoleInput()->clearReceiver();
                context->operationCanceled();
            };
            return op;
        };
    }

    // This and the two fields below are null until SetUp has run; they are not owned here, as the
    // console is a child of the window.
    Ui::Console::CommandConsole* console = nullptr;
    QLineEdit* input = nullptr;
    QPlainTextEdit* output = nullptr;
};

TEST_F(MainWindowKeyTest, EnterAndReturnInTheWindowHandTheConsoleLineOver)
{
    const struct
    {
        Qt::Key key;
        // The keypad's Enter is a key of its own and arrives with KeypadModifier, so the two rows
        // send different events.
        Qt::KeyboardModifiers modifiers;
        const char* line;
    } keys[] = {
        {Qt::Key_Return, Qt::NoModifier, "1, 2, 3"},
        {Qt::Key_Enter, Qt::KeypadModifier, "4, 5, 6"},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.line);
        // Each round compares the whole log, so entries of the round before, its cancel included,
        // have to go.
        log.clear();
        presenter->operationActivated("42");
        input->setText(k.line);
        // The key goes to the window and not to the input field, so it is the window that must
        // hand the line over.
        QTest::keyClick(window, k.key, k.modifiers);
        EXPECT_EQ(input->text(), "");
        EXPECT_TRUE(output->toPlainText().endsWith(k.line));
        // The first start comes from the activation, the second from Enter.
        EXPECT_EQ(log, (Log{"Waiting.start", "Waiting.start"})) << "Enter reached the operation";
        // Leaves no operation running. Otherwise the next activation would cancel it first and put
        // a "Waiting.cancel" into the log that was just cleared.
        presenter->cancelPressed();
    }
}

TEST_F(MainWindowKeyTest, EscapeCancelsClearsTheSelectionAndRepaints)
{
    Log updates;
    // Repaint requests go to a log of their own, so they can be counted apart from the operation's
    // calls.
    context->getUpdateObservers()->push_back(
        boost::shared_ptr<Util::IObserver>(new TestSupport::TaggingObserver(&updates, "update")));
    boost::shared_ptr<Model::Object> volume(new Model::Automaton::TotalVolume(
        2, 2, 2, 1, 1, 1, Util::Vector3D(), std::vector<unsigned>(8, 1)));
    context->getDocument()->addObject(volume);

    presenter->operationActivated("42");
    // Selected while the operation is running, so one key press has both an operation to cancel
    // and a selection to clear.
    select(volume);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(log, (Log{"Waiting.start", "Waiting.cancel"}));
    EXPECT_FALSE(context->currentOperation);
    EXPECT_FALSE(volume->isSelected());
    // One from the operation's own cancel, one from the key.
    EXPECT_EQ(updates, (Log{"update", "update"}));

    // With nothing running: selection cleared and a repaint, nothing else.
    updates.clear();
    // Both logs are emptied, so the second key press is judged by its own effects.
    log.clear();
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(updates, (Log{"update"}));
}

TEST_F(MainWindowTest, SelectActionAndSelectionModeFollowEachOther)
{
    QAction* select = action("actionSelect");
    select->setChecked(true);
    EXPECT_TRUE(presenter->getSelectionManager()->getSelectionMode());
    // The way back: a mode changed in the manager must reach the action, so the menu never shows a
    // mode that is no longer set.
    presenter->getSelectionManager()->setSelectionMode(false);
    EXPECT_FALSE(select->isChecked());
}

TEST_F(MainWindowTest, NewDocumentAskedWithCancelChangesNothing)
{
    registerFinishingOperation("Create Substrate");
    presenter->operationActivated("900");
    boost::shared_ptr<Model::Object> volume(new Model::Automaton::TotalVolume(
        1, 1, 1, 1, 1, 1, Util::Vector3D(), std::vector<unsigned>(1, 1)));
    context->getDocument()->addObject(volume);

    QString title, text;
    ModalAnswer answer([&](QWidget* modal) {
        QMessageBox* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        // Title and text are copied out because the box is not to be used once the call that
        // opened it has returned.
        title = box->windowTitle();
        text = box->text();
        // With Cancel as the default button, pressing Enter without reading keeps the document.
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Cancel));
        box->button(QMessageBox::Cancel)->click();
    });
    action("actionNew")->trigger();
    // Tells that a box came up and was answered; without one the object count and the undo text
    // below would hold all the same.
    ASSERT_TRUE(answer.handled());
    EXPECT_EQ(title, "Create new document");
    EXPECT_EQ(text, "This will erase all data. Continue?");
    EXPECT_EQ(context->getDocument()->getObjects().size(), 1u);
    EXPECT_EQ(action("actionUndo")->text(), "Undo Create Substrate");
}

TEST_F(MainWindowTest, NewDocumentAnsweredOkEmptiesEverything)
{
    registerFinishingOperation("Create Substrate");
    presenter->operationActivated("900");
    // Walks the history both ways and ends with the operation on the redo side, so that New has a
    // redo entry to clear.
    presenter->undo();
    presenter->redo();
    presenter->undo();
    ASSERT_TRUE(action("actionRedo")->isEnabled());

    boost::shared_ptr<Model::Object> volume(new Model::Automaton::TotalVolume(
        1, 1, 1, 1, 1, 1, Util::Vector3D(), std::vector<unsigned>(1, 1)));
    context->getDocument()->addObject(volume);
    // Gives the registry an entry for this volume's id, so that emptying it can be seen.
    context->getVolumeOperationRegistry()->setLastOperation(13, volume->getId());
    select(volume);

    factory->builders[42] = [this]() {
        boost::shared_ptr<TestSupport::PlainOperation> op(
            new TestSupport::PlainOperation("Waiting", &log));
        op->onCancel = [this]() {
            // The cancel prints a line, so the test can tell from the console that New cancelled
            // the running operation.
            context->getConsoleInput()->printMessage("Waiting: Operation canceled.");
            context->operationCanceled();
        };
        return op;
    };
    presenter->operationActivated("42");
    // Attached after the activation, so it records just what is printed from here on.
    TestSupport::ConsoleRecorder* recorder =
        new TestSupport::ConsoleRecorder(context->getConsoleInput());
    // The shared pointer takes ownership; the raw one is kept to read the recorded lines while the
    // console input holds the observer.
    context->getConsoleInput()->addObserver(boost::shared_ptr<Util::IObserver>(recorder));

    ModalAnswer answer([](QWidget* modal) {
        QMessageBox* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Ok)->click();
    });
    action("actionNew")->trigger();
    ASSERT_TRUE(answer.handled());
    EXPECT_EQ(recorder->lines, (Log{"Waiting: Operation canceled."}));
    EXPECT_FALSE(context->currentOperation);
    EXPECT_TRUE(context->getDocument()->getObjects().empty());
    // The test's own pointer keeps the volume alive after the document has dropped it, so its
    // state can still be asked.
    EXPECT_FALSE(volume->isSelected());
    // A new registry shows what an id without an entry gives, so the test does not depend on that
    // value.
    EXPECT_EQ(context->getVolumeOperationRegistry()->getLastOperation(volume->getId()),
              VolumeOperationRegistry().getLastOperation(volume->getId()));
    EXPECT_EQ(action("actionUndo")->text(), "Undo ");
    EXPECT_FALSE(action("actionUndo")->isEnabled());
    EXPECT_EQ(action("actionRedo")->text(), "Redo ");
    EXPECT_FALSE(action("actionRedo")->isEnabled());
}

TEST_F(MainWindowTest, ViewToggleActionsReachTheView)
{
    // Checkable actions whose slots repaint, or whose view repaints itself.
    const int withAxes = litPixels(shownPicture());
    EXPECT_GT(withAxes, 0);
    // In an empty document the axes are all that is drawn, so without them the picture must be
    // entirely black.
    action("actionShow_Axis")->setChecked(false);
    EXPECT_FALSE(view()->getShowAxis());
    EXPECT_EQ(litPixels(shownPicture()), 0);

    action("actionGrid")->setChecked(true);
    // A lower bound instead of an exact number, since the count depends on the size of the view.
    EXPECT_GT(litPixels(shownPicture()), 100);
    action("actionGrid")->setChecked(false);
    EXPECT_EQ(litPixels(shownPicture()), 0);

    action("actionShow_Lights")->setChecked(true);
    EXPECT_TRUE(view()->getShowLights());
    EXPECT_GT(litPixels(shownPicture()), 0);
    // The lamps are switched off before the axes return, so the last count can be compared with
    // the first.
    action("actionShow_Lights")->setChecked(false);
    action("actionShow_Axis")->setChecked(true);
    // The very same number of pixels as at the start shows that neither grid nor lamps left
    // anything behind.
    EXPECT_EQ(litPixels(shownPicture()), withAxes);
}

TEST_F(MainWindowTest, UpdateNotificationsRepaintTheView)
{
    // With the axes off, the volume is the only thing that can light a pixel in this test.
    action("actionShow_Axis")->setChecked(false);
    ASSERT_EQ(litPixels(shownPicture()), 0);
    // A cube of 8 cells a side placed at -4 on each axis, so that its middle is at the origin; 8 *
    // 8 * 8 = 512 values fill it.
    boost::shared_ptr<Model::Automaton::TotalVolume> volume(new Model::Automaton::TotalVolume(
        8, 8, 8, 1, 1, 1, Util::Vector3D(-4, -4, -4), std::vector<unsigned>(512, 1)));
    // Done before the first picture is read, so the change seen later can come from the
    // notifications alone.
    volume->getPainter()->update();
    context->getDocument()->addObject(volume);
    EXPECT_EQ(litPixels(shownPicture()), 0) << "nothing repainted yet";
    // Two notifications in one turn of the event loop, as a step sends them
    // (before and after its closing line), are drawn in one frame.
    PaintCounter paints(view());
    context->notifyUpdate(context->getUpdateObservers());
    context->notifyUpdate(context->getUpdateObservers());
    QElapsedTimer waited;
    waited.start();
    // Waits for the first paint however long the machine takes; the 60 seconds just end a wait in
    // vain.
    while (paints.count == 0 && waited.elapsed() < 60000)
        QTest::qWait(10);
    // Gives a second paint time to arrive. Checked right after the first one, the count would be 1
    // even if another were on its way.
    QTest::qWait(100);
    EXPECT_EQ(paints.count, 1);
    // The small volume at the centre covers some ten by ten pixels.
    EXPECT_GE(litPixels(shownPicture()), 50);
}

TEST_F(MainWindowTest, GridSpacingDialogShowsAndStoresTheSpacing)
{
    QString shown;
    ModalAnswer accept([&](QWidget* modal) {
        QDoubleSpinBox* box = modal->findChild<QDoubleSpinBox*>("doubleSpinBox");
        ASSERT_NE(box, nullptr);
        shown = box->text();
        EXPECT_EQ(modal->parentWidget(), window.data());
        box->setValue(2.5);
        qobject_cast<QDialog*>(modal)->accept();
    });
    action("actionGrid_Spacing")->trigger();
    ASSERT_TRUE(accept.handled());
    // The box works with four decimals. That is what lets it hold the 0.0001 entered further down;
    // with two it would round to 0.
    EXPECT_EQ(shown, "10.0000");
    EXPECT_FLOAT_EQ(view()->getGrid().getSpacing(), 2.5f);

    // The value is changed but the dialog is rejected, so the 2.5 stored before must stay.
    ModalAnswer reject([](QWidget* modal) {
        modal->findChild<QDoubleSpinBox*>("doubleSpinBox")->setValue(7);
        qobject_cast<QDialog*>(modal)->reject();
    });
    action("actionGrid_Spacing")->trigger();
    ASSERT_TRUE(reject.handled());
    EXPECT_FLOAT_EQ(view()->getGrid().getSpacing(), 2.5f);

    // Finer than the view can show: stored as typed, drawn at the finest
    // spacing of at most 100 lines over the 600 wide grid, which the
    // console tells (6,000,000 lines of 0.0001 -> every 60000th, 6).
    ModalAnswer fine([](QWidget* modal) {
        modal->findChild<QDoubleSpinBox*>("doubleSpinBox")->setValue(0.0001);
        qobject_cast<QDialog*>(modal)->accept();
    });
    action("actionGrid_Spacing")->trigger();
    ASSERT_TRUE(fine.handled());
    // The stored spacing is checked here; the drawn one of 6 shows in the console line.
    EXPECT_FLOAT_EQ(view()->getGrid().getSpacing(), 0.0001f);
    const QString console =
        presenter->getConsoleWindow()->findChild<QPlainTextEdit*>("plainTextEdit")->toPlainText();
    // The end is compared and not the whole text, since the console may hold earlier lines.
    EXPECT_TRUE(console.endsWith("Grid Spacing: 0.0001 is finer than the view can show; the grid "
                                 "is drawn every 6."))
        << console.toStdString();
}

TEST_F(MainWindowTest, WindowColoursDialogAppliesOnlyWhenAccepted)
{
    // The palette is process-wide; what the dialog writes is put back.
    const int scheme = Util::ColorPalette::getCurrentScheme();
    std::vector<Util::Vector4D> custom;
    // Scheme 2 holds the custom colours, one for each of the four roles. They are copied before
    // the dialog can write over them.
    for (int role = 0; role < 4; ++role)
        custom.push_back(Util::ColorPalette::getColor(role, 2));
    // A known start: the accepted dialog must change the scheme to 1, which would not show if it
    // were 1 already.
    Util::ColorPalette::setCurrentScheme(0);

    // Loads other colours and then rejects, so the current scheme has to stay 0.
    ModalAnswer reject([](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), "ChangeColorsDialogForm");
        modal->findChild<QPushButton*>("btnLoadLowColor")->click();
        qobject_cast<QDialog*>(modal)->reject();
    });
    action("actionConfigure_Window_Colors")->trigger();
    ASSERT_TRUE(reject.handled());
    EXPECT_EQ(Util::ColorPalette::getCurrentScheme(), 0);

    ModalAnswer accept([&](QWidget* modal) {
        EXPECT_EQ(modal->parentWidget(), window.data());
        modal->findChild<QPushButton*>("btnLoadLowColor")->click();
        qobject_cast<QDialog*>(modal)->accept();
    });
    action("actionConfigure_Window_Colors")->trigger();
    ASSERT_TRUE(accept.handled());
    // Loading the low colours and accepting makes scheme 1 current.
    EXPECT_EQ(Util::ColorPalette::getCurrentScheme(), 1);
    // The dialog must also have written the loaded background into the custom scheme; the first
    // colour component stands for the rest.
    EXPECT_DOUBLE_EQ(Util::ColorPalette::getColor(Util::ColorPalette::BackgroundColor, 2).x,
                     Util::ColorPalette::getColor(Util::ColorPalette::BackgroundColor, 1).x);

    Util::ColorPalette::setCurrentScheme(scheme);
    for (int role = 0; role < 4; ++role)
        Util::ColorPalette::setCustomColor(role, custom[role]);
}

TEST_F(MainWindowTest, AboutWindowIsAFixedBoxWithItsLabel)
{
    // Set at the end of the answer. A failed ASSERT inside leaves just that function, so handled()
    // alone would not prove that all the checks ran.
    bool checked = false;
    ModalAnswer answer([&](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), "AboutForm");
        EXPECT_EQ(modal->windowTitle(), "About");
        EXPECT_EQ(modal->size(), QSize(400, 250));
        // Minimum and maximum equal the size, so the user cannot resize the box.
        EXPECT_EQ(modal->minimumSize(), QSize(400, 250));
        EXPECT_EQ(modal->maximumSize(), QSize(400, 250));
        EXPECT_EQ(modal->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        EXPECT_EQ(modal->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        EXPECT_EQ(modal->parentWidget(), window.data());
        QLabel* label = modal->findChild<QLabel*>("label");
        ASSERT_NE(label, nullptr);
        // Position, then width and height: 10 + 380 = 390 leaves 10 pixels free at the right edge
        // of the 400 wide box.
        EXPECT_EQ(label->geometry(), QRect(10, 0, 380, 241));
        EXPECT_TRUE(label->text().contains("Fabrisca"));
        EXPECT_TRUE(label->text().contains("absolutely no warranty"));
        EXPECT_TRUE(label->text().contains("LGPL v2.1"));
        EXPECT_TRUE(label->text().contains("<a href="));
        checked = true;
        qobject_cast<QDialog*>(modal)->accept();
    });
    action("actionAbout_Fabrisca")->trigger();
    EXPECT_TRUE(answer.handled());
    EXPECT_TRUE(checked);
}

// Screenshots share one remembered path for the whole process, so the steps
// run in one test, in order.
TEST_F(MainWindowTest, ScreenshotsAreSavedAndTheirPathProposedNext)
{
    // Removes itself and the pictures in it at the end of the test.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    // Before the first screenshot the dialog starts at home.
    QString proposed, caption, filter;
    ModalAnswer first([&](QWidget* modal) {
        QFileDialog* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        proposed = dialog->directory().absolutePath();
        caption = dialog->windowTitle();
        filter = dialog->nameFilters().join(";;");
        // Rejected, so nothing is saved and no path is remembered; the next step starts from the
        // same state.
        dialog->reject();
    });
    action("actionSave_Image")->trigger();
    ASSERT_TRUE(first.handled());
    EXPECT_EQ(proposed, QDir::home().absolutePath());
    EXPECT_EQ(caption, "Save Screen Image");
    EXPECT_EQ(filter, "Images (*.png *.xpm *.jpg)");

    // Given a name: saved without asking.
    const QString shot = folder.filePath("shot.png");
    window->saveImage(shot);
    QImage saved(shot);
    ASSERT_FALSE(saved.isNull());
    // The picture is in device pixels: a view of 400 x 300 at a ratio of 2 gives 800 x 600.
    EXPECT_EQ(saved.size(), view()->size() * view()->devicePixelRatioF());
    QFile file(shot);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // PNG files begin with the byte 0x89 and the letters PNG, so the content is checked and not
    // just the name.
    EXPECT_TRUE(file.read(8).startsWith("\x89PNG")) << "the extension chose the format";

    // The next dialog proposes that file; the chosen name is saved too.
    const QString second = folder.filePath("second.jpg");
    QStringList selected;
    ModalAnswer choose([&](QWidget* modal) {
        QFileDialog* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        selected = dialog->selectedFiles();
        proposed = dialog->directory().absolutePath();
        // Typed as a user would; selectFile may wait for the folder listing.
        QLineEdit* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        // The field is found by the object name Qt's own file dialog gives it.
        ASSERT_NE(name, nullptr);
        name->setText(second);
        // accept() is protected in QFileDialog, so it is called by name through the meta object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    window->saveImage();
    ASSERT_TRUE(choose.handled());
    // The picture saved by name a moment ago is proposed, so saving without a dialog sets the
    // remembered path too.
    EXPECT_EQ(selected, QStringList{shot});
    EXPECT_EQ(proposed, QDir(folder.path()).absolutePath());
    EXPECT_FALSE(QImage(second, "JPG").isNull());

    // A file that cannot be written says so and is not remembered.
    const QString broken = folder.filePath("missing/folder/shot.png");
    QString errorTitle;
    ModalAnswer error([&](QWidget* modal) {
        QMessageBox* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        errorTitle = box->windowTitle();
        box->accept();
    });
    // The folders on the way to this file do not exist, so it cannot be created; the window must
    // answer with a message instead of saving.
    window->saveImage(broken);
    ASSERT_TRUE(error.handled());
    EXPECT_EQ(errorTitle, "Error writing to file");
    EXPECT_FALSE(QFile::exists(broken));

    // Nor is a pipe at the path, which stays as it was.
    {
        const QString pipePath = folder.filePath("pipe.png");
        TestSupport::Pipe pipe(pipePath);
        ASSERT_TRUE(pipe.ready());
        QString pipeTitle;
        ModalAnswer refused([&](QWidget* modal) {
            QMessageBox* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            pipeTitle = box->windowTitle();
            box->accept();
        });
        // A path that exists but is no regular file must end in the same message as the missing
        // folder.
        window->saveImage(pipePath);
        ASSERT_TRUE(refused.handled());
        EXPECT_EQ(pipeTitle, "Error writing to file");
        EXPECT_TRUE(pipe.untouched());
    }

    ModalAnswer again([&](QWidget* modal) {
        QFileDialog* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        selected = dialog->selectedFiles();
        dialog->reject();
    });
    // A null name opens the dialog just as a call without a name does.
    window->saveImage(QString());
    ASSERT_TRUE(again.handled());
    // Still the last picture that was really saved: neither the missing folder nor the pipe has
    // replaced it.
    EXPECT_EQ(selected, QStringList{second});

    // A second window shares the remembered path.
    Ui::MainWindow* other = new Ui::MainWindow;
    other->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(other, 60000));
    ModalAnswer shared([&](QWidget* modal) {
        QFileDialog* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        selected = dialog->selectedFiles();
        dialog->reject();
    });
    other->saveImage();
    ASSERT_TRUE(shared.handled());
    EXPECT_EQ(selected, QStringList{second});
    // Deleted directly and not closed, so the window is gone before the test goes on, without
    // waiting for the event loop.
    delete other;
}

// Runs after the screenshot-path test, since it saves a screenshot too.
TEST_F(MainWindowTest, ScreenshotShowsWhatTheViewDraws)
{
    boost::shared_ptr<Model::Automaton::TotalVolume> volume(new Model::Automaton::TotalVolume(
        8, 8, 8, 1, 1, 1, Util::Vector3D(-4, -4, -4), std::vector<unsigned>(512, 1)));
    volume->getPainter()->update();
    context->getDocument()->addObject(volume);
    // updateGL() draws at once instead of on a later turn of the event loop, so the picture read
    // next holds the volume.
    view()->updateGL();
    // Both pictures are converted to the same format, so that equal colours have equal pixel
    // values.
    const QImage drawn = shownPicture().convertToFormat(QImage::Format_RGB32);
    ASSERT_GT(litPixels(drawn), 0);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString shot = folder.filePath("volume.png");
    window->saveImage(shot);
    const QImage saved = QImage(shot).convertToFormat(QImage::Format_RGB32);
    // Fatal, since the loop reads the same x and y from both pictures and would leave the smaller
    // one.
    ASSERT_EQ(saved.size(), drawn.size());
    // PNG keeps each pixel exactly, so a single differing one is a failure and no tolerance is
    // needed.
    int differing = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x)
            differing += saved.pixel(x, y) != drawn.pixel(x, y);
    EXPECT_EQ(differing, 0);
    // Saving must not change what the view holds: the frame read afterwards has as many lit pixels
    // as before.
    EXPECT_EQ(litPixels(shownPicture()), litPixels(drawn)) << "the view still shows the frame";
}

TEST(MainWindowLifeTest, ClosingDeletesTheWindowAndLeavesOthersRunning)
{
    // Without the fixture the test prepares the process itself, before the first window;
    // afterwards both catalogue files must be in the Fabrisca folder under the home folder.
    Ui::initialiseProcessState();
    const QDir catalogues(QDir::home().filePath("Fabrisca"));
    EXPECT_TRUE(catalogues.exists("materials.xml"));
    EXPECT_TRUE(catalogues.exists("processes.xml"));

    // A QPointer turns null when its object is deleted, so the deletion can be seen without
    // touching freed memory.
    QPointer<Ui::MainWindow> first = new Ui::MainWindow;
    QPointer<Ui::MainWindow> second = new Ui::MainWindow;
    first->show();
    second->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first, 60000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second, 60000));
    EXPECT_EQ(first->windowTitle(), "Fabrisca");

    // The event loop as main runs it: Exit in one window leaves the other
    // running; the loop ends when the last window has closed.
    bool secondAliveAfterExit = false;
    // The timers fire only once exec() runs below. Exit comes at 100 ms, which leaves 300 ms for
    // the first window to be deleted before the look at 400 ms.
    QTimer::singleShot(100, [&]() { first->findChild<QAction*>("actionExit")->trigger(); });
    QTimer::singleShot(400, [&]() {
        // Recorded now, because the second window is closed next and will be gone by the time
        // exec() returns.
        secondAliveAfterExit = first.isNull() && !second.isNull() && second->isVisible();
        second->close();
    });
    // A way out if closing both windows does not end the loop: it then stops after ten seconds
    // with 99, and the check for 0 fails instead of the test hanging.
    QTimer::singleShot(10000, []() { qApp->exit(99); });
    EXPECT_EQ(qApp->exec(), 0);
    EXPECT_TRUE(secondAliveAfterExit);
    // Deletion on close is carried out by the event loop, so the second window may outlive exec()
    // for a moment; this wait lets it happen.
    QTest::qWait(50);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

} // namespace
