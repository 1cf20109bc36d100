// Model extraction from its factory id to the saved netlist: the volume is
// chosen, the three-step dialog runs its steps, the view shows the models,
// and closing or Escape ends the extraction.

#include "Core/Operations/ModelExtraction/runmodelextraction.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/ModelExtraction/extractedmodel.h"
#include "Model/ModelExtraction/rectangularcuboidenvelope.h"
#include "UI/Operations/extractmodeldialog.h"
#include "UI/glwidget.h"
#include "UI/mainwindowfixture.h"
#include "UI/modalhelper.h"
#include "UI/testoperations.h"
#include "support/filenodes.h"
#include "support/testfiles.h"
#include "support/testvolumes.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/resource.h>

namespace {

using Core::Operations::RunModelExtraction;
using Model::Automaton::TotalVolume;
using Model::ModelExtraction::ExtractedModel;
using TestSupport::cellIds;
using TestSupport::MaterialAt;
using TestSupport::ModalAnswer;
using TestSupport::readFile;

// Runs during static initialization, ahead of main and so ahead of the first GL context, because
// Mesa reads the variable when it sets up its driver. The screenshots then come from the software
// renderer and do not depend on the machine's graphics card. The bool is there to give the lambda
// a place to run.
const bool softwareRendering = [] {
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    return true;
}();

// A silicon anchor at x 0..1 with a beam of material 3 at y 2, z 1 from x 2
// to 8, and a lone silicon cell at (4, 0, 0) whose planes cut the beam into
// three boxes. The rule merges them into one 7 x 1 x 1 segment (worked out
// in the cantilever rule's tests), whose netlist is this:
const char* const beamNetlist =
    "Model extracted by Fabrisca\nc1 1 0 2.95211e-13 \nl1 1 0 1.96e-08 \n.end \n";
// Types the whole path into the file dialog's name field, as a user may.
void typeFileName(QFileDialog* files, const QString& path)
{
    // "fileNameEdit" is the object name inside Qt's own widget-based file dialog; a native dialog
    // has no such child. When the lookup fails, ASSERT returns from this helper alone and the
    // caller carries on.
    QLineEdit* name = files->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(path);
}

// The order of the tests matters: x < 2 wins for every y and z, so in a 10 x 3 x 2 volume the
// anchor takes 2 * 3 * 2 = 12 cells before the beam is considered. The beam then takes the 7 cells
// from x 2 to 8, and x 9 stays empty (0).
const MaterialAt beam = [](unsigned x, unsigned y, unsigned z) {
    if (x < 2)
        return 1u;
    if (y == 2 && z == 1 && x <= 8)
        return 3u;
    return x == 4 && y == 0 && z == 0 ? 1u : 0u;
};

// The helpers drive the extraction the way a user does, through selection, operation and dialog
// buttons. They look up the operation and the dialog anew on each call, since both come and go
// within one test.
class ModelExtractionTest : public TestSupport::RecordingMainWindowFixture
{
protected:
    // Cells measure 1 in each direction, so sizes in cells and in model units agree. The returned
    // pointer shares ownership with the document, which lets a test go on checking the volume's
    // painter while the extraction adds and removes models.
    boost::shared_ptr<TotalVolume> addVolume(unsigned sx, unsigned sy, unsigned sz,
                                             const MaterialAt& materialAt)
    {
        boost::shared_ptr<TotalVolume> volume(new TotalVolume(sx, sy, sz, 1, 1, 1, Util::Vector3D(),
                                                              cellIds(sx, sy, sz, materialAt)));
        volume->getPainter()->update();
        context->getDocument()->addObject(volume);
        return volume;
    }

    // What a click on the object in the view leaves in the selection.
    void pick(const Model::Object& object)
    {
        // Laid out like an OpenGL selection hit: one name, the nearest and farthest depth, then
        // the name itself, here the object's id. The call passes one hit and the record's four
        // words. Successive picks add to the selection, which the test with three picks depends
        // on.
        const std::uint32_t record[] = {1, 0x100, 0x200,
                                        static_cast<std::uint32_t>(object.getId())};
        context->getSelectionManager()->applyPickResult(1, record, 4);
    }

    // Null both when no operation is current and when the current one is of another type.
    boost::shared_ptr<RunModelExtraction> current() const
    {
        return boost::dynamic_pointer_cast<RunModelExtraction>(context->currentOperation);
    }

