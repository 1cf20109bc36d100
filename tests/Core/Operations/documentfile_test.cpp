/*
 * Writes small document texts to disk, reads them through loadDocumentFromFile and checks the four
 * places where the outcome shows: the document, the material catalogue, the console lines and the
 * dialog messages. The string builders below produce the XML, and the fixture joins them to an
 * application context, scripted dialogs and a scripted answer to material conflicts. The catalogue
 * and the conflict observer are reached through static functions, so they are shared beyond one
 * fixture; the constructor sets them to a known state and the destructor puts them back. Later
 * tests cover saving, unreadable and partly readable files, the memory limit and the busy time.
 */
#include "Core/Operations/documentfile.h"
#include "Core/Operations/opendocumentoperation.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/materialfactory.h"
#include "Model/Persistence/materialresolver.h"
#include "Model/Persistence/totalvolumearchiver.h"
#include "UI/applicationcontext.h"
#include "UI/testoperations.h"
#include "Util/busyscope.h"
#include "Util/iobserver.h"
#include "scripteddocumentdialogs.h"
#include "support/testfiles.h"
#include "support/testvolumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>

#include <boost/pointer_cast.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using Core::Operations::OpenDocumentOperation;
using Model::Materials::Material;
using Model::Materials::MaterialFactory;
using TestSupport::ConsoleRecorder;
using TestSupport::Log;
using TestSupport::materialIds;
using TestSupport::readFile;
using TestSupport::ScriptedDocumentDialogs;

namespace {

// Leaves the Document element open. A caller appends its objects and the closing tag, or omits the
// closing tag to get a truncated file.
const std::string header =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Document><Header version=\"1\"/>";

// The default density of 1000 tells the file's values from the catalogue's, which are 2700 and
// 8960 for the entries compared below. The name goes in unescaped, so it must not contain XML
// markup characters.
std::string material(int id, const std::string& name, const std::string& density = "1000",
                     const std::string& color = "#FF102030")
{
    return "<Material version=\"1\" name=\"" + name + "\" material-id=\"" + std::to_string(id) +
           "\" density=\"" + density + "\" poisson-ratio=\"0.3\" young-modulus=\"1e+09\" color=\"" +
           color + "\"/>";
}

// One 1 x 1 x n volume with the given ids.
std::string volume(const std::vector<unsigned>& ids)
{
    std::string state;
    // Each id is followed by a space, the last one too: {4, 0, 4} gives "4 0 4 ".
    for (unsigned id : ids)
        state += std::to_string(id) + " ";
    // size-z is taken from the number of ids, so the declared size and the State content agree.
    // Tests that need them to disagree spell out the Object element themselves.
    return "<Object object-type=\"1\" size-x=\"1\" size-y=\"1\" size-z=\"" +
           std::to_string(ids.size()) +
           "\" cellsize-x=\"1\" cellsize-y=\"1\" cellsize-z=\"1\"><State>" + state +
           "</State><Position pos-x=\"0\" pos-y=\"0\" pos-z=\"0\"/></Object>";
}

QString writeFile(const QString& name, const std::string& content)
{
    // Truncating matters because the load helper reuses one file name: a shorter text must not
    // keep the tail of a longer one before it.
    QFile file(name);
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content.data(), static_cast<qint64>(content.size()));
    // The QFile is closed when the function returns, so the content is on disk before the caller
    // opens the path.
    return QFileInfo(name).absoluteFilePath();
}

// Plays the user in front of the conflict dialog: records the pending pair
// and gives the scripted answer through the open operation's resolve
// functions (or none, as a cancelled dialog does).
class ScriptedConflictObserver : public Util::IObserver
{
public:
    void notify() override
    {
        // Both are filled in through reference parameters by the next call.
        Material existing, loaded;
        OpenDocumentOperation::getConflictingMaterials(existing, loaded);
        // The catalogue's name comes first, then the file's, as in "Cu (bulk) / Brass".
        seen.push_back(existing.getName() + " / " + loaded.getName());
        // Calling an empty std::function throws, so a case without an answer must be skipped here.
        if (answer)
            answer();
    }
    // Runs inside notify, while the open operation is still waiting for the outcome of the
    // conflict.
    std::function<void()> answer;
    QStringList seen;
};

