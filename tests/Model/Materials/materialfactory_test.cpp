/*
 * Checks the material catalogue from a single record up to its XML file on disk. The fixture gives
 * each test an empty catalogue on a temporary home folder; a test fills it with built-ins, single
 * additions or a placed file, then looks at the ids held and the bytes on disk. At start-up a file
 * that loads is left as it is, while one that does not is kept under a .bak name and replaced by
 * the built-ins. A second factory on the same home shows what a new start would read.
 */
#include "Model/Materials/catalogue_test_support.h"
#include "Model/Materials/material.h"
#include "Model/Materials/materialfactory.h"
#include "support/filenodes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <set>
#include <vector>

using CatalogueTest::goldenFile;
using CatalogueTest::idsOf;
using CatalogueTest::readFile;
using CatalogueTest::TempHome;
using Model::Materials::Material;
using Model::Materials::MaterialFactory;

namespace {

const QByteArray header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The name goes in unescaped, so it must hold no characters that XML reserves. An empty name or id
// 0 makes an element that loading skips.
QByteArray materialElement(int id, const char* name)
{
    return QByteArray("<Material version=\"1\" name=\"") + name + "\" material-id=\"" +
           QByteArray::number(id) +
           "\" density=\"1\" poisson-ratio=\"0.5\" "
           "young-modulus=\"2\" color=\"#FF102030\"/>";
}

// In ascending order, as getMaterials returns them. Id 2 is left out, which gives the lookup test
// a gap inside the range.
const std::vector<int> builtInIds = {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

class MaterialCatalogue : public CatalogueTest::CatalogueFixture<MaterialFactory>
{
protected:
    MaterialCatalogue() : CatalogueFixture("materials.xml") {}
};

} // namespace

TEST(Material, DefaultAndConstructedValues)
{
    const Material empty;
    EXPECT_EQ(empty.getId(), 0);
    EXPECT_EQ(empty.getName(), "Empty");
    EXPECT_EQ(empty.getDensity(), 0.0f);
    EXPECT_EQ(empty.getYoungModulus(), 0.0f);
    EXPECT_EQ(empty.getPoissonRatio(), 0.0f);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(empty.getColor()[i], grey[i]);

    const Material noColor(5, "Cu", 1, 2, 3, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(noColor.getColor()[i], grey[i]);

    // A copy owns its colour: changing the original leaves it alone.
    float red[4] = {1, 0, 0, 1};
    Material original(9, "Au", 19300, 7.9e10f, 0.44f, red);
    // Changing the array between construction and copy shows that the constructor took the values:
    // green in the copy stays 0, not 0.7.
    red[1] = 0.7f;
    const Material copy(original);
    const float blue[4] = {0, 0, 1, 0.5f};
    original.setColor(blue);
    EXPECT_EQ(copy.getColor()[0], 1.0f);
    EXPECT_EQ(copy.getColor()[1], 0.0f);
    EXPECT_EQ(copy.getColor()[2], 0.0f);
    EXPECT_EQ(original.getColor()[2], 1.0f);
    EXPECT_EQ(copy.getName(), "Au");
    EXPECT_EQ(copy.getYoungModulus(), 7.9e10f);
}

TEST_F(MaterialCatalogue, LooksUpBuiltInsByIdAndName)
{
    catalogue.loadDefaultMaterials();
    EXPECT_EQ(idsOf(catalogue.getMaterials()), builtInIds);

    struct ById
    {
        unsigned id;
        const char* name;
    };
    // Ids 0, 2 and 17 lie just outside the built-in ids or in their gap, and 4294967295 is what -1
    // becomes as a 32-bit unsigned. A miss returns the material named Empty instead of failing.
    const ById byId[] = {{1, "Si"},    {2, "Empty"},  {3, "Thermal Si02"},   {16, "Poly-Si"},
                         {0, "Empty"}, {17, "Empty"}, {4294967295u, "Empty"}};
    for (const ById& c : byId) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(catalogue.getMaterial(c.id).getName(), c.name);
    }
    EXPECT_EQ(catalogue.getMaterial(2).getId(), 0);

    struct ByName
    {
        const char* name;
        int id;
    };
    // Names match exactly, case included. The stored name of id 3 has the digit 0 in Si02, so the
    // spelling with a letter O finds nothing.
    const ByName byName[] = {{"Si", 1},           {"si", 0},    {"Photoresist -", 12},
                             {"Thermal SiO2", 0}, {"Empty", 0}, {"", 0}};
    for (const ByName& c : byName) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(catalogue.getMaterialByName(c.name).getId(), c.id);
    }
}