    // Searches the main window's children, so it finds the dialog only while that is parented to
    // the window. A closed dialog is still found until its deferred deletion has run; call
    // flushDeletes before expecting null.
    Ui::Operations::ExtractModelDialog* dialog() const
    {
        return window->findChild<Ui::Operations::ExtractModelDialog*>();
    }

    // Null without a dialog or for an unknown name. Tests click the result directly, so the dialog
    // has to be open by then.
    QPushButton* button(const char* name) const
    {
        return dialog() ? dialog()->findChild<QPushButton*>(name) : nullptr;
    }

    // Lets a closed dialog delete itself.
    static void flushDeletes()
    {
        // processEvents alone leaves deferred deletions waiting when no event loop is running, as
        // in a test body, so they are sent explicitly first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Picks the volume and starts the extraction on it.
    void startOn(const TotalVolume& volume)
    {
        pick(volume);
        // The pick has to come first: with a volume already selected the operation opens its
        // dialog at once, otherwise it prompts and waits for Enter.
        context->activateOperation(1000);
    }

    // Runs step 3, answering the save dialog with the file, and returns the
    // file the dialog proposed.
    QString saveNetlist(const QString& file)
    {
        QString proposed;
        // The answer must be in place before the click below, because the click does not return
        // until the modal dialog has closed. The lambda therefore runs inside click(), while the
        // locals it captures by reference are still alive.
        ModalAnswer answer([&](QWidget* widget) {
            QFileDialog* files = qobject_cast<QFileDialog*>(widget);
            ASSERT_NE(files, nullptr);
            EXPECT_EQ(files->windowTitle(), "Save netlist");
            EXPECT_EQ(files->nameFilters(), QStringList{"Circuit files *.cir"});
            // value(0) yields an empty string for an empty selection. It is read before the name
            // is typed, or it would report the typed path instead of the proposal.
            proposed = files->selectedFiles().value(0);
            typeFileName(files, file);
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs, with its checks on the typed name.
            static_cast<QDialog*>(files)->accept();
        });
        button("btnStepThree")->click();
        // Without this check a step that opened no dialog would go unnoticed, as the expectations
        // in the lambda would not have run.
        EXPECT_TRUE(answer.handled());
        return proposed;
    }

    QImage screenshot(const QString& name)
    {
        Ui::GLWidget* view = window->findChild<Ui::GLWidget*>();
        // Zoomed in, so that the small volume and both models fill the
        // picture.
        view->setZoom(0.07);
        // Draws right away instead of waiting for a paint event, so the grabbed frame shows the
        // current state of the document.
        view->updateGL();
        // A fixed format without alpha makes two pictures comparable by colour alone. The tests
        // compare these returned images, not the files saved below.
        const QImage image = view->grabFrameBuffer().convertToFormat(QImage::Format_RGB32);
        const QString folder = QStringLiteral(FABRISCA_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(folder + "/" + name));
        return image;
    }

    // Each test gets its own fixture and so its own directory, removed with it. Inside screenshot
    // a local of the same name hides this member.
    QTemporaryDir folder;
};

TEST_F(ModelExtractionTest, RunsItsThreeStepsAndEndsWhenTheDialogCloses)
{
    const boost::shared_ptr<TotalVolume> volume = addVolume(10, 3, 2, beam);

    // The document's only volume is not taken without a selection.
    context->activateOperation(1000);
    ASSERT_TRUE(current());
    EXPECT_EQ(console->lines.back(),
              "Model Extraction: Select a cell volume and press Enter/Return.");
    EXPECT_TRUE(context->getSelectionManager()->getSelectionMode());
    EXPECT_EQ(dialog(), nullptr);
    pick(*volume);
    // The empty line stands for Enter and makes the waiting operation take the picked volume.
    // Taking it also ends selection mode and clears the selection, as checked next.
    context->getConsoleInput()->processConsoleLine("");
    EXPECT_EQ(console->lines.back(), "Model Extraction: Cell volume selected.");
    EXPECT_FALSE(context->getSelectionManager()->getSelectionMode());
    EXPECT_TRUE(context->getInteractionState()->getSelectedObjects().empty());

    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->windowTitle(), "Extract Model");
    // Being modeless, the dialog leaves control with the caller: the console call above returns
    // while it is open, and the test can click its buttons in turn.
    EXPECT_FALSE(dialog()->isModal());
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_TRUE(button("btnStepOne")->isEnabled());
    EXPECT_FALSE(button("btnStepTwo")->isEnabled());
    EXPECT_FALSE(button("btnStepThree")->isEnabled());