// Members are initialised in the order of their declaration. The context has to stand before the
// console recorder, which is built from the context's console input.
class DocumentFileTest : public testing::Test
{
protected:
    DocumentFileTest()
        : catalogue(MaterialFactory::getInstance()),
          console(new ConsoleRecorder(context.getConsoleInput())),
          conflicts(new ScriptedConflictObserver)
    {
        context.getConsoleInput()->addObserver(console);
        // Starts from the built-in list, since an earlier test in the same process may have added
        // or replaced entries in the shared catalogue.
        catalogue->loadDefaultMaterials();
        OpenDocumentOperation::setMaterialConflictObserver(conflicts);
        catalogueFile = QDir::homePath() + "/Fabrisca/" + MaterialFactory::getFileName();
        // Kept from before the first load, as the reference for showing that an open leaves this
        // file alone.
        catalogueOnDisk = readFile(catalogueFile);
    }
    ~DocumentFileTest() override
    {
        // The observer is held by static state, not by the context. Without this reset a later
        // load in the process would still reach the observer of a finished test.
        OpenDocumentOperation::setMaterialConflictObserver(boost::shared_ptr<Util::IObserver>());
        catalogue->loadDefaultMaterials();
    }

    bool load(const std::string& content)
    {
        // Tables of cases load several files into the same context. Clearing first makes the
        // object counts refer to the latest file alone.
        context.getDocument()->clear();
        return Core::Operations::loadDocumentFromFile(writeFile("doc.fbr", content), &context,
                                                      &dialogs);
    }

    ApplicationContext context;
    boost::shared_ptr<MaterialFactory> catalogue;
    boost::shared_ptr<ConsoleRecorder> console;
    boost::shared_ptr<ScriptedConflictObserver> conflicts;
    ScriptedDocumentDialogs dialogs;
    QString catalogueFile;
    QByteArray catalogueOnDisk;
};