TEST_F(MaterialCatalogue, NameLookupTakesTheLowestIdOfEqualNames)
{
    // The higher id is added first, so taking the first one added would give 3000.
    catalogue.addMaterial(Material(3000, "Twin", 1, 1, 1, nullptr));
    catalogue.addMaterial(Material(2500, "Twin", 2, 2, 2, nullptr));
    EXPECT_EQ(catalogue.getMaterialByName("Twin").getId(), 2500);
}

TEST_F(MaterialCatalogue, AddRefusesIdZeroAndReplacesSameId)
{
    catalogue.loadDefaultMaterials();
    EXPECT_FALSE(catalogue.addMaterial(Material(0, "Nothing", 1, 1, 1, nullptr)));
    EXPECT_EQ(idsOf(catalogue.getMaterials()), builtInIds);
    EXPECT_EQ(catalogue.getMaterialByName("Nothing").getId(), 0);

    EXPECT_TRUE(catalogue.addMaterial(Material(4, "Aluminium", 2710, 6.9e10f, 0.33f, nullptr)));
    EXPECT_EQ(catalogue.getMaterials().size(), 15u);
    EXPECT_EQ(catalogue.getMaterial(4).getName(), "Aluminium");
    EXPECT_EQ(catalogue.getMaterial(4).getDensity(), 2710.0f);
    EXPECT_EQ(catalogue.getMaterialByName("Al (bulk)").getId(), 0);

    EXPECT_TRUE(catalogue.addMaterial(Material(2001, "New", 1, 1, 1, nullptr)));
    EXPECT_EQ(idsOf(catalogue.getMaterials()).back(), 2001);
}

TEST_F(MaterialCatalogue, NewIdsAreFreeAndInRange)
{
    catalogue.loadDefaultMaterials();
    std::set<int> seen;
    for (int i = 0; i < 3000; ++i) {
        // Drawing an id does not enter it in the catalogue, as the lookup below still misses. It
        // counts as taken once addMaterial has stored a material under it.
        const int id = catalogue.newMaterialId();
        ASSERT_GE(id, 2000);
        ASSERT_LE(id, 32766);
        ASSERT_EQ(catalogue.getMaterial(id).getId(), 0) << id;
        seen.insert(id);
        catalogue.addMaterial(Material(id, "Taken", 1, 1, 1, nullptr));
    }
    // A fresh id never repeats one already taken.
    EXPECT_EQ(seen.size(), 3000u);
}

TEST_F(MaterialCatalogue, NewIdsReachBothEndsOfTheRange)
{
    // With every id but 2000 and 32766 taken, only the two ends are left.
    for (int id = 2001; id < 32766; ++id)
        catalogue.addMaterial(Material(id, "Taken", 1, 1, 1, nullptr));
    // Nothing is added between draws, so the same end may come up repeatedly. If both ends are
    // equally likely, 40 draws that all give the same one have a chance of 1 in 2 to the power 39.
    std::set<int> drawn;
    for (int i = 0; i < 40 && drawn.size() < 2; ++i)
        drawn.insert(catalogue.newMaterialId());
    EXPECT_EQ(drawn, (std::set<int>{2000, 32766}));
}

TEST_F(MaterialCatalogue, StartupWithoutFolderWritesTheBuiltIns)
{
    ASSERT_FALSE(QFileInfo::exists(home.folder()));
    catalogue.loadAtStartup();
    EXPECT_EQ(idsOf(catalogue.getMaterials()), builtInIds);
    EXPECT_TRUE(QFileInfo(home.folder()).isDir());
    EXPECT_EQ(readFile(file()), goldenFile("materials.xml"));
    EXPECT_EQ(QDir(home.folder()).entryList(QDir::Files), QStringList{"materials.xml"});
}

TEST_F(MaterialCatalogue, WrittenCatalogueReadsBack)
{
    catalogue.loadDefaultMaterials();
    const float color[4] = {0.25f, 0.75f, 1.0f, 0.5f};
    // The name holds characters that XML reserves, so it survives only if the writer escapes them.
    catalogue.addMaterial(Material(31000, "Glass & <Resin>", 2500, 6.3e10f, 0.2f, color));
    catalogue.saveMaterials();

    MaterialFactory reread(home.path());
    ASSERT_TRUE(reread.loadMaterials());
    const std::vector<Material> before = catalogue.getMaterials();
    const std::vector<Material> after = reread.getMaterials();
    ASSERT_EQ(idsOf(after), idsOf(before));
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].getId());
        EXPECT_EQ(after[i].getName(), before[i].getName());
        EXPECT_EQ(after[i].getDensity(), before[i].getDensity());
        EXPECT_EQ(after[i].getYoungModulus(), before[i].getYoungModulus());
        EXPECT_EQ(after[i].getPoissonRatio(), before[i].getPoissonRatio());
        // Colours are stored in whole 1/255 steps, truncated.
        for (int k = 0; k < 4; ++k) {
            // 0.25 is 63.75 steps and is stored as 63, so it reads back as about 0.247: not
            // higher, and less than one step lower. The 1e-6 covers float rounding.
            EXPECT_LE(after[i].getColor()[k], before[i].getColor()[k] + 1e-6f);
            EXPECT_GT(after[i].getColor()[k], before[i].getColor()[k] - 1.0f / 255.0f);
        }
    }
}

