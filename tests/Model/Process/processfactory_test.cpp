/*
 * Exercises processes and their catalogue, from lists of material ids up to the XML file in the
 * user's home. Startup reads the file if it can, adds the built-in processes whose ids are absent
 * and writes the result back; a file it cannot load is replaced by the built-ins, with the old
 * content kept in a backup. Most catalogue tests place a file, run one loading method and then
 * compare ids, entries or the bytes on disk with a golden file. Ids are the keys throughout, and
 * names may repeat.
 */
#include "Model/Materials/catalogue_test_support.h"
#include "Model/Materials/materialfactory.h"
#include "Model/Process/process.h"
#include "Model/Process/processfactory.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <list>
#include <map>
#include <vector>

using CatalogueTest::goldenFile;
using CatalogueTest::idsOf;
using CatalogueTest::readFile;
using CatalogueTest::TempHome;
using Model::Materials::Material;
using Model::Process::Process;
using Model::Process::ProcessFactory;

namespace {

const QByteArray header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The built-in processes have the ids 1 to 18, so oneTo(18) stands for the complete default set.
std::vector<int> oneTo(int last)
{
    std::vector<int> ids;
    for (int id = 1; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

std::vector<QString> namesOf(const std::vector<Material>& materials)
{
    std::vector<QString> names;
    for (const Material& m : materials)
        names.push_back(m.getName());
    return names;
}

// The test framework builds a new fixture object for each test, so entries added to the catalogue
// in one test are not seen by the next.
class ProcessCatalogue : public CatalogueTest::CatalogueFixture<ProcessFactory>
{
protected:
    ProcessCatalogue() : CatalogueFixture("processes.xml") {}
};

} // namespace

TEST(Process, CompatibleMaterialLists)
{
    Process p("Twice", 30, {4, 5, 4});
    // Removing takes out every occurrence, so {4, 5, 4} becomes {5}, and an absent id such as 99
    // changes nothing. Adding appends without looking for duplicates, which is how the second 5
    // gets in.
    p.removeCompatibleMaterial(4);
    EXPECT_EQ(p.getCompatibleMaterialIds(), std::list<int>{5});
    p.removeCompatibleMaterial(99);
    p.addCompatibleMaterial(5);
    p.addCompatibleMaterial(1);
    EXPECT_EQ(p.getCompatibleMaterialIds(), (std::list<int>{5, 5, 1}));

    const Process empty;
    EXPECT_EQ(empty.getId(), 0);
    EXPECT_EQ(empty.getName(), "");
    EXPECT_TRUE(empty.getCompatibleMaterialIds().empty());
    EXPECT_TRUE(Process("Named", 3).getCompatibleMaterialIds().empty());
}

TEST(Process, CompatibleMaterialsComeFromTheMaterialCatalogue)
{
    // The process-wide material catalogue starts from the built-ins in the
    // test's empty home.
    EXPECT_EQ(namesOf(Process("P", 1, {1, 999, 1}).getCompatibleMaterials()),
              (std::vector<QString>{"Si", "Si"}));
    // Four ids give two materials: an id without a material is left out instead of yielding a
    // placeholder, so the result can be shorter than the id list and must not be matched to it by
    // index.
    EXPECT_EQ(namesOf(Process("P", 1, {16, 0, 3, 2}).getCompatibleMaterials()),
              (std::vector<QString>{"Poly-Si", "Thermal Si02"}));
    EXPECT_TRUE(Process("P", 1).getCompatibleMaterials().empty());
}

TEST_F(ProcessCatalogue, LookupAndAdd)
{
    catalogue.loadDefaultProcesses();
    // 19 is one past the built-in ids. A failed lookup returns the default process, so callers
    // recognise it by its id of 0, which addProcess refuses to store.
    const Process missing = catalogue.getProcess(19);
    EXPECT_EQ(missing.getId(), 0);
    EXPECT_EQ(missing.getName(), "");
    EXPECT_TRUE(missing.getCompatibleMaterialIds().empty());
    EXPECT_EQ(catalogue.getProcess(15).getName(), "Ion Implantation");
    // Two built-in processes share a name, so a name cannot serve as a key.
    EXPECT_EQ(catalogue.getProcess(9).getName(), catalogue.getProcess(18).getName());

    EXPECT_FALSE(catalogue.addProcess(Process("Nothing", 0, {1})));
    EXPECT_EQ(idsOf(catalogue.getProcesses()), oneTo(18));

    // Id 5 is already taken. Adding replaces that entry and still returns true, so the count stays
    // at 18.
    EXPECT_TRUE(catalogue.addProcess(Process("Film Etching", 5, {9, 1})));
    EXPECT_EQ(catalogue.getProcess(5).getCompatibleMaterialIds(), (std::list<int>{9, 1}));
    EXPECT_EQ(namesOf(catalogue.getProcess(5).getCompatibleMaterials()),
              (std::vector<QString>{"Au (bulk)", "Si"}));
    EXPECT_EQ(catalogue.getProcesses().size(), 18u);
}

TEST_F(ProcessCatalogue, StartupWithoutFileWritesTheBuiltIns)
{
    ASSERT_FALSE(QFileInfo::exists(home.folder()));
    catalogue.loadAtStartup();
    EXPECT_EQ(idsOf(catalogue.getProcesses()), oneTo(18));
    EXPECT_EQ(readFile(file()), goldenFile("processes.xml"));
    // Nothing was there to back up, so the folder must hold this one file and no leftovers from
    // writing it.
    EXPECT_EQ(QDir(home.folder()).entryList(QDir::Files), QStringList{"processes.xml"});
}

TEST_F(ProcessCatalogue, DefaultProcessesMatchTheWrittenFile)
{
    // Read the golden file on its own and compare with the built-in table.
    home.place("processes.xml", goldenFile("processes.xml"));
    // loadProcesses does not fill in missing built-ins, so an entry absent from the golden file
    // shows up as a difference in size below. loadAtStartup would hide it.
    ASSERT_TRUE(catalogue.loadProcesses());
    const std::map<int, Process> defaults = ProcessFactory::getDefaultProcesses();
    const std::vector<Process> loaded = catalogue.getProcesses();
    ASSERT_EQ(loaded.size(), defaults.size());
    for (const Process& p : loaded) {
        SCOPED_TRACE(p.getId());
        // at() throws for an id that the table lacks, which fails the test.
        const Process& d = defaults.at(p.getId());
        EXPECT_EQ(p.getName(), d.getName());
        EXPECT_EQ(p.getCompatibleMaterialIds(), d.getCompatibleMaterialIds());
    }
}

TEST_F(ProcessCatalogue, FileMissingIdsGainsThemAndKeepsItsOwn)
{
    const QByteArray text = header +
                            "<Processes><Process version=\"1\" name=\"My CVD\" process-id=\"3\">"
                            "<CompatibleMaterials>3</CompatibleMaterials></Process>"
                            "<Process version=\"1\" name=\"Mine\" process-id=\"40\">"
                            "<CompatibleMaterials>1;2001</CompatibleMaterials></Process>"
                            "</Processes>";
    home.place("processes.xml", text);
    catalogue.loadAtStartup();
    // The file brings ids 3 and 40. Startup adds the 17 built-ins it lacks, which makes 19
    // entries, and leaves the user's version of 3 alone.
    std::vector<int> expected = oneTo(18);
    expected.push_back(40);
    EXPECT_EQ(idsOf(catalogue.getProcesses()), expected);
    EXPECT_EQ(catalogue.getProcess(3).getName(), "My CVD");
    EXPECT_EQ(catalogue.getProcess(3).getCompatibleMaterialIds(), std::list<int>{3});
    EXPECT_EQ(catalogue.getProcess(4).getCompatibleMaterialIds(),
              (std::list<int>{4, 5, 6, 7, 8, 9, 10}));

    // Rewritten with all of them, which a later start reads back.
    ProcessFactory next(home.path());
    // Loading without the startup step shows that all the entries are really in the file and were
    // not added again in memory.
    ASSERT_TRUE(next.loadProcesses());
    EXPECT_EQ(idsOf(next.getProcesses()), expected);
    EXPECT_EQ(next.getProcess(40).getName(), "Mine");
    EXPECT_EQ(next.getProcess(40).getCompatibleMaterialIds(), (std::list<int>{1, 2001}));
    EXPECT_EQ(next.getProcess(3).getCompatibleMaterialIds(), std::list<int>{3});
    const QByteArray written = readFile(file());
    EXPECT_TRUE(written.contains("    <Process version=\"1\" name=\"Mine\" process-id=\"40\">\n"
                                 "        <CompatibleMaterials>1;2001</CompatibleMaterials>\n"
                                 "    </Process>\n"
                                 "</Processes>\n"))
        << written.toStdString();
    // The file as the user left it is kept beside the rewritten one.
    EXPECT_EQ(readFile(file() + ".bak"), text);
}

TEST_F(ProcessCatalogue, CompleteFileIsRewrittenUnchanged)
{
    home.place("processes.xml", goldenFile("processes.xml"));
    catalogue.loadAtStartup();
    // The bytes are compared, so order, indentation and line ends must survive a load and a write.
    EXPECT_EQ(readFile(file()), goldenFile("processes.xml"));
}

TEST_F(ProcessCatalogue, LoadingSkipsInvalidElementsAndLaterIdsWin)
{
    home.place("processes.xml",
               header + "<Processes>\n"
                        "<Process name=\"A\" process-id=\"20\"><CompatibleMaterials>1"
                        "</CompatibleMaterials></Process>\n"
                        "<Process version=\"x\" name=\"Bad\" process-id=\"21\">"
                        "<CompatibleMaterials>1</CompatibleMaterials></Process>\n"
                        "<Process name=\"NoId\"><CompatibleMaterials>1</CompatibleMaterials>"
                        "</Process>\n"
                        "<Group><Process name=\"Nested\" process-id=\"22\"/></Group>\n"
                        "<Process name=\"B\" process-id=\"20\"><CompatibleMaterials>3;4"
                        "</CompatibleMaterials></Process>\n"
                        "</Processes>\n");
    // Loading merges into what the catalogue already holds, so this entry survives. From the file
    // come 22, although it is nested in a group, and 20, whose second element replaces the first
    // completely: its materials are {3, 4}, not {1, 3, 4}.
    catalogue.addProcess(Process("Kept", 2));
    ASSERT_TRUE(catalogue.loadProcesses());
    EXPECT_EQ(idsOf(catalogue.getProcesses()), (std::vector<int>{2, 20, 22}));
    EXPECT_EQ(catalogue.getProcess(20).getName(), "B");
    EXPECT_EQ(catalogue.getProcess(20).getCompatibleMaterialIds(), (std::list<int>{3, 4}));
}

TEST_F(ProcessCatalogue, UnloadableFilesAreReplacedAndKeptAside)
{
    struct Case
    {
        const char* what;
        QByteArray text;
    };
    const Case cases[] = {
        {"other root", header + "<Materials><Process name=\"A\" process-id=\"20\"/></Materials>"},
        {"cut off", header + "<Processes>\n    <Process version=\"1\" name=\"A\" process-id=\"20\">"
                             "\n        <CompatibleMaterials>1;3</Compat"},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own home, because startup leaves a rewritten file and a backup behind
        // that would affect the next case.
        TempHome own;
        own.place("processes.xml", c.text);
        ProcessFactory fresh(own.path());
        fresh.loadAtStartup();
        EXPECT_EQ(idsOf(fresh.getProcesses()), oneTo(18));
        // The first two texts contain a readable start tag for process 20. It must not get into
        // the catalogue, because the file is rejected as a whole.
        EXPECT_EQ(fresh.getProcess(20).getId(), 0);
        EXPECT_EQ(readFile(own.inFolder("processes.xml")), goldenFile("processes.xml"));
        EXPECT_EQ(readFile(own.inFolder("processes.xml.bak")), c.text);
    }
}

TEST_F(ProcessCatalogue, BackupNeverOverwritesAnOlderOne)
{
    home.place("processes.xml.bak", "older");
    // The root is never closed, so the file cannot be loaded and has to be set aside. The plain
    // backup name is taken, so the copy goes to the next one, ending in 1.
    home.place("processes.xml", "<Processes>");
    catalogue.loadAtStartup();
    EXPECT_EQ(readFile(file() + ".bak"), "older");
    EXPECT_EQ(readFile(file() + ".bak1"), "<Processes>");
    EXPECT_EQ(readFile(file()), goldenFile("processes.xml"));
}

TEST_F(ProcessCatalogue, ReplacingAndCompleting)
{
    catalogue.addProcess(Process("Mine", 40, {1}));
    catalogue.addProcess(Process("Renamed", 7, {3}));
    // Completing goes by id alone: 7 is in use, so "Renamed" stays, and the other 17 built-ins are
    // added beside 40.
    catalogue.addMissingDefaultProcesses();
    std::vector<int> expected = oneTo(18);
    expected.push_back(40);
    EXPECT_EQ(idsOf(catalogue.getProcesses()), expected);
    EXPECT_EQ(catalogue.getProcess(7).getName(), "Renamed");
    EXPECT_EQ(catalogue.getProcess(7).getCompatibleMaterialIds(), std::list<int>{3});

    // In contrast to completing, this replaces the whole catalogue: 40 disappears and 7 gets its
    // built-in name and empty list back.
    catalogue.loadDefaultProcesses();
    EXPECT_EQ(idsOf(catalogue.getProcesses()), oneTo(18));
    EXPECT_EQ(catalogue.getProcess(7).getName(), "Planarization");
    EXPECT_TRUE(catalogue.getProcess(7).getCompatibleMaterialIds().empty());
}