// Every way a file's material meets the catalogue (the built-in one: 4 is
// "Al (bulk)", 5 "Cu (bulk)", 9 "Au (bulk)"). The file's cells hold the
// file id, an empty cell and the file id again.
TEST_F(DocumentFileTest, FileMaterialsAreResolvedAgainstTheCatalogue)
{
    // Same means that the expected cell id is known in advance and stands in cellId. Fresh means
    // that the program picks the id, so the test can only check its range and the material found
    // under it.
    enum Expect
    {
        Same,
        Fresh
    };
    const struct
    {
        const char* name;
        int fileId;
        const char* fileName;
        // nullptr gives an empty function and is used where no conflict is expected. A lambda with
        // an empty body stands for a dialog that was closed without a choice.
        std::function<void()> answer;
        int cellId; // expected cell id, unless fresh
        Expect kind;
        // The catalogue afterwards: the entry of checkId and its name and
        // density, and whether the file's name stands under a fresh id.
        int checkId;
        const char* checkName;
        float checkDensity;
        bool conflict;
    } cases[] = {
        {"new id, new name: added under its id", 40, "Unobtainium", nullptr, 40, Same, 40,
         "Unobtainium", 1000.0f, false},
        {"new id, known name: the catalogue's id", 41, "Al (bulk)", nullptr, 4, Same, 41, "Empty",
         0.0f, false},
        {"same id and name: the catalogue's values win", 4, "Al (bulk)", nullptr, 4, Same, 4,
         "Al (bulk)", 2700.0f, false},
        {"conflict, 1 use existing", 5, "Brass", &OpenDocumentOperation::resolveConflictUseExisting,
         5, Same, 5, "Cu (bulk)", 8960.0f, true},
        {"conflict, 2 replace existing", 5, "Brass",
         &OpenDocumentOperation::resolveConflictReplaceExisting, 5, Same, 5, "Brass", 1000.0f,
         true},
        {"conflict, 3 add as new", 5, "Brass", &OpenDocumentOperation::resolveConflictAddAsNew, 0,
         Fresh, 5, "Cu (bulk)", 8960.0f, true},
        {"conflict, 4 use another", 5, "Brass",
         [] { OpenDocumentOperation::resolveConflictUseOther(9); }, 9, Same, 5, "Cu (bulk)",
         8960.0f, true},
        {"conflict, dialog cancelled: as 3", 5, "Brass", [] {}, 0, Fresh, 5, "Cu (bulk)", 8960.0f,
         true},
        {"conflict, 4 with no such material: as 3", 5, "Brass",
         [] { OpenDocumentOperation::resolveConflictUseOther(777); }, 0, Fresh, 5, "Cu (bulk)",
         8960.0f, true},
    };
    // As an example, the second case writes the cells 41 0 41 and expects 4 0 4, because "Al
    // (bulk)" already has id 4. The catalogue must then still have nothing under 41, which the
    // lookup shows as "Empty" with density 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed for each case, not just once: the first case adds id 40 and the replacing case
        // renames entry 5, which would change the outcome of the cases after them.
        catalogue->loadDefaultMaterials();
        const std::size_t catalogueSize = catalogue->getMaterials().size();
        conflicts->seen.clear();
        conflicts->answer = c.answer;
        const unsigned fileId = static_cast<unsigned>(c.fileId);

        // The load must succeed in each case, even after a cancelled dialog or an answer naming a
        // material that does not exist.
        ASSERT_TRUE(load(header + material(c.fileId, c.fileName) + volume({fileId, 0, fileId}) +
                         "</Document>"));
        const auto objects = context.getDocument()->getObjects();
        ASSERT_EQ(objects.size(), 1u);
        const std::vector<unsigned> ids = materialIds(objects.front());
        ASSERT_EQ(ids.size(), 3u);
        // Resolving may rewrite material ids, but the empty cell has to stay 0.
        EXPECT_EQ(ids[1], 0u);
        EXPECT_EQ(ids[0], ids[2]);
        if (c.kind == Same) {
            EXPECT_EQ(ids[0], unsigned(c.cellId));
        } else {
            // The ids handed out to new materials are expected to lie from 2000 to 32766, away
            // from the small built-in ids used here.
            EXPECT_GE(ids[0], 2000u);
            EXPECT_LE(ids[0], 32766u);
            const Material fresh = catalogue->getMaterial(ids[0]);
            EXPECT_EQ(fresh.getName(), c.fileName);
            EXPECT_EQ(fresh.getDensity(), 1000.0f);
        }
        const Material entry = catalogue->getMaterial(unsigned(c.checkId));
        EXPECT_EQ(entry.getName(), c.checkName);
        EXPECT_EQ(entry.getDensity(), c.checkDensity);
        // An entry is added in two situations: a conflict that ends in a fresh id, and the unknown
        // name that keeps its own id 40. Id 41 adds nothing, since its name leads to an existing
        // entry.
        const bool added = c.kind == Fresh || c.fileId == 40;
        EXPECT_EQ(catalogue->getMaterials().size(), catalogueSize + (added ? 1 : 0));
        // One conflict is reported once, although two cells use the material. Comparing the whole
        // list also catches a second notification.
        EXPECT_EQ(conflicts->seen, c.conflict ? QStringList{"Cu (bulk) / Brass"} : QStringList{});
        // An open changes the catalogue in memory only.
        EXPECT_EQ(readFile(catalogueFile), catalogueOnDisk);
        EXPECT_TRUE(dialogs.messages.isEmpty());
    }
    // Without this check the comparisons in the loop would also hold if both reads had come back
    // empty.
    EXPECT_FALSE(catalogueOnDisk.isEmpty());
}

TEST_F(DocumentFileTest, WithoutAConflictObserverTheLoadedMaterialGetsAFreshId)
{
    // Takes out the observer that the fixture's constructor installed, so nobody can answer the
    // conflict.
    OpenDocumentOperation::setMaterialConflictObserver(boost::shared_ptr<Util::IObserver>());
    // Id 3 belongs to "Thermal Si02" in the built-in list, so the name "Nitride" under the same id
    // is a conflict.
    ASSERT_TRUE(load(header + material(3, "Nitride") + volume({3}) + "</Document>"));
    const std::vector<unsigned> ids = materialIds(context.getDocument()->getObjects().front());
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_GE(ids[0], 2000u);
    EXPECT_EQ(catalogue->getMaterial(ids[0]).getName(), "Nitride");
    // The entry that was there first must survive under its own id.
    EXPECT_EQ(catalogue->getMaterial(3).getName(), "Thermal Si02");
}

