/*
 * Runs Save, Save as and Open through the actions of a main window and checks the files, titles,
 * console texts and documents that result. A scripted object answers in place of the file dialogs:
 * it hands out the file names a test has set and records the questions and messages it gets. Open
 * shows its file in a further main window with a context of its own, which the tests find among
 * the top-level widgets. The material catalogue is shared by the whole process and can be changed
 * by opening a file, so it is loaded anew before and after each test.
 */
#include "Core/Operations/documentfile.h"
#include "Core/Operations/opendocumentoperation.h"
#include "Core/Operations/scripteddocumentdialogs.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/materialfactory.h"
#include "Model/document.h"
#include "UI/documentfiledialogs.h"
#include "UI/mainwindow.h"
#include "UI/mainwindowfixture.h"
#include "UI/mainwindowpresenter.h"
#include "UI/modalhelper.h"
#include "support/testfiles.h"
#include "support/testvolumes.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>

#include <vector>

using Core::Operations::OpenDocumentOperation;
using TestSupport::materialIds;
using TestSupport::readFile;
using TestSupport::ScriptedDocumentDialogs;
using Volume = Model::Automaton::TotalVolume;

namespace {

// Saving, saving as and opening through the File actions of a main window,
// with the file dialogs answered by the test.
class DocumentOperationsTest : public TestSupport::MainWindowFixture
{
protected:
    void SetUp() override
    {
        // The scripted dialogs and the default materials are in place before the base fixture sets
        // up, so nothing made there meets the real dialogs or a catalogue changed by an earlier
        // test.
        dialogs = boost::make_shared<ScriptedDocumentDialogs>();
        Ui::DocumentFileDialogs::setInstance(dialogs);
        Model::Materials::MaterialFactory::getInstance()->loadDefaultMaterials();
        MainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        // Deleting a window deletes its console window too, so the windows
        // are collected first.
        std::vector<QPointer<Ui::MainWindow>> windows;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<Ui::MainWindow*>(widget))
                windows.emplace_back(main);
        // A QPointer turns null when its window is deleted by other means, and deleting null does
        // nothing, so no window is deleted twice.
        for (const QPointer<Ui::MainWindow>& main : windows)
            delete main.data();
        // An empty pointer takes the scripted dialogs out again, so they do not stay installed for
        // later tests.
        Ui::DocumentFileDialogs::setInstance(
            boost::shared_ptr<Core::Operations::DocumentDialogs>());
        Model::Materials::MaterialFactory::getInstance()->loadDefaultMaterials();
    }

    // The name must be that of an existing action, as the result of findChild is used unchecked.
    // The tests look at the outcome right after this call, so they rely on the operation having
    // run by then.
    void trigger(const char* name) { window->findChild<QAction*>(name)->trigger(); }
    // Files of one test, in a folder of its own.
    QString path(const QString& name) const { return QDir(folder.path()).absoluteFilePath(name); }
    // Makes a single column of cells along z, one for each id: {1, 3} gives a volume of 1 x 1 x 2.
    void addVolume(std::vector<unsigned> ids)
    {
        context->getDocument()->addObject(boost::shared_ptr<Model::Object>(
            new Volume(1, 1, unsigned(ids.size()), 1, 1, 1, Util::Vector3D(2, 0, 0), ids)));
    }
    // The main windows other than the test's own.
    std::vector<Ui::MainWindow*> openedWindows() const
    {
        std::vector<Ui::MainWindow*> result;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* other = qobject_cast<Ui::MainWindow*>(widget))
                if (other != window)
                    result.push_back(other);
        return result;
    }
    static Model::Document* documentOf(Ui::MainWindow* other)
    {
        return other->getPresenter()->getDocument();
    }
    static QString consoleTextOf(Ui::MainWindow* other)
    {
        return other->getPresenter()
            ->getConsoleWindow()
            ->findChild<QPlainTextEdit*>("plainTextEdit")
            ->toPlainText();
    }

    // Made under the working directory with the X's replaced by a unique ending, and removed with
    // its contents when the fixture is destroyed.
    QTemporaryDir folder{QDir::current().absoluteFilePath("test-XXXXXX")};
    boost::shared_ptr<ScriptedDocumentDialogs> dialogs;
};

