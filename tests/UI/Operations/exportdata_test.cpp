// The particle-count export from its factory id to the written table: the
// volume is chosen, the export dialog offers the volume's properties and a
// file, and the console reports the outcome.

#include "Core/Operations/ExportData/exportdataoperation.h"
#include "Model/Automaton/totalvolume.h"
#include "UI/Operations/exportdatadialog.h"
#include "UI/mainwindowfixture.h"
#include "UI/modalhelper.h"
#include "UI/testoperations.h"
#include "support/testfiles.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Model::Automaton::TotalVolume;
using TestSupport::ModalAnswer;
using TestSupport::readFile;

// The same two strings serve as the key under which a field is created and as the text looked up
// in the dialog's combo, so the tests rely on both spellings being equal.
const QString typeN = QStringLiteral("Random Walk Particle Count Type N");
const QString typeP = QStringLiteral("Random Walk Particle Count Type P");

// What the user does in the export dialog.
struct Answer
{
    QString file;     // typed into the file field; empty keeps the proposal
    QString dataName; // chosen in the combo; empty keeps the first
    // Has no default, so each braced answer has to name the button that closes the dialog.
    QDialogButtonBox::StandardButton button;
};

// What the dialog showed.
struct Shown
{
    QString title;
    // Read before the answer's own file is typed in, so it holds what the dialog itself put there.
    QString proposedFile;
    QStringList names;
};

class ExportDataTest : public TestSupport::RecordingMainWindowFixture
{
protected:
    // A 1 x 1 x 2 volume whose N field holds the totals 28 and 0 and whose P
    // field holds 12345 and 4294967295 + 2, which wraps to 1.
    boost::shared_ptr<TotalVolume> addVolumeWithFields()
    {
        // The material list has one entry per cell, 1 * 1 * 2 = 2, so it has to grow with the
        // dimensions.
        boost::shared_ptr<TotalVolume> volume(
            new TotalVolume(1, 1, 2, 1, 1, 1, Util::Vector3D(), std::vector<unsigned>(2, 1)));
        std::uint32_t* n = volume->getOrCreateParticleCountField(typeN);
        // A cell owns seven consecutive counts. Indices 0 to 6 belong to the first cell and sum to
        // 1 + 2 + ... + 7 = 28; the second cell starts at index 7 and is left untouched, which
        // gives its total of 0.
        for (int k = 0; k < 7; ++k)
            n[k] = std::uint32_t(k + 1);
        std::uint32_t* p = volume->getOrCreateParticleCountField(typeP);
        // Index 6 is the last count of the first cell, while 7 and 8 are the first two of the
        // second. Placing values on both sides of that border would expose an export that groups
        // the counts wrongly: the totals would no longer be 12345 and 1.
        p[6] = 12345;
        p[7] = 4294967295u;
        p[8] = 2;
        context->getDocument()->addObject(volume);
        return volume;
    }

    // Creates no particle-count field, so the volume counts as an object in the document but
    // offers nothing to export until a test adds a property.
    boost::shared_ptr<TotalVolume> addPlainVolume()
    {
        boost::shared_ptr<TotalVolume> volume(
            new TotalVolume(1, 1, 1, 1, 1, 1, Util::Vector3D(), std::vector<unsigned>(1, 1)));
        context->getDocument()->addObject(volume);
        return volume;
    }

    void pick(const Model::Object& object)
    {
        // Laid out like one hit of an OpenGL selection buffer: the number of names, the nearest
        // and farthest depth, then the name, here the object's id. The call below passes one hit
        // and the record's length of four.
        const std::uint32_t record[] = {1, 0x100, 0x200,
                                        static_cast<std::uint32_t>(object.getId())};
        context->getSelectionManager()->applyPickResult(1, record, 4);
    }