    // The reference picture, taken before step 1 changes anything. The last check compares the
    // view after closing with it.
    const QImage before = screenshot("extraction-0-volume.png");

    button("btnStepOne")->click();
    // Step 1 hides the volume through its painter but leaves it in the document, so the envelopes
    // make two objects. New models go to the end of the list, hence back() below.
    EXPECT_TRUE(volume->getPainter()->isHidden());
    EXPECT_FALSE(button("btnStepOne")->isEnabled());
    EXPECT_TRUE(button("btnStepTwo")->isEnabled());
    std::list<boost::shared_ptr<Model::Object>> objects = context->getDocument()->getObjects();
    ASSERT_EQ(objects.size(), 2u);
    const auto envelopes = boost::dynamic_pointer_cast<ExtractedModel>(objects.back());
    // The planes at y 1, y 2 and z 1 cut the anchor into 1 x 3 x 2 = 6 boxes.
    ASSERT_TRUE(envelopes);
    // 6 anchor boxes, the lone cell and the three beam boxes.
    EXPECT_EQ(envelopes->getEnvelopes().size(), 10u);
    EXPECT_FLOAT_EQ(envelopes->getTranslationX(), 0);
    const QImage envelopesShown = screenshot("extraction-1-envelopes.png");
    EXPECT_NE(envelopesShown, before);

    button("btnStepTwo")->click();
    EXPECT_FALSE(button("btnStepTwo")->isEnabled());
    EXPECT_TRUE(button("btnStepThree")->isEnabled());
    // The local list is a copy, so it has to be fetched again after each step that changes the
    // document.
    objects = context->getDocument()->getObjects();
    ASSERT_EQ(objects.size(), 3u);
    const auto segments = boost::dynamic_pointer_cast<ExtractedModel>(objects.back());
    ASSERT_TRUE(segments);
    ASSERT_EQ(segments->getEnvelopes().size(), 1u);
    // The boxes at x 2..3, 4 and 5..8 are 2, 1 and 4 cells long, together 7.
    EXPECT_EQ(segments->getEnvelopes().front()->getSizeX(), 7);
    // Cell size 1 times (10 cells + 10).
    EXPECT_FLOAT_EQ(segments->getTranslationX(), 20);
    const QImage segmentsShown = screenshot("extraction-2-segments.png");
    EXPECT_NE(segmentsShown, envelopesShown);

    // Two saves write the same text; the second dialog proposes the first
    // file.
    const QString first = folder.filePath("beam.cir");
    const QString second = folder.filePath("again.cir");
    // Nothing has been saved yet, so the dialog has a directory but no file to propose.
    EXPECT_EQ(saveNetlist(first), QDir(QDir::homePath()).absolutePath());
    EXPECT_EQ(readFile(first).toStdString(), beamNetlist);
    // Unlike the first two steps, step 3 stays enabled after it has run, which allows the second
    // save.
    EXPECT_TRUE(button("btnStepThree")->isEnabled());
    EXPECT_EQ(saveNetlist(second), first);
    EXPECT_EQ(readFile(second).toStdString(), beamNetlist);

    dialog()->close();
    flushDeletes();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(console->lines.back(), "Model Extraction: Model extracted.");
    EXPECT_FALSE(context->currentOperation);
    EXPECT_FALSE(volume->getPainter()->isHidden());
    objects = context->getDocument()->getObjects();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects.front(), volume);
    // Equal pixels show that the volume is visible again and that neither model is still drawn.
    EXPECT_EQ(screenshot("extraction-3-closed.png"), before);
}

TEST_F(ModelExtractionTest, EscapeClosesTheDialogAndRemovesTheModelsWithoutALine)
{
    const boost::shared_ptr<TotalVolume> volume = addVolume(10, 3, 2, beam);
    startOn(*volume);
    ASSERT_NE(dialog(), nullptr);
    button("btnStepOne")->click();
    button("btnStepTwo")->click();
    ASSERT_EQ(context->getDocument()->getObjects().size(), 3u);
    // Counted after both steps, so lines printed while starting do not matter; cancelling must add
    // none, not even the closing message of the first test.
    const std::size_t lines = console->lines.size();

    presenter->cancelPressed();
    flushDeletes();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(console->lines.size(), lines);
    EXPECT_FALSE(context->currentOperation);
    EXPECT_FALSE(volume->getPainter()->isHidden());
    EXPECT_EQ(context->getDocument()->getObjects().size(), 1u);
}