TEST_F(DocumentOperationsTest, SaveAsksForAFileOnceAndTitlesTheWindow)
{
    addVolume({1, 3});
    const QString file = path("first.fbr");
    // One answer serves one question. A question that finds no answer left counts as cancelled,
    // which other tests use on purpose.
    dialogs->answers = QStringList{file};
    trigger("actionSave");
    ASSERT_EQ(dialogs->questions.size(), 1u);
    EXPECT_EQ(dialogs->questions[0].kind, "save");
    EXPECT_EQ(dialogs->questions[0].caption, "Choose location");
    EXPECT_EQ(dialogs->questions[0].directory, QDir::homePath());
    EXPECT_EQ(dialogs->questions[0].filter, "Fabrisca file (*.fbr)");
    EXPECT_EQ(window->windowTitle(), "Fabrisca  " + file);
    // With the blank after it the text matches only opening tags that have attributes, one for
    // each volume.
    EXPECT_EQ(readFile(file).count("<Object "), 1);
    // Saving leaves nothing to undo.
    EXPECT_FALSE(window->findChild<QAction*>("actionUndo")->isEnabled());

    // The second save goes to the same file without asking.
    addVolume({4});
    trigger("actionSave");
    EXPECT_EQ(dialogs->questions.size(), 1u);
    // The file is written anew: appending the second save to the first would give 1 + 2 = 3
    // objects.
    EXPECT_EQ(readFile(file).count("<Object "), 2);
    EXPECT_EQ(window->windowTitle(), "Fabrisca  " + file);
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_FALSE(context->currentOperation);
}

TEST_F(DocumentOperationsTest, SaveAsAlwaysAsksAndCancelledWritesNothing)
{
    addVolume({1});
    const QString first = path("as-first.fbr");
    dialogs->answers = QStringList{first};
    trigger("actionSave_as");
    EXPECT_EQ(window->windowTitle(), "Fabrisca  " + first);

    // Cancelled: no file, title and file name as they were.
    trigger("actionSave_as");
    // The only answer was used up by the first call, so this question is cancelled.
    EXPECT_EQ(dialogs->questions.size(), 2u);
    EXPECT_EQ(dialogs->questions[1].caption, "Choose location");
    EXPECT_EQ(window->windowTitle(), "Fabrisca  " + first);
    EXPECT_EQ(context->getDocument()->getFileName(), first);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"as-first.fbr"});
    EXPECT_FALSE(context->currentOperation);

    const QString second = path("as-second.fbr");
    dialogs->answers = QStringList{second};
    trigger("actionSave_as");
    EXPECT_EQ(window->windowTitle(), "Fabrisca  " + second);
    // The document has not changed between the two saves, so both files must be equal byte for
    // byte.
    EXPECT_EQ(readFile(second), readFile(first));
}

TEST_F(DocumentOperationsTest, ASaveThatFailsSaysSoAndLeavesTheTitle)
{
    addVolume({1});
    // The folder does not exist, so the file cannot be created.
    dialogs->answers = QStringList{path("missing-folder/doc.fbr")};
    trigger("actionSave");
    EXPECT_EQ(dialogs->messages,
              QStringList{"Error writing to file: Unable to save document to the specified file."});
    EXPECT_EQ(window->windowTitle(), "Fabrisca");
    // The document takes on the chosen name only when the write has succeeded. Otherwise the next
    // plain Save would go to the bad path without asking.
    EXPECT_EQ(context->getDocument()->getFileName(), "");
    EXPECT_FALSE(context->currentOperation);
}