TEST_F(MaterialCatalogue, FileWithOneMaterialIsUsedAndNotRewritten)
{
    // One line, unlike the writer's layout, so any rewrite would show.
    const QByteArray text = header + "<Materials>" + materialElement(7, "Ni") + "</Materials>";
    home.place("materials.xml", text);
    catalogue.loadAtStartup();
    ASSERT_EQ(idsOf(catalogue.getMaterials()), std::vector<int>{7});
    const Material ni = catalogue.getMaterial(7);
    EXPECT_EQ(ni.getName(), "Ni");
    EXPECT_EQ(ni.getDensity(), 1.0f);
    EXPECT_EQ(ni.getPoissonRatio(), 0.5f);
    EXPECT_EQ(ni.getYoungModulus(), 2.0f);
    // The colour text has alpha first: #FF102030 is alpha FF, red 10, green 20 and blue 30 in hex,
    // hence 16 and 48.
    EXPECT_FLOAT_EQ(ni.getColor()[0], 16.0f / 255.0f);
    EXPECT_FLOAT_EQ(ni.getColor()[2], 48.0f / 255.0f);
    EXPECT_EQ(readFile(file()), text);
    EXPECT_EQ(catalogue.getMaterial(1).getId(), 0);
}

TEST_F(MaterialCatalogue, FileWithNoMaterialsIsKeptEmpty)
{
    // A correct root with nothing in it counts as a loaded file, unlike the zero-byte file in a
    // later test, which brings back the built-ins.
    const QByteArray text = header + "<Materials></Materials>";
    home.place("materials.xml", text);
    catalogue.loadAtStartup();
    EXPECT_TRUE(catalogue.getMaterials().empty());
    EXPECT_EQ(readFile(file()), text);
}

TEST_F(MaterialCatalogue, LoadingSkipsInvalidAndOtherElementsAndLaterIdsWin)
{
    // Id 5 enters as First and is replaced by Second, id 0 and the empty name are skipped, the
    // search goes down into Group and finds 9 there, and Other is passed over despite its
    // material-id.
    home.place("materials.xml",
               header + "<Materials>\n" + materialElement(5, "First") + "\n" +
                   materialElement(0, "NoId") + "\n<Group>" + materialElement(9, "Nested") +
                   "<Other name=\"x\" material-id=\"11\"/></Group>\n" + materialElement(12, "") +
                   "\n" + materialElement(5, "Second") + "\n</Materials>\n");
    catalogue.addMaterial(Material(1, "Kept", 1, 1, 1, nullptr));
    ASSERT_TRUE(catalogue.loadMaterials());
    // Loading adds to what the catalogue holds.
    EXPECT_EQ(idsOf(catalogue.getMaterials()), (std::vector<int>{1, 5, 9}));
    EXPECT_EQ(catalogue.getMaterial(5).getName(), "Second");
    EXPECT_EQ(catalogue.getMaterial(9).getName(), "Nested");
}

TEST_F(MaterialCatalogue, FileCutOffInTheThirdElement)
{
    const QByteArray text = header + "<Materials>\n    " + materialElement(20, "A") + "\n    " +
                            materialElement(21, "B") + "\n    " + materialElement(22, "C").left(40);

    home.place("materials.xml", text);
    // A failed load still keeps what it read before the break, so the return value, not the
    // contents, tells whether the file was whole.
    EXPECT_FALSE(catalogue.loadMaterials());
    EXPECT_EQ(idsOf(catalogue.getMaterials()), (std::vector<int>{20, 21}));

    MaterialFactory fresh(home.path());
    // Start-up drops such partial contents: 20 and 21 are gone and only the built-ins remain.
    fresh.loadAtStartup();
    EXPECT_EQ(idsOf(fresh.getMaterials()), builtInIds);
    EXPECT_EQ(readFile(file()), goldenFile("materials.xml"));
    EXPECT_EQ(readFile(file() + ".bak"), text);
}