TEST_F(ModelExtractionTest, EscapeBeforeAVolumeOnlyCancels)
{
    addVolume(2, 2, 2, [](unsigned, unsigned, unsigned) { return 1u; });
    context->activateOperation(1000);
    // Counted after the prompt has been printed. The volume is in the document but not selected,
    // so the operation is still waiting and no dialog exists.
    const std::size_t lines = console->lines.size();
    presenter->cancelPressed();
    EXPECT_FALSE(context->currentOperation);
    EXPECT_EQ(console->lines.size(), lines);
    // Enter no longer reaches the extraction.
    context->getConsoleInput()->processConsoleLine("");
    EXPECT_EQ(console->lines.size(), lines);
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(ModelExtractionTest, TakesTheFirstSelectedVolumeAndSkipsOtherObjects)
{
    // Volume a comes first in the document but is picked last, while b is the first volume picked.
    // Expecting b thus tells selection order from document order, and the model picked before both
    // shows that other types are passed over.
    const boost::shared_ptr<TotalVolume> a = addVolume(2, 2, 2, beam);
    const boost::shared_ptr<TotalVolume> b = addVolume(3, 2, 2, beam);
    boost::shared_ptr<ExtractedModel> other(new ExtractedModel({}));
    context->getDocument()->addObject(other);
    pick(*other);
    pick(*b);
    pick(*a);
    context->activateOperation(1000);
    ASSERT_TRUE(current());
    EXPECT_EQ(current()->getVolume(), b);
    EXPECT_EQ(console->lines.back(), "Model Extraction: Cell volume selected.");
}

TEST_F(ModelExtractionTest, WithoutACantileverStepThreeSaysSo)
{
    // A solid block of one material has no free-standing beam for step 2 to find. Step 1 still
    // adds its envelopes, which gives the two objects counted below.
    const boost::shared_ptr<TotalVolume> volume =
        addVolume(4, 4, 2, [](unsigned, unsigned, unsigned) { return 1u; });
    startOn(*volume);
    button("btnStepOne")->click();
    button("btnStepTwo")->click();
    // No second model, but step 3 is offered.
    EXPECT_EQ(context->getDocument()->getObjects().size(), 2u);
    EXPECT_TRUE(button("btnStepThree")->isEnabled());
    QString title, text;
    ModalAnswer answer([&](QWidget* widget) {
        QMessageBox* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    button("btnStepThree")->click();
    EXPECT_TRUE(answer.handled());
    EXPECT_EQ(title, "No model data");
    EXPECT_EQ(text, "No model data was extracted.");
}

// A write that fails on disk (here a file size limit below the netlist's
// length) shows the error and leaves no file; the dialog stays open.
TEST_F(ModelExtractionTest, AFileThatCannotBeWrittenShowsAnErrorAndTheDialogStays)
{
    const boost::shared_ptr<TotalVolume> volume = addVolume(10, 3, 2, beam);
    startOn(*volume);
    button("btnStepOne")->click();
    button("btnStepTwo")->click();

    const QString target = folder.filePath("netlist.cir");
    struct rlimit previous;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the save code can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QString title, text;
    // The error box opens after the file dialog has closed.
    std::unique_ptr<ModalAnswer> error;
    // The answers are nested because the two boxes appear one after the other within a single
    // click. The one for the error is created while the file dialog is still open, and its pointer
    // lives outside the lambda so that it outlasts it.
    ModalAnswer files([&](QWidget* widget) {
        QFileDialog* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        typeFileName(dialog, target);
        error.reset(new ModalAnswer([&](QWidget* widget) {
            QMessageBox* box = qobject_cast<QMessageBox*>(widget);
            ASSERT_NE(box, nullptr) << widget->metaObject()->className();
            title = box->windowTitle();
            text = box->text();
            box->accept();
        }));
        struct rlimit limited = previous;
        // Only the soft limit drops, so the process may raise it again afterwards. Sixteen bytes
        // end within the netlist's first line, so the write cannot complete.
        limited.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &limited);
        static_cast<QDialog*>(dialog)->accept();
    });
    button("btnStepThree")->click();
    // The limit holds for the whole process, so it is restored before the checks: an ASSERT that
    // returned early would otherwise leave it in force for later tests.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(files.handled());
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->handled());
    EXPECT_EQ(title, "File Error");
    EXPECT_EQ(text, "Unable to save to selected file!");
    EXPECT_FALSE(QFile::exists(target));
    // The whole directory is checked, not just the target, so a partial file left under another
    // visible name would fail the test too.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_TRUE(button("btnStepThree")->isEnabled());
}

// A pipe at the chosen path is refused with the same box and stays as it
// was; the dialog stays open.
TEST_F(ModelExtractionTest, APipeAtTheChosenPathIsRefusedAndLeftAlone)
{
    const boost::shared_ptr<TotalVolume> volume = addVolume(10, 3, 2, beam);
    startOn(*volume);
    button("btnStepOne")->click();
    button("btnStepTwo")->click();

    const QString target = folder.filePath("netlist.cir");
    TestSupport::Pipe pipe(target);
    ASSERT_TRUE(pipe.ready());
    QString text;
    std::unique_ptr<ModalAnswer> confirm;
    std::unique_ptr<ModalAnswer> error;
    // Shared by two paths: the error may be the first box after the file dialog or follow the
    // question about replacing the file.
    const auto answerError = [&](QWidget* widget) {
        QMessageBox* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr) << widget->metaObject()->className();
        text = box->text();
        box->accept();
    };
    ModalAnswer files([&](QWidget* widget) {
        QFileDialog* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        typeFileName(dialog, target);
        // The file dialog first asks whether to replace what is there.
        confirm.reset(new ModalAnswer([&](QWidget* widget) {
            QMessageBox* box = qobject_cast<QMessageBox*>(widget);
            ASSERT_NE(box, nullptr) << widget->metaObject()->className();
            if (!box->text().contains("already exists")) {
                answerError(widget);
                return;
            }
            // Set up before Yes is clicked, since that click lets the save go on to the error box.
            error.reset(new ModalAnswer(answerError));
            box->button(QMessageBox::Yes)->click();
        }));
        static_cast<QDialog*>(dialog)->accept();
    });
    button("btnStepThree")->click();
    EXPECT_TRUE(files.handled());
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(confirm->handled());
    // Stays null when the first box was already the error. The text check below covers both paths.
    if (error) {
        EXPECT_TRUE(error->handled());
    }
    EXPECT_EQ(text, "Unable to save to selected file!");
    EXPECT_TRUE(pipe.untouched());
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->isVisible());
}