    // Starts the export (or presses Enter for a waiting one) and answers its
    // dialog.
    Shown run(const Answer& answer, bool enter = false)
    {
        Shown shown;
        // Must exist before the operation starts, because the dialog is modal and the starting
        // call returns only once it is closed. The assertions inside leave just this callback, not
        // run() itself, which is why handled() is checked afterwards.
        ModalAnswer modal([&](QWidget* widget) {
            QDialog* dialog = qobject_cast<QDialog*>(widget);
            ASSERT_NE(dialog, nullptr);
            shown.title = dialog->windowTitle();
            QLineEdit* file = dialog->findChild<QLineEdit*>("lineEdit");
            QComboBox* names = dialog->findChild<QComboBox*>("comboBox");
            ASSERT_NE(file, nullptr);
            ASSERT_NE(names, nullptr);
            shown.proposedFile = file->text();
            for (int i = 0; i < names->count(); ++i) {
                shown.names << names->itemText(i);
                // Text and item data have to agree, since the tests choose an entry by its text.
                EXPECT_EQ(names->itemData(i).toString(), names->itemText(i));
            }
            if (!answer.file.isEmpty())
                file->setText(answer.file);
            // findText gives -1 for a name the combo does not hold, which would clear the choice
            // instead of keeping the first entry.
            if (!answer.dataName.isEmpty())
                names->setCurrentIndex(names->findText(answer.dataName));
            dialog->findChild<QDialogButtonBox*>("buttonBox")->button(answer.button)->click();
        });
        // An empty console line stands for Enter and resumes an operation already waiting for a
        // selection; otherwise a new export is activated by its id.
        if (enter)
            context->getConsoleInput()->processConsoleLine("");
        else
            context->activateOperation(37);
        EXPECT_TRUE(modal.handled());
        return shown;
    }

    // Each test gets a fresh fixture and so its own empty folder, which is deleted together with
    // the files written into it.
    QTemporaryDir folder;
};

// Totals in scientific notation with ten digits: 28, 0 for the N field;
// 12345 and the wrapped 1 for the P field.
const char* const tableN = "X: 0\n2.8000000000e+01 ; 0.0000000000e+00 ; \n\n\n";
// The two cells differ only in z, so both totals stand on one line below the heading for x = 0,
// each followed by a separator, the last one included.
const char* const tableP = "X: 0\n1.2345000000e+04 ; 1.0000000000e+00 ; \n\n\n";

TEST_F(ExportDataTest, ExportsTheChosenFieldOfTheSelectedVolume)
{
    const boost::shared_ptr<TotalVolume> volume = addVolumeWithFields();
    // The second volume makes the selection matter: with a single one the export would take it
    // without looking at what was picked.
    addPlainVolume();
    pick(*volume);

    const QString first = folder.filePath("p.csv");
    const Shown shown = run({first, typeP, QDialogButtonBox::Ok});
    EXPECT_EQ(shown.title, "Dialog");
    // The property map's key order.
    EXPECT_EQ(shown.names, (QStringList{typeN, typeP}));
    // The first dialog proposes the home directory.
    EXPECT_EQ(shown.proposedFile, QDir::homePath() + QDir::separator() + "output.csv");
    EXPECT_EQ(readFile(first).toStdString(), tableP);
    ASSERT_GE(console->lines.size(), 2u);
    EXPECT_EQ(console->lines[console->lines.size() - 2], "Export Data: Cell volume selected.");
    EXPECT_EQ(console->lines.back(), "Export Data:  data saved.");
    EXPECT_FALSE(context->currentOperation);
    // The finished export has emptied the selection, so the volume has to be picked again before
    // the second run.
    EXPECT_TRUE(context->getInteractionState()->getSelectedObjects().empty());

    // The next dialog proposes the folder of the last export.
    pick(*volume);
    // The empty file name keeps the proposal, so the table lands in output.csv inside the
    // remembered folder. Switching to the N field also shows that the earlier choice of P does not
    // stick.
    const Shown again = run({QString(), typeN, QDialogButtonBox::Ok});
    EXPECT_EQ(again.proposedFile, folder.path() + QDir::separator() + "output.csv");
    EXPECT_EQ(readFile(folder.filePath("output.csv")).toStdString(), tableN);
}

