/*
 * Feeds XML text, put together from small string pieces, to a DocumentReader and checks what
 * reaches the document and what the reader reports. One fixture ties a factory, a reader and a
 * document together: read() empties the document and parses a string, volumes() hands back the
 * objects. The tests tell three outcomes apart: odd input that is read silently with defaults, an
 * object left out with a warning while the read succeeds, and a file that fails as a whole. Limits
 * set on the archiver in the factory, or on the reader, hold for the reads after them. The
 * loadFromFile tests use real files in the working directory and check the document's file name
 * too.
 */
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/voxel.h"
#include "Model/Persistence/archiverfactory.h"
#include "Model/Persistence/documentreader.h"
#include "Model/Persistence/totalvolumearchiver.h"
#include "Model/document.h"
#include "support/testvolumes.h"

#include <QFile>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using Model::Automaton::TotalVolume;
using Model::Persistence::ArchiverFactory;
using Model::Persistence::DocumentReader;
using Model::Persistence::TotalVolumeArchiver;
using TestSupport::materialIds;

namespace {

const char* const header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Document><Header "
                           "version=\"1\"/>";

// Joins its arguments as they are, without escaping, so attributes and content must already be XML
// text. That also lets a test pass in deliberately odd values.
std::string object(const std::string& attributes, const std::string& content)
{
    return "<Object " + attributes + ">" + content + "</Object>";
}

// A valid volume of two cells with ids 4 and 5 at x = 7. These values differ from those of the
// rejected objects, so a test can tell that it was this object that got loaded.
const std::string goodObject = object("object-type=\"1\" size-x=\"1\" size-y=\"1\" size-z=\"2\"",
                                      "<State>4 5 </State><Position pos-x=\"7\" pos-y=\"0\" "
                                      "pos-z=\"0\"/>");

// A new fixture is made for each test, so limits and handlers set in one test do not reach the
// next. Within a test the same reader serves several reads, which also shows that errors and
// warnings do not carry over.
class DocumentReaderTest : public testing::Test
{
protected:
    // The reader is given the factory while it is still empty. The archivers are registered in the
    // body, before the first read needs them.
    DocumentReaderTest() : reader(factory) { factory.registerDefaultArchivers(); }

    // Clears the document first, so what it holds afterwards comes from this read alone. The
    // conversion goes by the string's length, so texts with zero bytes arrive complete.
    bool read(const std::string& xml)
    {
        document.clear();
        QXmlStreamReader stream(QByteArray::fromStdString(xml));
        return reader.readDocument(&stream, document);
    }

    // Keeps the document's order. An object that is not a volume becomes a null pointer instead of
    // being dropped, so the size still counts every object and a test can notice the wrong type.
    std::vector<boost::shared_ptr<TotalVolume>> volumes()
    {
        std::vector<boost::shared_ptr<TotalVolume>> result;
        for (const auto& object : document.getObjects())
            result.push_back(boost::dynamic_pointer_cast<TotalVolume>(object));
        return result;
    }

    // Must stay declared before the reader: members are built in this order, and the reader's
    // constructor takes the factory.
    ArchiverFactory factory;
    DocumentReader reader;
    Model::Document document;
};

} // namespace