// The form's fixed places and texts, and its window kind.
TEST(ExtractModelDialogTest, FormHasItsFixedWidgets)
{
    // Created on the heap because the dialog deletes itself when closed. This test does not close
    // it, so it deletes it by hand at the end. The form can be built without a parent or an
    // operation.
    Ui::Operations::ExtractModelDialog* dialog =
        new Ui::Operations::ExtractModelDialog(nullptr, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Extract Model");
    EXPECT_EQ(dialog->size(), QSize(175, 247));
    EXPECT_TRUE(dialog->windowFlags() & Qt::Tool);
    EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));
    struct Widget
    {
        const char* name;
        QRect geometry;
        const char* text;
        bool enabled;
    };
    const Widget widgets[] = {
        {"btnStepOne", QRect(30, 40, 114, 32), "Run Step 1", true},
        {"label", QRect(20, 10, 151, 21), "Preprocessing", true},
        {"label_2", QRect(20, 80, 151, 21), "Feature Detection", true},
        {"btnStepTwo", QRect(30, 110, 114, 32), "Run Step 2", false},
        {"btnStepThree", QRect(30, 190, 114, 32), "Run Step 3", false},
        {"label_3", QRect(20, 160, 151, 21), "Model Extraction", true},
    };
    for (const Widget& w : widgets) {
        SCOPED_TRACE(w.name);
        // Looked up as a plain QWidget so that one loop serves buttons and labels; the cast below
        // picks the way to read the text. The table may hold only these two kinds, as whatever is
        // not a button is read as a label.
        QWidget* widget = dialog->findChild<QWidget*>(w.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), w.geometry);
        EXPECT_EQ(widget->isEnabled(), w.enabled);
        if (QPushButton* button = qobject_cast<QPushButton*>(widget))
            EXPECT_EQ(button->text(), w.text);
        else
            EXPECT_EQ(qobject_cast<QLabel*>(widget)->text(), w.text);
    }
    delete dialog;
}

} // namespace