TEST_F(ExportDataTest, TheDocumentsOnlyVolumeIsUsedWithoutASelection)
{
    addVolumeWithFields();
    const QString file = folder.filePath("only.csv");
    run({file, typeN, QDialogButtonBox::Ok});
    ASSERT_GE(console->lines.size(), 2u);
    EXPECT_EQ(console->lines[console->lines.size() - 2], "Export Data: Using only cell volume.");
    EXPECT_EQ(console->lines.back(), "Export Data:  data saved.");
    EXPECT_EQ(readFile(file).toStdString(), tableN);
}

TEST_F(ExportDataTest, ChoosesTheVolumeAfterThePromptWithSeveralObjects)
{
    const boost::shared_ptr<TotalVolume> volume = addVolumeWithFields();
    addPlainVolume();
    // Called directly and not through run(), which expects a dialog: at this point the operation
    // only prints its prompt and stays current until a volume is picked and Enter is pressed.
    context->activateOperation(37);
    EXPECT_EQ(console->lines.back(), "Export Data: Select a cell volume and press Enter/Return.");
    EXPECT_TRUE(context->getSelectionManager()->getSelectionMode());
    ASSERT_TRUE(context->currentOperation);

    pick(*volume);
    const QString file = folder.filePath("after.csv");
    run({file, typeP, QDialogButtonBox::Ok}, true);
    EXPECT_EQ(console->lines.back(), "Export Data:  data saved.");
    EXPECT_EQ(readFile(file).toStdString(), tableP);
    EXPECT_FALSE(context->getSelectionManager()->getSelectionMode());
}

// Cancelling at any point writes nothing and prints no line of its own.
TEST_F(ExportDataTest, CancellingWritesNothing)
{
    const QString file = folder.filePath("never.csv");
    addVolumeWithFields();
    // File and field are filled in before Cancel is clicked, so the missing file is due to the
    // button and not to an incomplete answer.
    run({file, typeP, QDialogButtonBox::Cancel});
    EXPECT_EQ(console->lines.back(), "Export Data: Using only cell volume.");
    EXPECT_FALSE(context->currentOperation);
    EXPECT_FALSE(QFile::exists(file));
}

// An object that is not a TotalVolume. The overrides do nothing beyond making the class
// instantiable, and clone() gives null, so it suits only tests that never need a copy.
struct NotAVolume : Model::Object
{
    int getObjectType() const override { return 7; }
    void draw(bool, bool, Util::Vector3D) override {}
    void drawForPicking() override {}
    Model::Object* clone() override { return nullptr; }
    void translate(Util::Vector3D) override {}
};