TEST_F(DocumentOperationsTest, OpenShowsTheFileInANewMaximizedWindow)
{
    addVolume({1, 16, 0});
    addVolume({4});
    const QString file = path("opened.fbr");
    // Saved without the menu action, so no question is recorded and the first one below is that of
    // Open.
    ASSERT_TRUE(Core::Operations::saveDocumentToFile(file, context, dialogs.get()));
    context->getDocument()->setFileName("");

    dialogs->answers = QStringList{file};
    trigger("actionOpen");
    ASSERT_EQ(dialogs->questions.size(), 1u);
    EXPECT_EQ(dialogs->questions[0].kind, "open");
    EXPECT_EQ(dialogs->questions[0].caption, "Choose file");
    EXPECT_EQ(dialogs->questions[0].filter, "Fabrisca file (*.fbr)");

    const auto opened = openedWindows();
    ASSERT_EQ(opened.size(), 1u);
    Ui::MainWindow* other = opened.front();
    EXPECT_TRUE(other->isVisible());
    EXPECT_TRUE(other->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(other->windowTitle(), "Fabrisca  " + file);
    EXPECT_EQ(documentOf(other)->getFileName(), file);
    const auto objects = documentOf(other)->getObjects();
    ASSERT_EQ(objects.size(), 2u);
    // The volumes come back in the order they were added, with their cells in order and the id 0
    // kept.
    EXPECT_EQ(materialIds(objects.front()), (std::vector<unsigned>{1, 16, 0}));
    EXPECT_EQ(materialIds(objects.back()), (std::vector<unsigned>{4}));
    // With a context of its own the new window has its own running operation, history and
    // selection.
    EXPECT_NE(other->getPresenter()->getApplicationContext(), context);
    // The window it was opened from keeps its own document.
    EXPECT_EQ(context->getDocument()->getObjects().size(), 2u);
    EXPECT_EQ(window->windowTitle(), "Fabrisca");
    EXPECT_FALSE(context->currentOperation);

    // The next open dialog starts at that file, also from the new window.
    other->findChild<QAction*>("actionOpen")->trigger();
    ASSERT_EQ(dialogs->questions.size(), 2u);
    EXPECT_EQ(dialogs->questions[1].directory, file);
    EXPECT_EQ(openedWindows().size(), 1u) << "a cancelled open makes no window";
}

TEST_F(DocumentOperationsTest, AFileThatCannotBeReadOpensAnEmptyUntitledWindow)
{
    const QString broken = path("broken.fbr");
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The text breaks off inside the State element, so it is not well-formed XML and the
        // reading fails as a whole.
        file.write("<?xml version=\"1.0\"?><Document><Header version=\"1\"/><Object "
                   "object-type=\"1\" size-x=\"1\" size-y=\"1\" size-z=\"1\"><State>1 ");
    }
    dialogs->answers = QStringList{broken};
    trigger("actionOpen");
    ASSERT_EQ(dialogs->messages.size(), 1);
    // Only the start is compared, as what follows depends on the error the reader met.
    EXPECT_TRUE(dialogs->messages[0].startsWith("Error reading from file: "));
    const auto opened = openedWindows();
    // The window is opened even though nothing could be read into it.
    ASSERT_EQ(opened.size(), 1u);
    // A window made by Open keeps the two blanks after the program name even without a file name,
    // while the test's own untitled window shows "Fabrisca" alone.
    EXPECT_EQ(opened.front()->windowTitle(), "Fabrisca  ");
    EXPECT_TRUE(documentOf(opened.front())->getObjects().empty());
    EXPECT_EQ(documentOf(opened.front())->getFileName(), "");
}