// Input that is incomplete or odd but still usable must load with defaults and without a warning:
// a missing cell size becomes 1, a missing or unreadable coordinate 0, a missing or unreadable id
// 0.
TEST_F(DocumentReaderTest, ReadsLeniently)
{
    // Two rows show exact borders. 4294967296 is 2^32, one more than 32 bits hold, and reads as 0,
    // while 4294967295 is kept. In the last row the State inside Note must be passed over, so the
    // id is 6 and not 5.
    const struct
    {
        const char* name;
        std::string attributes;
        std::string content;
        // In the order x, y, z, like the two arrays below.
        unsigned size[3];
        float cellSize[3];
        double position[3];
        // One id for each cell of the declared size, however many the State lists: four cells with
        // "9 " give 9, 0, 0, 0, and two cells with "1 2 3 4 " give 1, 2.
        std::vector<unsigned> ids;
    } cases[] = {
        {"as written",
         "object-type=\"1\" size-x=\"2\" size-y=\"1\" size-z=\"2\" cellsize-x=\"1\" "
         "cellsize-y=\"1\" cellsize-z=\"1\"",
         "<State>1 1 0 0 </State><Position pos-x=\"0\" pos-y=\"0\" pos-z=\"0\"/>",
         {2, 1, 2},
         {1, 1, 1},
         {0, 0, 0},
         {1, 1, 0, 0}},
        {"runs of blanks, no trailing blank",
         "object-type=\"1\" size-x=\"2\" size-y=\"1\" size-z=\"2\"",
         "<State>   3  1    4 1</State>",
         {2, 1, 2},
         {1, 1, 1},
         {0, 0, 0},
         {3, 1, 4, 1}},
        {"too few ids leave the rest empty",
         "object-type=\"1\" size-x=\"2\" size-y=\"2\" size-z=\"1\"",
         "<State>9 </State>",
         {2, 2, 1},
         {1, 1, 1},
         {0, 0, 0},
         {9, 0, 0, 0}},
        {"too many ids are ignored",
         "object-type=\"1\" size-x=\"1\" size-y=\"1\" size-z=\"2\"",
         "<State>1 2 3 4 </State>",
         {1, 1, 2},
         {1, 1, 1},
         {0, 0, 0},
         {1, 2}},
        {"ids that are no number read as empty",
         "object-type=\"1\" size-x=\"1\" size-y=\"1\" size-z=\"4\"",
         "<State>x -1 4294967296 4294967295 </State>",
         {1, 1, 4},
         {1, 1, 1},
         {0, 0, 0},
         {0, 0, 0, 4294967295u}},
        {"attributes in any order, unknown ones and a missing cell size",
         "cellsize-z=\"0.25\" colour=\"red\" size-z=\"1\" cellsize-x=\"2\" size-y=\"3\" "
         "object-type=\"1\" size-x=\"1\"",
         "<Position pos-z=\"-1.5\" pos-x=\"10\"/><State>1 2 3</State>",
         {1, 3, 1},
         {2, 1, 0.25f},
         {10, 0, -1.5},
         {1, 2, 3}},
        {"no State, no Position",
         "object-type=\"1\" size-x=\"1\" size-y=\"1\" size-z=\"3\"",
         "",
         {1, 1, 3},
         {1, 1, 1},
         {0, 0, 0},
         {0, 0, 0}},
        {"unknown children and a position that is no number",
         "object-type=\"1\" size-x=\"1\" size-y=\"1\" size-z=\"1\"",
         "<Note><State>5 </State></Note><State>6 </State><Position pos-x=\"abc\" "
         "pos-y=\"inf\" pos-z=\"2\"/>",
         {1, 1, 1},
         {1, 1, 1},
         {0, 0, 2},
         {6}},
    };
    for (const auto& c : cases) {
        // Puts the row's name into the failure message, since the rows share the same checks.
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(read(header + object(c.attributes, c.content) + "</Document>"))
            << reader.getErrorMessage().toStdString();
        // Leniency is silent: filling in a default or dropping a surplus id is not reported.
        EXPECT_TRUE(reader.getWarnings().isEmpty());
        const auto loaded = volumes();
        ASSERT_EQ(loaded.size(), 1u);
        // Stops here if the object is not a volume, because the pointer is dereferenced next.
        ASSERT_TRUE(loaded[0]);
        TotalVolume& volume = *loaded[0];
        EXPECT_EQ(volume.getSizeX(), c.size[0]);
        EXPECT_EQ(volume.getSizeY(), c.size[1]);
        EXPECT_EQ(volume.getSizeZ(), c.size[2]);
        EXPECT_FLOAT_EQ(volume.getCellSizeX(), c.cellSize[0]);
        EXPECT_FLOAT_EQ(volume.getCellSizeY(), c.cellSize[1]);
        EXPECT_FLOAT_EQ(volume.getCellSizeZ(), c.cellSize[2]);
        EXPECT_DOUBLE_EQ(volume.getPosition().x, c.position[0]);
        EXPECT_DOUBLE_EQ(volume.getPosition().y, c.position[1]);
        EXPECT_DOUBLE_EQ(volume.getPosition().z, c.position[2]);
        // Compares the length as well as the values, so a surplus id that slipped in would fail
        // here.
        EXPECT_EQ(materialIds(volume), c.ids);
    }
}