TEST_F(DocumentFileTest, SavedDocumentReadsBackWithItsIdsAndSetsTheFileName)
{
    // Sizes 2 x 1 x 2 make four cells, matching the four ids. One of them is 0, so an empty cell
    // makes the round trip too.
    boost::shared_ptr<Model::Automaton::TotalVolume> saved(new Model::Automaton::TotalVolume(
        2, 1, 2, 1, 1, 1, Util::Vector3D(3, 0, 0), std::vector<unsigned>{1, 16, 0, 4}));
    context.getDocument()->addObject(saved);
    const QString path = QDir::current().absoluteFilePath("saved.fbr");
    ASSERT_TRUE(Core::Operations::saveDocumentToFile(path, &context, &dialogs));
    EXPECT_EQ(context.getDocument()->getFileName(), path);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // A second context with an empty document: what it holds after the load can only come from the
    // file.
    ApplicationContext other;
    Log updates;
    other.getUpdateObservers()->push_back(
        boost::shared_ptr<Util::IObserver>(new TestSupport::TaggingObserver(&updates, "update")));
    ASSERT_TRUE(Core::Operations::loadDocumentFromFile(path, &other, &dialogs));
    EXPECT_EQ(other.getDocument()->getFileName(), path);
    EXPECT_EQ(OpenDocumentOperation::getLastOpenedFileName(), path);
    // Comparing with a list of one entry requires exactly one update for the whole load.
    EXPECT_EQ(updates, (Log{"update"}));
    ASSERT_EQ(other.getDocument()->getObjects().size(), 1u);
    EXPECT_EQ(materialIds(other.getDocument()->getObjects().front()),
              (std::vector<unsigned>{1, 16, 0, 4}));
    EXPECT_EQ(Core::Operations::documentWindowTitle(path), "Fabrisca  " + path);
}

TEST_F(DocumentFileTest, ASaveThatCannotWriteSaysSoAndKeepsTheFileName)
{
    context.getDocument()->setFileName("before.fbr");
    // Two different reasons for failure: the parent folder is missing, or the path itself names a
    // folder.
    const QString paths[] = {
        QDir::current().absoluteFilePath("no-such-folder/doc.fbr"),
        QDir::currentPath(), // a folder
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        dialogs.messages.clear();
        console->lines.clear();
        EXPECT_FALSE(Core::Operations::saveDocumentToFile(path, &context, &dialogs));
        EXPECT_EQ(dialogs.messages,
                  QStringList{"Error writing to file: Unable to save document to the specified "
                              "file."});
        // A failed save must not rename the document, otherwise the next save would go to a path
        // that was never written.
        EXPECT_EQ(context.getDocument()->getFileName(), "before.fbr");
        ASSERT_EQ(console->lines.size(), 1u);
        // The dialog message is the same for both paths, so the console line is where the user can
        // learn which path failed.
        EXPECT_NE(console->lines[0].find(path.toStdString()), std::string::npos);
    }
}