// With nothing a particle-count table could be made of, no dialog opens
// and the console says why.
TEST_F(ExportDataTest, NothingToExportSaysWhy)
{
    const std::string none =
        "Export Data: Nothing to export: no cell volume holds a particle-count field.";
    const struct
    {
        const char* name;
        // Runs after the document has been cleared, so each case starts from no objects and builds
        // just what it names.
        std::function<void()> arrange;
        std::vector<std::string> lines;
    } cases[] = {
        {"an empty document", [] {}, {none}},
        {"the only object is no volume",
         [this] {
             context->getDocument()->addObject(boost::shared_ptr<Model::Object>(new NotAVolume));
         },
         {none}},
        {"the only volume has no properties", [this] { addPlainVolume(); }, {none}},
        {"two volumes, one with another property",
         [this] {
             addPlainVolume();
             addPlainVolume()->setProperty("Temperature", QVariant(300.0));
         },
         {none}},
        {"the selected volume has no field while another has",
         [this] {
             addVolumeWithFields();
             pick(*addPlainVolume());
         },
         {"Export Data: Cell volume selected.",
          "Export Data: Nothing to export: the selected cell volume holds no particle-count "
          "field."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        context->getDocument()->clear();
        c.arrange();
        // The console lines pile up over the cases. Remembering the count lets the comparison
        // below take only this case's lines, and so also catch an extra one.
        const std::size_t before = console->lines.size();
        // Expected to stay unused. Should a dialog open after all, rejecting it lets the
        // activation return, and the case fails at handled() instead of hanging.
        ModalAnswer noDialog([](QWidget* widget) { qobject_cast<QDialog*>(widget)->reject(); });
        context->activateOperation(37);
        EXPECT_FALSE(noDialog.handled());
        EXPECT_FALSE(context->currentOperation);
        EXPECT_FALSE(context->getSelectionManager()->getSelectionMode());
        EXPECT_EQ(
            std::vector<std::string>(console->lines.begin() + long(before), console->lines.end()),
            c.lines);
    }
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

// A property that holds no particle counts, or a file that cannot be
// written: the console says so and an existing file keeps its contents.
TEST_F(ExportDataTest, AFailedExportSaysSoAndLeavesTheFile)
{
    const boost::shared_ptr<TotalVolume> volume = addPlainVolume();
    volume->setProperty("Temperature", QVariant(300.0));
    std::uint32_t* counts = volume->getOrCreateParticleCountField(typeP);
    counts[0] = 1;
    const QString existing = folder.filePath("existing.csv");
    {
        // The inner scope closes the file, which flushes its contents to disk before the export is
        // pointed at it.
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier contents");
    }
    // Needs choosing by name: in key order "Random..." comes before "Temperature", so the combo's
    // first entry is the valid P field.
    run({existing, "Temperature", QDialogButtonBox::Ok});
    EXPECT_EQ(console->lines.back(),
              "Export Data: Data not saved. \"Temperature\" is no particle-count field.");
    EXPECT_EQ(readFile(existing), QByteArray("earlier contents"));
    EXPECT_FALSE(context->currentOperation);

    // The subfolder is never created, so opening the file for writing fails even though the chosen
    // field is a valid one.
    const QString unreachable = folder.filePath("missing/out.csv");
    run({unreachable, typeP, QDialogButtonBox::Ok});
    // Only the start is compared; whatever the message adds after the path is left open.
    EXPECT_TRUE(QString::fromStdString(console->lines.back())
                    .startsWith("Export Data: Data not saved. Cannot open " + unreachable))
        << console->lines.back();
    EXPECT_FALSE(QFile::exists(unreachable));
}

TEST(ExportDataDialogTest, TheBrowseButtonPutsTheChosenFileIntoTheField)
{
    QTemporaryDir folder;
    Ui::Operations::ExportDataDialog dialog(nullptr, QStringList{typeN});
    QLineEdit* file = dialog.findChild<QLineEdit*>("lineEdit");
    ASSERT_NE(file, nullptr);
    const QString before = file->text();
    const QString chosen = folder.filePath("chosen.csv");
    QString caption;
    QStringList filters;
    {
        ModalAnswer answer([&](QWidget* widget) {
            QFileDialog* files = qobject_cast<QFileDialog*>(widget);
            ASSERT_NE(files, nullptr);
            caption = files->windowTitle();
            filters = files->nameFilters();
            // An absolute path makes the result independent of the folder the file dialog happens
            // to show.
            files->findChild<QLineEdit*>("fileNameEdit")->setText(chosen);
            // QFileDialog declares accept() protected, so it is called through QDialog, where it
            // is public. The call is virtual and still runs the file dialog's own version.
            static_cast<QDialog*>(files)->accept();
        });
        dialog.findChild<QPushButton*>("pushButton")->click();
        EXPECT_TRUE(answer.handled());
    }
    EXPECT_EQ(caption, "Choose Output File");
    EXPECT_EQ(filters, QStringList{"CSV File (*.csv)"});
    EXPECT_EQ(file->text(), chosen);
    {
        // Rejecting the second file dialog must leave the field as the first one set it, not empty
        // it.
        ModalAnswer answer([](QWidget* widget) { qobject_cast<QDialog*>(widget)->reject(); });
        dialog.findChild<QPushButton*>("pushButton")->click();
        EXPECT_TRUE(answer.handled());
    }
    EXPECT_EQ(file->text(), chosen);
    // Guards the comparisons above: had the field proposed the chosen path from the start, they
    // would hold without the button doing anything.
    EXPECT_NE(before, chosen);
    // The grid is the dialog's own layout, so the contents follow its size.
    EXPECT_EQ(dialog.layout(), dialog.findChild<QLayout*>("topGridLayout"));
}

} // namespace