// An object that cannot be loaded costs only itself: the read succeeds, one warning tells why, and
// the object after it is loaded.
TEST_F(DocumentReaderTest, SkipsObjectsItCannotServeAndGoesOn)
{
    // The size rows cover both a bad number and a bad product. 100000 x 100000 x 100000 is 10^15
    // cells, far over the default limit of 2^28, though each side is fine. The cube of 4294967295
    // does not even fit in 64 bits, so the check must not rely on a plain product. 1e39 is a valid
    // double but larger than the greatest float, about 3.4e38.
    const struct
    {
        const char* name;
        std::string attributes;
        // How the warning begins.
        const char* warning;
    } cases[] = {
        {"unknown object type", "object-type=\"2\" size-x=\"1\" size-y=\"1\" size-z=\"1\"",
         "WARNING: An object of type 2 was not loaded"},
        {"object type no number", "object-type=\"one\" size-x=\"1\" size-y=\"1\" size-z=\"1\"",
         "WARNING: An object without a valid \"object-type\""},
        {"no object type", "size-x=\"1\" size-y=\"1\" size-z=\"1\"",
         "WARNING: An object without a valid \"object-type\""},
        {"missing size", "object-type=\"1\" size-x=\"1\" size-y=\"1\"",
         "WARNING: A cell volume without its size"},
        // Sizes are named as the file declares them.
        {"zero size", "object-type=\"1\" size-x=\"0\" size-y=\"1\" size-z=\"1\"",
         "WARNING: A cell volume of size 0 x 1 x 1 was not loaded"},
        {"size no number", "object-type=\"1\" size-x=\"ten\" size-y=\"1\" size-z=\"1\"",
         "WARNING: A cell volume of size ten x 1 x 1 was not loaded"},
        {"negative size", "object-type=\"1\" size-x=\"-4\" size-y=\"1\" size-z=\"1\"",
         "WARNING: A cell volume of size -4 x 1 x 1 was not loaded"},
        {"size beyond 32 bits", "object-type=\"1\" size-x=\"4294967296\" size-y=\"1\" size-z=\"1\"",
         "WARNING: A cell volume of size 4294967296 x 1 x 1 was not loaded"},
        {"size beyond 64 bits",
         "object-type=\"1\" size-x=\"99999999999999999999999\" size-y=\"1\" size-z=\"1\"",
         "WARNING: A cell volume of size 99999999999999999999999 x 1 x 1 was not loaded"},
        {"cell count beyond the limit",
         "object-type=\"1\" size-x=\"100000\" size-y=\"100000\" size-z=\"100000\"",
         "WARNING: A cell volume of size 100000 x 100000 x 100000 was not loaded"},
        {"cell count wrapping 64 bits",
         "object-type=\"1\" size-x=\"4294967295\" size-y=\"4294967295\" size-z=\"4294967295\"",
         "WARNING: A cell volume of size 4294967295 x 4294967295 x 4294967295 was not loaded"},
        {"zero cell size",
         "object-type=\"1\" size-x=\"1\" size-y=\"1\" size-z=\"1\" cellsize-y=\"0\"",
         "WARNING: A cell volume of size 1 x 1 x 1 was not loaded: its cell size along y"},
        {"negative cell size",
         "object-type=\"1\" size-x=\"1\" size-y=\"1\" size-z=\"1\" cellsize-z=\"-1\"",
         "WARNING: A cell volume of size 1 x 1 x 1 was not loaded: its cell size along z"},
        {"cell size no number",
         "object-type=\"1\" size-x=\"1\" size-y=\"1\" size-z=\"1\" cellsize-x=\"wide\"",
         "WARNING: A cell volume of size 1 x 1 x 1 was not loaded: its cell size along x"},
        {"infinite cell size",
         "object-type=\"1\" size-x=\"1\" size-y=\"1\" size-z=\"1\" cellsize-x=\"inf\"",
         "WARNING: A cell volume of size 1 x 1 x 1 was not loaded: its cell size along x"},
        {"cell size not a number",
         "object-type=\"1\" size-x=\"1\" size-y=\"1\" size-z=\"1\" cellsize-x=\"nan\"",
         "WARNING: A cell volume of size 1 x 1 x 1 was not loaded: its cell size along x"},
        {"cell size beyond float",
         "object-type=\"1\" size-x=\"1\" size-y=\"1\" size-z=\"1\" cellsize-x=\"1e39\"",
         "WARNING: A cell volume of size 1 x 1 x 1 was not loaded: its cell size along x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rejected object carries a State, a nested Object and a Position. The reader has to
        // skip to the matching end tag: if it stopped at the nested element, the leftovers would
        // be taken for content of the document.
        const std::string bad =
            object(c.attributes, "<State>1 </State><Object object-type=\"1\"/><Position/>");
        ASSERT_TRUE(read(header + bad + goodObject + "</Document>"))
            << reader.getErrorMessage().toStdString();
        // Only the good object that follows is loaded, nothing nested in the bad one.
        const auto loaded = volumes();
        // Checked before the element is used; a count of 2 would mean that something of the bad
        // object was loaded.
        ASSERT_EQ(loaded.size(), 1u);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(materialIds(*loaded[0]), (std::vector<unsigned>{4, 5}));
        EXPECT_DOUBLE_EQ(loaded[0]->getPosition().x, 7.0);
        ASSERT_EQ(reader.getWarnings().size(), 1);
        // Only the beginning is compared. For the cell size rows it reaches as far as the axis,
        // which shows that the right attribute was blamed.
        EXPECT_TRUE(reader.getWarnings().front().startsWith(c.warning))
            << reader.getWarnings().front().toStdString();
        // Counts the rejected object once; the one nested in it is not counted separately.
        EXPECT_EQ(reader.getLeftOutObjectCount(), 1);
    }
}

// Tries the cell limit from both sides with the same volume of 2 x 2 x 2 = 8 cells: a limit of 7
// refuses it, a limit of 8 lets it in.
TEST_F(DocumentReaderTest, WarningNamesTheSizeAndTheLimit)
{
    // The factory hands out the same archiver that the reader uses, so a limit set here takes
    // effect in the next read. The cast is needed to reach the setters of the volume archiver.
    auto archiver = boost::dynamic_pointer_cast<Model::Persistence::TotalVolumeArchiver>(
        factory.getArchiver(1));
    ASSERT_TRUE(archiver);
    // The default limit is 2^28 cells.
    EXPECT_EQ(archiver->getMaxCellCount(), 268435456u);
    archiver->setMaxCellCount(7);
    const std::string twoCubed =
        object("object-type=\"1\" size-x=\"2\" size-y=\"2\" size-z=\"2\"", "");
    // Leaving out the file's only object still counts as a successful read, with an empty
    // document.
    ASSERT_TRUE(read(header + twoCubed + "</Document>"));
    EXPECT_TRUE(document.getObjects().empty());
    ASSERT_EQ(reader.getWarnings().size(), 1);
    EXPECT_EQ(reader.getWarnings().front().toStdString(),
              "WARNING: A cell volume of size 2 x 2 x 2 was not loaded: it has more than 7 "
              "cells.");

    // The limit is inclusive: exactly 8 cells are allowed.
    archiver->setMaxCellCount(8);
    ASSERT_TRUE(read(header + twoCubed + "</Document>"));
    EXPECT_EQ(document.getObjects().size(), 1u);
    // The warning of the read before must be gone, although the reader is the same.
    EXPECT_TRUE(reader.getWarnings().isEmpty());
}

// A 2.3 KB file may declare a volume of 16384 x 16384 x 1 cells: 2^28 cells
// of a cell record and a read id each, which is refused at once when the
// memory the reader may use is smaller, and loads when it is not.
TEST_F(DocumentReaderTest, VolumeBeyondTheMachinesMemoryIsRefusedBeforeAllocating)
{
    // As above, this is the archiver the reader works with, so the memory limits set below apply
    // to its reads.
    auto archiver = boost::dynamic_pointer_cast<Model::Persistence::TotalVolumeArchiver>(
        factory.getArchiver(1));
    ASSERT_TRUE(archiver);
    // By default the bound is the machine's memory, which any machine has.
    EXPECT_GT(archiver->getMemoryLimit(), 0u);
    // The 4 is the size of the id read for a cell, which is held besides the cell's own record
    // while loading.
    EXPECT_EQ(TotalVolumeArchiver::getBytesPerCell(), sizeof(Model::Automaton::Voxel) + 4);

    // 2^28 cells of 32 bytes (a 28-byte cell record and a 4-byte id) need
    // 8 GiB; a limit of 1 GiB refuses them.
    ASSERT_EQ(TotalVolumeArchiver::getBytesPerCell(), 32u);
    // Widened to 64 bits before the shift, so that larger limits can be written in the same way
    // without overflowing an int.
    archiver->setMemoryLimit(std::uint64_t(1) << 30);
    // 16384 x 16384 is exactly 2^28, which the default cell limit still allows. So it is the
    // memory check that refuses this volume, not the count.
    const std::string huge =
        object("object-type=\"1\" size-x=\"16384\" size-y=\"16384\" size-z=\"1\"",
               "<State>1 1 1 </State>");
    // The good object needs only 2 x 32 = 64 bytes, so it passes the same limit that refuses the
    // huge one.
    ASSERT_TRUE(read(header + huge + goodObject + "</Document>"));
    EXPECT_EQ(reader.getWarnings(),
              QStringList{"WARNING: A cell volume of size 16384 x 16384 x 1 was not loaded: it "
                          "needs 8.00 GiB of memory, more than the 1.00 GiB this machine has."});
    EXPECT_EQ(reader.getLeftOutObjectCount(), 1);
    ASSERT_EQ(volumes().size(), 1u);
    EXPECT_EQ(materialIds(*volumes()[0]), (std::vector<unsigned>{4, 5}));

    // 32 x 32 x 1 cells need exactly 32 KiB: that fits in 32 KiB, and one
    // byte less refuses them.
    const std::string small =
        object("object-type=\"1\" size-x=\"32\" size-y=\"32\" size-z=\"1\"", "");
    // 32 x 32 x 32 bytes = 32768, the same as the limit, so the comparison has to let equality
    // through.
    archiver->setMemoryLimit(32 * 1024);
    ASSERT_TRUE(read(header + small + "</Document>"));
    EXPECT_EQ(volumes().size(), 1u);
    EXPECT_TRUE(reader.getWarnings().isEmpty());
    archiver->setMemoryLimit(32 * 1024 - 1);
    ASSERT_TRUE(read(header + small + "</Document>"));
    EXPECT_TRUE(volumes().empty());
    EXPECT_EQ(reader.getWarnings().size(), 1);
}

// A file that is broken at any point gives nothing at all, not even the objects read before the
// fault.
TEST_F(DocumentReaderTest, FailsAsAWholeOnBadFiles)
{
    // The root stays open after one complete object. Rows built on it have an object already read
    // when the fault comes, and that object must not show up in the document.
    const std::string good = header + goodObject;
    const struct
    {
        const char* name;
        // The whole text of the file. The row with binary bytes passes its length, 18, because a
        // string made from the literal alone would end at the first zero byte.
        std::string xml;
    } cases[] = {
        {"empty", ""},
        {"not XML", "Fabrisca"},
        {"binary garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18)},
        {"wrong root", "<Documents><Header version=\"1\"/></Documents>"},
        {"no Header", "<Document><Material name=\"Si\" material-id=\"1\"/><Header/></Document>"},
        {"Header not first", "<Document><Object object-type=\"1\"/><Header/></Document>"},
        {"empty root", "<Document/>"},
        {"truncated after the header", header},
        {"truncated inside State", good + goodObject.substr(0, 80)},
        {"truncated inside a tag", good + "<Obj"},
        {"end tag mismatch", good + "<Object object-type=\"1\"></Objekt></Document>"},
        {"broken XML after objects", good + "<Object size-x=\"1\" size-x=\"2\"/></Document>"},
        {"garbage after objects", good + "\x01\x02\xff</Document>"},
        {"second root", good + "</Document><Document/>"},
        {"child inside State", good + "<Object object-type=\"1\" size-x=\"1\" size-y=\"1\" "
                                      "size-z=\"1\"><State>1 <b>2</State></b></Object>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(read(c.xml));
        // read() emptied the document beforehand, so this shows that the failed read put nothing
        // in.
        EXPECT_TRUE(document.getObjects().empty());
        EXPECT_FALSE(reader.getErrorMessage().isEmpty());
    }

    // A broken file names the place of the fault.
    EXPECT_FALSE(read(good + "<Object"));
    EXPECT_TRUE(reader.getErrorMessage().contains("line 1"))
        << reader.getErrorMessage().toStdString();
    // A file that is well-formed XML but no document says so.
    EXPECT_FALSE(read("<Documents/>"));
    EXPECT_TRUE(reader.getErrorMessage().contains("not a Fabrisca document"));
}

// A material handler fills a map from ids in the file to ids in the catalogue, and the State ids
// of later objects are translated through it. The map belongs to one read.
TEST_F(DocumentReaderTest, AppliesTheMaterialMapOfTheCurrentReadOnly)
{
    // Maps file id 5 to catalogue id 2005, as a resolver that found a
    // conflict would; file id 4 maps to itself.
    int handled = 0;
    // The reader keeps the handler for the later reads of this test as well. It captures the
    // counter by reference, so it may only be called while this test body runs.
    reader.setMaterialHandler(
        [&handled](QXmlStreamReader* stream, std::map<int, int>& map, QStringList& warnings) {
            ++handled;
            // A missing attribute yields an empty value and toInt() then gives 0, so 0 stands for
            // a material without a usable id.
            const int id = stream->attributes().value("material-id").toInt();
            if (id == 0)
                warnings.append("WARNING: There was an error loading a material.");
            else
                map[id] = id == 5 ? 2005 : id;
        });
    // The third material has no id: the handler is called for it too, but adds a warning instead
    // of a map entry.
    const std::string materials =
        "<Material version=\"1\" name=\"A\" material-id=\"4\"/><Material version=\"1\" "
        "name=\"B\" material-id=\"5\"/><Material name=\"broken\"/>";
    ASSERT_TRUE(read(header + materials + goodObject + "</Document>"));
    EXPECT_EQ(handled, 3);
    // What the handler appends turns up among the reader's own warnings, and a bad material does
    // not make the read fail.
    EXPECT_EQ(reader.getWarnings(), QStringList{"WARNING: There was an error loading a material."});
    ASSERT_EQ(volumes().size(), 1u);
    EXPECT_EQ(materialIds(*volumes()[0]), (std::vector<unsigned>{4, 2005}));

    // A material takes effect for the objects after it only.
    ASSERT_TRUE(read(header + goodObject + materials + goodObject + "</Document>"));
    ASSERT_EQ(volumes().size(), 2u);
    // Read before the materials, so id 5 had no map entry yet and stays 5.
    EXPECT_EQ(materialIds(*volumes()[0]), (std::vector<unsigned>{4, 5}));
    EXPECT_EQ(materialIds(*volumes()[1]), (std::vector<unsigned>{4, 2005}));

    // The next read starts with an empty map.
    ASSERT_TRUE(read(header + goodObject + "</Document>"));
    // This file has no materials, so an entry left from the read before would show here and turn
    // id 5 into 2005 below.
    EXPECT_TRUE(reader.getMaterialIdMap().empty());
    EXPECT_TRUE(reader.getWarnings().isEmpty());
    EXPECT_EQ(materialIds(*volumes()[0]), (std::vector<unsigned>{4, 5}));
}

// A document takes the name of a file only if all of the file was loaded. Otherwise a later save
// under that name would overwrite the file without the objects left out.
TEST_F(DocumentReaderTest, LoadingSetsTheFileNameOnlyOnSuccess)
{
    const struct
    {
        const char* name;
        const char* file;
        std::string content;
        // The result of loadFromFile. It is true for the row with an object left out, though that
        // row does not set the name.
        bool ok;
        // A file read without some of its objects is no file of the document.
        bool named;
        // How many objects the document holds after the load.
        unsigned objects;
    } cases[] = {
        {"good", "good.fbr", header + goodObject + "</Document>", true, true, 1},
        {"truncated", "truncated.fbr", header + goodObject.substr(0, 60), false, false, 0},
        {"one object left out", "part.fbr",
         header + goodObject +
             object("object-type=\"1\" size-x=\"1\" size-y=\"1\" size-z=\"1\" cellsize-x=\"0\"",
                    "") +
             "</Document>",
         true, false, 1},
        {"missing", "missing.fbr", "", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty content means that no file is written at all, which makes the "missing" row.
        if (c.content.size()) {
            // Closed at the end of this block, so the content is on disk before the reader opens
            // the file.
            QFile file(c.file);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content.data(), static_cast<qint64>(c.content.size()));
        }
        Model::Document target;
        // A name set beforehand shows whether a load without full success leaves it alone.
        target.setFileName("before.fbr");
        EXPECT_EQ(reader.loadFromFile(c.file, target), c.ok);
        EXPECT_EQ(target.getFileName(), c.named ? QString(c.file) : QString("before.fbr"));
        EXPECT_EQ(target.getObjects().size(), c.objects);
        // The row after the truncated file succeeds with the same reader, so its old error message
        // must have been cleared.
        EXPECT_EQ(reader.getErrorMessage().isEmpty(), c.ok);
    }
    // The reader still holds the message of the last row, the missing file, and that message names
    // the file.
    EXPECT_TRUE(reader.getErrorMessage().contains("missing.fbr"));
}

namespace {

// A file of count volumes of side x side x 1 cells, each with a 24-id
// "State", as a small document grows when its object is copied.
std::string manyVolumes(int count, int side)
{
    std::string objects;
    // The sides set the memory a volume needs, whatever its State lists: 64 x 64 cells count as
    // 4096 though only 24 ids are written.
    const std::string sides = std::to_string(side);
    for (int i = 0; i < count; ++i)
        objects += object("object-type=\"1\" size-x=\"" + sides + "\" size-y=\"" + sides +
                              "\" size-z=\"1\"",
                          "<State>1 1 1 1 1 1 1 1 1 1 1 1 2 2 2 2 2 2 2 2 2 2 2 2 </State>"
                          "<Position pos-x=\"0\" pos-y=\"0\" pos-z=\"0\"/>");
    return header + objects + "</Document>";
}

} // namespace

// Each object fits on its own; what counts is what all of them need
// together (32 bytes a cell while loading), checked before any is built.
TEST_F(DocumentReaderTest, AFileWhoseObjectsTogetherNeedMoreThanTheMemoryIsRefusedWhole)
{
    // In the first row a single volume needs 64 x 64 x 32 bytes = 128 KiB, far below the limit;
    // only the sum of the thousand is too much.
    const struct
    {
        const char* name;
        int count;
        int side;
        // In bytes; 0 switches the check off.
        std::uint64_t limit;
        bool loads;
        // The end of the expected message, after the file name. One byte under 96 KiB is still
        // printed as 96.00, so the two amounts look equal.
        const char* message;
    } cases[] = {
        // 1000 x 64 x 64 cells x 32 bytes = 131,072,000 bytes = 125 MiB.
        {"1000 volumes, 100 MiB", 1000, 64, std::uint64_t(100) << 20, false,
         "need 125.00 MiB of memory, more than the 100.00 MiB this machine can give now."},
        // 3 x 32 x 32 x 32 bytes = 96 KiB: exactly that fits, a byte less not.
        {"3 volumes, exactly enough", 3, 32, 96 * 1024, true, ""},
        {"3 volumes, a byte short", 3, 32, 96 * 1024 - 1, false,
         "need 96.00 KiB of memory, more than the 96.00 KiB this machine can give now."},
        {"no bound", 3, 32, 0, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("many.fbr");
        {
            // The inner block closes the file before it is loaded. Truncate matters because the
            // rows write to the same path, one after the other.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const std::string content = manyVolumes(c.count, c.side);
            file.write(content.data(), qint64(content.size()));
        }
        Model::Document target;
        // An object already in the document, to show that a refused file leaves it in place. The
        // shared pointer takes over the released volume.
        const boost::shared_ptr<TotalVolume> earlier(
            TestSupport::makeVolume(1, 1, 1, [](unsigned, unsigned, unsigned) {
                return 1u;
            }).release());
        target.addObject(earlier);
        target.setFileName("before.fbr");
        // Set on the reader, for all objects of the file together, unlike the archiver's limit,
        // which looks at one volume.
        reader.setMemoryLimit(c.limit);
        EXPECT_EQ(reader.loadFromFile(path, target), c.loads);
        // Refusing the whole file is an error, not a warning, and no object counts as left out.
        EXPECT_TRUE(reader.getWarnings().isEmpty());
        EXPECT_EQ(reader.getLeftOutObjectCount(), 0);
        if (c.loads) {
            // Loading adds to what the document holds, hence one more than the file has.
            EXPECT_EQ(target.getObjects().size(), std::size_t(c.count) + 1);
            EXPECT_TRUE(reader.getErrorMessage().isEmpty());
        } else {
            // Nothing of the file reaches the document.
            EXPECT_EQ(target.getObjects().size(), 1u);
            // The same object as before, not an equal copy.
            EXPECT_EQ(target.getObjects().front(), earlier);
            EXPECT_EQ(target.getFileName(), "before.fbr");
            EXPECT_EQ(reader.getErrorMessage().toStdString(),
                      "many.fbr was not loaded: its objects " + std::string(c.message));
        }
    }
}