// One good volume and two that cannot be loaded: the window shows the good
// one without a file name, says on the console what was left out, and no
// plain Save can put the part in place of the whole file.
TEST_F(DocumentOperationsTest, AFileReadInPartOpensUntitledAndIsNeverOverwrittenByASave)
{
    const QString file = path("part.fbr");
    // The XML is well formed, so the reader gets to the end. The first object is good, with size 1
    // x 1 x 2 and states 1 and 3; the second has a size of -4 along x and the third a cell size of
    // 0 along z.
    const QByteArray text =
        "<?xml version=\"1.0\"?><Document><Header version=\"1\"/><Object object-type=\"1\" "
        "size-x=\"1\" size-y=\"1\" size-z=\"2\"><State>1 3 </State></Object><Object "
        "object-type=\"1\" size-x=\"-4\" size-y=\"1\" size-z=\"1\"><State>1 </State></Object>"
        "<Object object-type=\"1\" size-x=\"1\" size-y=\"1\" size-z=\"1\" cellsize-z=\"0\">"
        "<State>1 </State></Object></Document>";
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    dialogs->answers = QStringList{file};
    trigger("actionOpen");
    // A partial read raises no message box; the warnings go to the console of the new window.
    EXPECT_TRUE(dialogs->messages.isEmpty());
    const auto opened = openedWindows();
    ASSERT_EQ(opened.size(), 1u);
    Ui::MainWindow* other = opened.front();
    EXPECT_EQ(other->windowTitle(), "Fabrisca  ");
    EXPECT_EQ(documentOf(other)->getFileName(), "");
    ASSERT_EQ(documentOf(other)->getObjects().size(), 1u);
    EXPECT_EQ(materialIds(documentOf(other)->getObjects().front()), (std::vector<unsigned>{1, 3}));
    const QString console = consoleTextOf(other);
    EXPECT_TRUE(console.contains("WARNING: A cell volume of size -4 x 1 x 1 was not loaded: every "
                                 "size must be a whole number of at least 1."))
        << console.toStdString();
    EXPECT_TRUE(console.contains("WARNING: A cell volume of size 1 x 1 x 1 was not loaded: its "
                                 "cell size along z is not a positive number."));
    EXPECT_TRUE(console.contains("WARNING: " + file +
                                 " was read only in part: 2 of its objects could not be loaded. "
                                 "The window holds the other objects and no file name, so that "
                                 "saving asks for one and the file stays as it is."));

    // A plain Save asks where to; cancelled, it writes nothing.
    const std::size_t asked = dialogs->questions.size();
    other->findChild<QAction*>("actionSave")->trigger();
    ASSERT_EQ(dialogs->questions.size(), asked + 1);
    EXPECT_EQ(dialogs->questions.back().kind, "save");
    // Compared byte for byte: rewriting the file with the good volume alone would lose the two
    // objects that were left out.
    EXPECT_EQ(readFile(file), text);
    EXPECT_EQ(other->windowTitle(), "Fabrisca  ");

    // Answered with another name, the readable part goes there.
    const QString recovered = path("recovered.fbr");
    dialogs->answers = QStringList{recovered};
    other->findChild<QAction*>("actionSave")->trigger();
    // Saving under the new name must not touch the original file either.
    EXPECT_EQ(readFile(file), text);
    EXPECT_EQ(readFile(recovered).count("<Object "), 1);
    EXPECT_EQ(other->windowTitle(), "Fabrisca  " + recovered);
}