TEST_F(MaterialCatalogue, UnloadableFilesAreReplacedAndKeptAside)
{
    struct Case
    {
        const char* what;
        QByteArray text;
    };
    // The first three hold a complete material element, so one readable entry does not rescue a
    // file with a wrong root or a bad end tag. XML names are case-sensitive, which makes materials
    // a different root from Materials.
    const Case cases[] = {
        {"other root", header + "<Catalogue>" + materialElement(7, "Ni") + "</Catalogue>\n"},
        {"root differs in case",
         header + "<materials>" + materialElement(7, "Ni") + "</materials>\n"},
        {"malformed", header + "<Materials>" + materialElement(7, "Ni") + "</Material>\n"},
        {"empty file", ""},
        {"not XML", "Si, 2329, 1.88e11\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A home per case keeps the backup name at .bak; in a shared folder the second case would
        // get .bak1.
        TempHome own;
        own.place("materials.xml", c.text);
        MaterialFactory fresh(own.path());
        fresh.loadAtStartup();
        EXPECT_EQ(idsOf(fresh.getMaterials()), builtInIds);
        EXPECT_EQ(readFile(own.inFolder("materials.xml")), goldenFile("materials.xml"));
        // Even the empty file must leave a backup: readFile returns a "missing" text when it
        // cannot open a file, so an absent backup does not pass for an empty one.
        EXPECT_EQ(readFile(own.inFolder("materials.xml.bak")), c.text);
    }
}

TEST_F(MaterialCatalogue, BackupNeverOverwritesAnOlderOne)
{
    home.place("materials.xml.bak", "first");
    home.place("materials.xml.bak1", "second");
    // The suffixes run .bak, .bak1, .bak2, and the first free one is taken. The text "third" is
    // not XML, which is what makes start-up set the file aside.
    home.place("materials.xml", "third");
    catalogue.loadAtStartup();
    EXPECT_EQ(readFile(file() + ".bak"), "first");
    EXPECT_EQ(readFile(file() + ".bak1"), "second");
    EXPECT_EQ(readFile(file() + ".bak2"), "third");
    EXPECT_EQ(readFile(file()), goldenFile("materials.xml"));

    home.place("materials.xml", "fourth");
    MaterialFactory again(home.path());
    again.loadAtStartup();
    EXPECT_EQ(readFile(file() + ".bak3"), "fourth");
    EXPECT_EQ(readFile(file() + ".bak2"), "third");
}

TEST_F(MaterialCatalogue, WithoutFolderReadsTheHomeFolderItself)
{
    const QByteArray text = header + "<Materials>" + materialElement(8, "Pt") + "</Materials>";
    TempHome::writeFile(home.path() + "/materials.xml", text);
    catalogue.loadAtStartup();
    EXPECT_EQ(idsOf(catalogue.getMaterials()), std::vector<int>{8});
    // Reading from the home folder itself writes nothing, so the folder is not made until a save.
    EXPECT_FALSE(QFileInfo::exists(home.folder()));

    // Saving always goes into the folder, which it creates.
    catalogue.saveMaterials();
    EXPECT_EQ(readFile(home.path() + "/materials.xml"), text);
    MaterialFactory reread(home.path());
    ASSERT_TRUE(reread.loadMaterials());
    EXPECT_EQ(reread.getMaterial(8).getName(), "Pt");
    EXPECT_TRUE(QFileInfo::exists(file()));
}

TEST_F(MaterialCatalogue, SaveReplacesTheWholeFile)
{
    // A longer file than the new contents: nothing of it may remain.
    home.place("materials.xml", QByteArray(20000, ' ') + "<Materials/>");
    // The null colour becomes grey: 0.5 * 255 = 127.5 truncates to 127, which is 7F in the
    // expected text, behind the alpha FF.
    catalogue.addMaterial(Material(1, "Si", 2329, 1.88e11f, 0.28f, nullptr));
    catalogue.saveMaterials();
    EXPECT_EQ(readFile(file()), header + "<Materials>\n    " +
                                    "<Material version=\"1\" name=\"Si\" material-id=\"1\" "
                                    "density=\"2329\" poisson-ratio=\"0.28\" "
                                    "young-modulus=\"1.88e+11\" color=\"#FF7F7F7F\"/>\n" +
                                    "</Materials>\n");
    // Unlike start-up with an unloadable file, a plain save makes no backup of what it replaces.
    EXPECT_EQ(QDir(home.folder()).entryList(QDir::Files), QStringList{"materials.xml"});
}

// A pipe in the catalogue's place is never replaced nor written into.
TEST_F(MaterialCatalogue, SaveLeavesAPipeInTheFilesPlaceAlone)
{
    catalogue.addMaterial(Material(1, "Si", 2329, 1.88e11f, 0.28f, nullptr));
    // No save has run yet, so the folder has to be made here before the pipe can take the file's
    // path.
    ASSERT_TRUE(QDir().mkpath(home.folder()));
    QFile::remove(file());
    TestSupport::Pipe pipe(file());
    ASSERT_TRUE(pipe.ready());
    catalogue.saveMaterials();
    EXPECT_TRUE(pipe.untouched());
    // On Unix, QDir::Files without QDir::System leaves out pipes, so an empty list means that no
    // regular file, such as a temporary or a backup, was left beside it.
    EXPECT_EQ(QDir(home.folder()).entryList(QDir::Files), QStringList());
}