TEST_F(DocumentFileTest, AFileThatCannotBeReadIsReportedAndSetsNoName)
{
    const struct
    {
        const char* name;
        std::string content; // none: the file does not exist
        bool exists;
        // A part of the message to look for. The empty string matches whatever is given, for the
        // case where the parser's wording is left open.
        const char* reason;
    } cases[] = {
        {"missing file", "", false, "Cannot open"},
        {"empty file", "", true, "Premature end of document"},
        {"other root", "<?xml version=\"1.0\"?><Materials/>", true, "not a Fabrisca document"},
        {"no header", "<Document><Material version=\"1\" name=\"A\" material-id=\"4\"/></Document>",
         true, "not a Fabrisca document"},
        {"not XML", "Fabrisca, but plain text", true, ""},
        {"truncated after the header",
         header + material(4, "Al (bulk)") + volume({4, 4}).substr(0, 90), true, "line 1"},
        {"truncated inside State", header + volume({1, 1, 1, 1}).substr(0, 130), true, "line 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.messages.clear();
        context.getDocument()->clear();
        // The case name is part of the file name, so each case has its own file and the missing
        // one is not supplied by an earlier case.
        const QString path = QDir::current().absoluteFilePath(QString("bad-%1.fbr").arg(c.name));
        if (c.exists)
            writeFile(path, c.content);
        const QByteArray before = readFile(path);
        EXPECT_FALSE(Core::Operations::loadDocumentFromFile(path, &context, &dialogs));
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].startsWith("Error reading from file: "))
            << dialogs.messages[0].toStdString();
        // Makes sure that some reason follows the prefix, which the search for an empty reason
        // would not show.
        EXPECT_GT(dialogs.messages[0].size(), QString("Error reading from file: ").size());
        EXPECT_TRUE(dialogs.messages[0].contains(c.reason)) << dialogs.messages[0].toStdString();
        EXPECT_TRUE(context.getDocument()->getObjects().empty());
        EXPECT_EQ(context.getDocument()->getFileName(), "");
        // A failed read leaves the file's bytes as they were.
        EXPECT_EQ(readFile(path), before);
        // The last opened name is set even when the read fails, unlike the document's own file
        // name, which stays empty.
        EXPECT_EQ(OpenDocumentOperation::getLastOpenedFileName(), path);
    }
}