// Saving onto a pipe or a device would put a regular file in its place.
TEST_F(DocumentOperationsTest, SavingOverAPipeOrADeviceIsRefused)
{
    addVolume({1});
    const struct
    {
        const char* name;
        mode_t type;
    } cases[] = {{"pipe", S_IFIFO}, {"device", S_IFCHR}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = path(c.name);
        // The system calls below take a path in the file system's own encoding, not a QString.
        const QByteArray native = QFile::encodeName(target);
        // The device is a null device of its own; making one needs rights
        // a test run may not have.
        const int made = c.type == S_IFIFO
                             ? mkfifo(native.constData(), 0600)
                             : mknod(native.constData(), S_IFCHR | 0600, makedev(1, 3));
        // Only the device may be skipped for lack of rights. Making a pipe needs none beyond
        // writing to the folder, so a failure there ends the test.
        if (made != 0) {
            ASSERT_EQ(c.type, S_IFCHR) << "cannot make a pipe";
            continue;
        }
        // Both cases use the same dialogs, so the message of the first must not count for the
        // second.
        dialogs->messages.clear();
        dialogs->answers = QStringList{target};
        trigger("actionSave_as");
        EXPECT_EQ(dialogs->messages, QStringList{"Error writing to file: Unable to save document "
                                                 "to the specified file."});
        EXPECT_TRUE(consoleTextOf(window).contains("Cannot write " + target +
                                                   ": it is not a regular file"));
        // lstat does not follow links, so even a link put in place of the target would show up as
        // a different type.
        struct stat status;
        ASSERT_EQ(lstat(native.constData(), &status), 0);
        EXPECT_EQ(status.st_mode & S_IFMT, c.type);
        EXPECT_EQ(context->getDocument()->getFileName(), "");
        EXPECT_EQ(window->windowTitle(), "Fabrisca");
        EXPECT_FALSE(context->currentOperation);
    }
    // This filter lists regular files and leaves out pipes and devices, so a temporary file left
    // behind by a refused save would show here.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

// The real conflict dialog, answered as a user would: the loaded "Brass"
// has the id of "Cu (bulk)".
TEST_F(DocumentOperationsTest, AConflictingMaterialIsSettledInTheDialog)
{
    const QString file = path("brass.fbr");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The first cell uses id 5, so the answer to the conflict decides which material it ends
        // up with. The second material has no id or properties and is refused.
        out.write("<?xml version=\"1.0\"?><Document><Header version=\"1\"/><Material "
                  "version=\"1\" name=\"Brass\" material-id=\"5\" density=\"8500\" "
                  "poisson-ratio=\"0.3\" young-modulus=\"1e+11\" color=\"#FFCC9900\"/><Material "
                  "version=\"1\" name=\"X\"/><Object object-type=\"1\" size-x=\"1\" size-y=\"1\" "
                  "size-z=\"2\"><State>5 0 </State></Object></Document>");
    }
    // Keeping the existing material leaves id 5 as it was, and the cell now means "Cu (bulk)";
    // replacing it turns id 5 into "Brass". Adding gives "Brass" a new id and renumbers the cell.
    // Cancel has the same effect as adding, whatever button is chosen, so the last row expects
    // what the third does.
    const struct
    {
        const char* button;
        bool accept;
        bool fresh;
        unsigned id; // unless fresh
        const char* catalogueName;
    } answers[] = {
        {"radReplaceLoadedByExisting", true, false, 5, "Cu (bulk)"},
        {"radReplaceExistingByLoaded", true, false, 5, "Brass"},
        {"radAddLoadedAsNew", true, true, 0, "Cu (bulk)"},
        {"radReplaceLoadedByExisting", false, true, 0, "Cu (bulk)"},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(std::string(a.button) + (a.accept ? "" : " cancelled"));
        // The second answer turns id 5 into "Brass" in the shared catalogue. Without a fresh start
        // the third round would not meet the conflict with "Cu (bulk)".
        Model::Materials::MaterialFactory::getInstance()->loadDefaultMaterials();
        QString names;
        QWidget* parent = nullptr;
        // Set up before the action is triggered, because the modal dialog holds up that call until
        // it is answered.
        TestSupport::ModalAnswer answer([&](QWidget* dialog) {
            parent = dialog->parentWidget();
            // The texts are copied while the dialog is open, as its labels may be gone when they
            // are compared.
            names = dialog->findChild<QLabel*>("lblLoadedMaterialName")->text() + "/" +
                    dialog->findChild<QLabel*>("lblExistingMaterialName")->text();
            dialog->findChild<QRadioButton*>(a.button)->setChecked(true);
            dialog->findChild<QDialogButtonBox*>("buttonBox")
                ->button(a.accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                ->click();
        });
        dialogs->answers = QStringList{file};
        trigger("actionOpen");
        ASSERT_TRUE(answer.handled());
        EXPECT_EQ(names, "Brass/Cu (bulk)");
        // The question belongs to the window Open was called from, not to the new one.
        EXPECT_EQ(parent, window.data());
        const auto opened = openedWindows();
        ASSERT_EQ(opened.size(), 1u);
        const std::vector<unsigned> ids =
            materialIds(documentOf(opened.front())->getObjects().front());
        ASSERT_EQ(ids.size(), 2u);
        if (a.fresh) {
            // A new id is not fixed in advance, only known to be 2000 or more. Looking up its name
            // shows that the cell and the catalogue agree on it.
            EXPECT_GE(ids[0], 2000u);
            EXPECT_EQ(
                Model::Materials::MaterialFactory::getInstance()->getMaterial(ids[0]).getName(),
                "Brass");
        } else {
            EXPECT_EQ(ids[0], a.id);
        }
        // Read after the opening, this shows whether the answer changed the catalogue itself or
        // only the ids in the loaded volume.
        EXPECT_EQ(Model::Materials::MaterialFactory::getInstance()->getMaterial(5).getName(),
                  a.catalogueName);
        // The invalid second material is reported in the new window's console.
        EXPECT_TRUE(consoleTextOf(opened.front())
                        .contains("WARNING: There was an error loading a material. This may alter "
                                  "the loaded cell volume."));
        // Closed at the end of each round, since the next one expects to find exactly one opened
        // window.
        delete opened.front();
    }
}

} // namespace