// Hand-edited files that still read: each problem is named on the console
// and nothing takes a wrong material silently.
TEST_F(DocumentFileTest, HandEditedFilesReportWhatTheyCouldNotUse)
{
    // Taken from the resolver itself, so the expected line follows when its wording changes.
    const QString invalidMaterial = Model::Persistence::MaterialResolver::invalidMaterialWarning();
    const struct
    {
        const char* name;
        std::string body;
        std::size_t objects;
        std::vector<unsigned> ids;      // of the first object
        // Comparing only the beginning leaves the rest of a message free, such as the cell limit
        // after "it has more than ". In the first case 777 stands twice in State but is listed
        // once.
        std::vector<std::string> lines; // each console line begins so
    } cases[] = {
        {"unknown ids in State",
         material(4, "Al (bulk)") + volume({4, 777, 0, 778, 777}),
         1,
         {4, 777, 0, 778, 777},
         {"WARNING: A cell volume of size 1 x 1 x 5 holds material ids that are in no material "
          "catalogue: 777, 778."}},
        {"material without a name",
         "<Material version=\"1\" material-id=\"4\"/>" + volume({4}),
         1,
         {4},
         {invalidMaterial.toStdString()}},
        {"material id that is no number",
         "<Material version=\"1\" name=\"X\" material-id=\"four\"/>" + volume({1}),
         1,
         {1},
         {invalidMaterial.toStdString()}},
        {"absurd size",
         "<Object object-type=\"1\" size-x=\"99999999999\" size-y=\"1\" size-z=\"1\"><State>1 "
         "</State></Object>" +
             volume({1}),
         1,
         {1},
         {"WARNING: A cell volume of size 99999999999 x 1 x 1 was not loaded: it has more than ",
          "WARNING: " + QDir::current().absoluteFilePath("doc.fbr").toStdString() +
              " was read only in part: 1 of its objects could not be loaded. The window holds "
              "the other objects and no file name, so that saving asks for one and the file "
              "stays as it is."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        console->lines.clear();
        // These loads count as successful although something could not be used; the findings go to
        // the console and no dialog appears.
        ASSERT_TRUE(load(header + c.body + "</Document>"));
        EXPECT_TRUE(dialogs.messages.isEmpty());
        const auto objects = context.getDocument()->getObjects();
        ASSERT_EQ(objects.size(), c.objects);
        // For the absurd size the first object in the document is the second one in the file,
        // because the first was left out.
        EXPECT_EQ(materialIds(objects.front()), c.ids);
        // Fatal on a wrong count, since the loop below indexes the console lines by the expected
        // count.
        ASSERT_EQ(console->lines.size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(console->lines[i].substr(0, c.lines[i].size()), c.lines[i]);
    }
}

// A small file that declares a volume of 16384 x 16384 x 1 cells (2^28 cells
// of 32 bytes while loading: 8 GiB) on a machine that has 2 GiB: the volume
// is refused before anything is allocated, the rest of the file opens, and
// the console says what was left out.
TEST_F(DocumentFileTest, AVolumeBeyondTheMachinesMemoryIsRefusedWithItsMessage)
{
    // The type number 1 is the same as the object-type in the file text. The cast yields null for
    // another kind of archiver, which the assertion catches before the limit is set.
    auto archiver = boost::dynamic_pointer_cast<Model::Persistence::TotalVolumeArchiver>(
        context.getPersistenceRegistry()->getArchiverFactory().getArchiver(1));
    ASSERT_TRUE(archiver);
    // 2 shifted by 30 is 2147483648 bytes, or 2 GiB. The 64-bit type is needed because that value
    // does not fit in a 32-bit int. A fixed limit also keeps the result independent of the memory
    // of the computer running the test.
    archiver->setMemoryLimit(std::uint64_t(2) << 30);
    std::string materials;
    // Each entry keeps its catalogue id and name, so none of them causes a conflict and the two
    // warnings below stay the only console lines.
    for (const Material& m : catalogue->getMaterials())
        materials += material(m.getId(), m.getName().toStdString());
    const std::string file =
        header + materials +
        "<Object object-type=\"1\" size-x=\"16384\" size-y=\"16384\" size-z=\"1\" "
        "cellsize-x=\"1\" cellsize-y=\"1\" cellsize-z=\"1\"><State>1 1 1 1 </State><Position "
        "pos-x=\"0\" pos-y=\"0\" pos-z=\"0\"/></Object>" +
        volume({4, 4}) + "</Document>";
    // Shows that the size is merely declared: State holds four ids for 268435456 cells.
    ASSERT_LT(file.size(), 4000u);
    ASSERT_TRUE(load(file));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    const auto objects = context.getDocument()->getObjects();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(materialIds(objects.front()), (std::vector<unsigned>{4, 4}));
    // An incomplete document gets no file name, so that a plain save cannot overwrite the file
    // with less than it held.
    EXPECT_EQ(context.getDocument()->getFileName(), "");
    const std::string path = QDir::current().absoluteFilePath("doc.fbr").toStdString();
    EXPECT_EQ(console->lines,
              (std::vector<std::string>{
                  "WARNING: A cell volume of size 16384 x 16384 x 1 was not loaded: it needs "
                  "8.00 GiB of memory, more than the 2.00 GiB this machine has.",
                  "WARNING: " + path +
                      " was read only in part: 1 of its objects could not be loaded. The window "
                      "holds the other objects and no file name, so that saving asks for one and "
                      "the file stays as it is."}));
}

// The read, building its volumes, runs in one busy time, for which the
// window shows a wait cursor.
TEST_F(DocumentFileTest, OpeningRunsInOneBusyTime)
{
    std::vector<std::size_t> objectsAt;
    // Both handlers do the same: the first runs when the busy time begins, the second when it
    // ends. Two entries in the list therefore mean one busy time, and a nested or repeated one
    // would add more.
    Util::BusyScope::setHandlers(
        [this, &objectsAt] { objectsAt.push_back(context.getDocument()->getObjects().size()); },
        [this, &objectsAt] { objectsAt.push_back(context.getDocument()->getObjects().size()); });
    // The result is stored and asserted only after the handlers are removed. A failed ASSERT
    // returns at once and would leave handlers behind that refer to this test's local list.
    const bool loaded = load(header + volume({4, 4}) + "</Document>");
    Util::BusyScope::setHandlers(nullptr, nullptr);
    ASSERT_TRUE(loaded);
    // Empty when the busy time begins, the volume in place when it ends.
    EXPECT_EQ(objectsAt, (std::vector<std::size_t>{0, 1}));
}

} // namespace
