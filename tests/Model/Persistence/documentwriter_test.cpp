/*
 * Saves documents with a DocumentWriter and checks the result in three ways: byte for byte against
 * stored files, by loading it again with a DocumentReader, and by making writes fail. The fixture
 * gives writer and reader the same factory, and the writer a small material catalogue in a
 * temporary folder. Numbers are stored to six significant digits, so a loaded volume is compared
 * with rounded values, while its ids must match exactly. A save that fails must leave both the
 * earlier file and the document's name as they were.
 */
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/materialfactory.h"
#include "Model/ModelExtraction/envelopebuilder.h"
#include "Model/ModelExtraction/extractedmodel.h"
#include "Model/Persistence/archiverfactory.h"
#include "Model/Persistence/documentreader.h"
#include "Model/Persistence/documentwriter.h"
#include "Model/document.h"
#include "support/testfiles.h"
#include "support/testvolumes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <csignal>
#include <random>
#include <sys/resource.h>
#include <vector>

using Model::Automaton::TotalVolume;
using Model::Persistence::ArchiverFactory;
using Model::Persistence::DocumentReader;
using Model::Persistence::DocumentWriter;
using TestSupport::materialIds;
using TestSupport::readFile;

namespace {

// Does what saving and loading do to a number: six significant digits as text, then back to a
// float. 250.123456 becomes "250.123" and 0.333333343 becomes "0.333333".
float rounded(double value)
{
    return QString::number(value, 'g', 6).toFloat();
}

// Accepts a few bytes, then fails every write, as a full disk would.
class FailingDevice : public QIODevice
{
public:
    explicit FailingDevice(qint64 capacity) : capacity(capacity) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Takes a write whole or not at all. Returning -1 is how a QIODevice reports an error, which
    // the stream writer on top has to notice.
    qint64 writeData(const char*, qint64 length) override
    {
        if (length > capacity)
            return -1;
        capacity -= length;
        return length;
    }

private:
    // The bytes that may still be written.
    qint64 capacity;
};

class DocumentWriterTest : public testing::Test
{
protected:
    // The members are built in the order of their declaration, so the folder exists when the
    // catalogue gets its path, and factory and catalogue exist when the writer gets them.
    DocumentWriterTest() : catalogue(home.path()), writer(factory, catalogue), reader(factory)
    {
        factory.registerDefaultArchivers();
        const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
        const float blue[4] = {0.5f, 0.5f, 1.0f, 1.0f};
        catalogue.addMaterial(
            Model::Materials::Material(3, "Thermal Si02", 2200, 7e10f, 0.17f, blue));
        catalogue.addMaterial(Model::Materials::Material(1, "Si", 2329, 1.88e11f, 0.28f, grey));
    }

    // Expects x * y * z ids, one for each cell. The volume is shared between the document and the
    // caller, so a test can go on using it after the save.
    boost::shared_ptr<TotalVolume> addVolume(unsigned x, unsigned y, unsigned z, float cx, float cy,
                                             float cz, Util::Vector3D position,
                                             std::vector<unsigned> ids)
    {
        boost::shared_ptr<TotalVolume> volume(new TotalVolume(x, y, z, cx, cy, cz, position, ids));
        document.addObject(volume);
        return volume;
    }

    // Declared first and so destroyed last: the folder is removed only after the catalogue that
    // was given its path.
    QTemporaryDir home;
    Model::Materials::MaterialFactory catalogue;
    ArchiverFactory factory;
    DocumentWriter writer;
    DocumentReader reader;
    Model::Document document;
};

} // namespace

TEST_F(DocumentWriterTest, WritesTheExactText)
{
    // The first volume has whole numbers throughout; the second has fractions, a negative and a
    // large coordinate, and 1.23456789, which has more digits than are stored.
    addVolume(2, 1, 2, 1, 1, 1, Util::Vector3D(0, 0, 0), {1, 1, 0, 0});
    addVolume(1, 2, 1, 0.1f, 0.5f, 2.5f, Util::Vector3D(1.23456789, -2, 1e7), {3, 16});
    ASSERT_TRUE(writer.saveToFile("small.fbr", document)) << writer.getErrorMessage().toStdString();
    // A successful save gives the document the name of the file.
    EXPECT_EQ(document.getFileName(), "small.fbr");

    const QByteArray golden = readFile(QStringLiteral(FABRISCA_TEST_DATA "/document/small.fbr"));
    // Without this check, an empty expected text would match an empty output.
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(readFile("small.fbr").toStdString(), golden.toStdString());
}

// A State longer than the pieces the writer builds it in: 20 x 20 x 50 cells
// whose ids have one to ten digits. The file was saved by the writer that
// built the whole State as one text.
TEST_F(DocumentWriterTest, WritesALongStateExactlyAsOneText)
{
    std::vector<unsigned> ids(20 * 20 * 50);
    // Every 97th id has ten digits, such as 4000000000 for i = 0 and 3999999903 for i = 97; the
    // others run from 0 to 12. The changing lengths make the ids fall differently on the borders
    // between pieces.
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] =
            i % 97 == 0 ? 4000000000u - static_cast<unsigned>(i) : static_cast<unsigned>(i % 13);
    addVolume(20, 20, 50, 1, 1, 1, Util::Vector3D(0, 0, 0), ids);
    // A second volume after the long State shows that the text goes on correctly once the last
    // piece is written.
    addVolume(1, 2, 1, 0.1f, 0.5f, 2.5f, Util::Vector3D(1.23456789, -2, 1e7), {3, 16});
    ASSERT_TRUE(writer.saveToFile("long.fbr", document)) << writer.getErrorMessage().toStdString();

    const QByteArray golden = readFile(QStringLiteral(FABRISCA_TEST_DATA "/document/long.fbr"));
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(readFile("long.fbr").toStdString(), golden.toStdString());
}

TEST_F(DocumentWriterTest, WritesEveryCatalogueMaterialAndNoObjectForAnEmptyDocument)
{
    catalogue.loadDefaultMaterials();
    QBuffer buffer;
    // The buffer must be open before the stream writer sends anything to it.
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter stream(&buffer);
    ASSERT_TRUE(writer.writeDocument(&stream, document));
    const QByteArray text = buffer.data();
    // With the space, only elements of exactly this name that have attributes are counted.
    EXPECT_EQ(text.count("<Material "), 15);
    EXPECT_EQ(text.count("<Object"), 0);
    // One line: the stream ends the document with its only line break.
    EXPECT_EQ(text.count('\n'), 1);
    EXPECT_TRUE(text.endsWith("</Document>\n"));
    // Ascending id: silicon first, poly-silicon last.
    EXPECT_LT(text.indexOf("material-id=\"1\""), text.indexOf("material-id=\"3\""));
    EXPECT_LT(text.indexOf("material-id=\"15\""), text.indexOf("material-id=\"16\""));

    Model::Document empty;
    EXPECT_TRUE(writer.saveToFile("empty.fbr", empty));
    Model::Document loaded;
    // A file without objects is a valid document, not an error.
    ASSERT_TRUE(reader.loadFromFile("empty.fbr", loaded));
    EXPECT_TRUE(loaded.getObjects().empty());
    EXPECT_EQ(loaded.getFileName(), "empty.fbr");
}

// While a model extraction runs its extracted models are document objects:
// saving writes the volumes only, and the file reads back to them.
TEST_F(DocumentWriterTest, ExtractedModelsAreNotWrittenAndTheVolumesSurvive)
{
    const boost::shared_ptr<TotalVolume> volume =
        addVolume(3, 2, 2, 1, 1, 1, Util::Vector3D(1, 2, 3), {1, 1, 3, 3, 1, 0, 0, 1, 3, 3, 3, 1});
    // Hiding is a matter of display; the last check of this test shows that it is not stored.
    volume->getPainter()->setHidden(true);
    document.addObject(Model::ModelExtraction::EnvelopeBuilder(volume.get()).build());
    // Both objects are in the document before the save, so a single Object element in the file
    // means that one was passed over.
    ASSERT_EQ(document.getObjects().size(), 2u);

    ASSERT_TRUE(writer.saveToFile("extracting.fbr", document))
        << writer.getErrorMessage().toStdString();
    const QByteArray text = readFile("extracting.fbr");
    EXPECT_EQ(text.count("<Object"), 1);
    EXPECT_TRUE(text.contains("object-type=\"1\""));
    EXPECT_FALSE(text.contains("object-type=\"2\""));

    Model::Document loaded;
    ASSERT_TRUE(reader.loadFromFile("extracting.fbr", loaded));
    const std::list<boost::shared_ptr<Model::Object>> objects = loaded.getObjects();
    ASSERT_EQ(objects.size(), 1u);
    const auto back = boost::dynamic_pointer_cast<TotalVolume>(objects.front());
    // Guards the uses below, as a failed cast gives null.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getSizeX(), 3u);
    EXPECT_EQ(back->getSizeY(), 2u);
    EXPECT_EQ(back->getSizeZ(), 2u);
    EXPECT_EQ(back->getPosition()[2], 3);
    EXPECT_EQ(materialIds(*back), materialIds(*volume));
    EXPECT_FALSE(back->getPainter()->isHidden());
}

// Saves two volumes, loads them, compares them pair by pair and saves the loaded ones again.
TEST_F(DocumentWriterTest, TwoVolumesReadBackEqual)
{
    // The fixed seed gives the same ids in every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<unsigned> first(5 * 4 * 3);
    for (unsigned& id : first)
        id = random() % 20;
    // About half of the cells are 0; the others get ids from 2000 to 32766.
    std::vector<unsigned> second(7 * 1 * 9);
    for (unsigned& id : second)
        id = random() % 2 ? 2000 + random() % 30767 : 0;
    addVolume(5, 4, 3, 1, 1, 1, Util::Vector3D(0, 0, 0), first);
    addVolume(7, 1, 9, 0.1f, 0.333333343f, 12.5f, Util::Vector3D(-3.5, 1.0 / 3.0, 250.123456),
              second);
    ASSERT_TRUE(writer.saveToFile("two.fbr", document));

    Model::Document loaded;
    ASSERT_TRUE(reader.loadFromFile("two.fbr", loaded)) << reader.getErrorMessage().toStdString();
    EXPECT_TRUE(reader.getWarnings().isEmpty());
    const auto originals = document.getObjects();
    const auto copies = loaded.getObjects();
    ASSERT_EQ(copies.size(), 2u);
    // Walks both lists in step, which relies on the file keeping the order of the objects.
    auto original = originals.begin();
    for (auto copy = copies.begin(); copy != copies.end(); ++copy, ++original) {
        auto a = boost::dynamic_pointer_cast<TotalVolume>(*original);
        auto b = boost::dynamic_pointer_cast<TotalVolume>(*copy);
        ASSERT_TRUE(b);
        SCOPED_TRACE(a->getSizeX());
        // A loaded object gets an id of its own instead of the saved one.
        EXPECT_NE(a->getId(), b->getId());
        EXPECT_EQ(b->getSizeX(), a->getSizeX());
        EXPECT_EQ(b->getSizeY(), a->getSizeY());
        EXPECT_EQ(b->getSizeZ(), a->getSizeZ());
        // Cell sizes and positions are stored to six significant digits.
        EXPECT_EQ(b->getCellSizeX(), rounded(a->getCellSizeX()));
        EXPECT_EQ(b->getCellSizeY(), rounded(a->getCellSizeY()));
        EXPECT_EQ(b->getCellSizeZ(), rounded(a->getCellSizeZ()));
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(b->getPosition()[axis], rounded(a->getPosition()[axis])) << axis;
        EXPECT_EQ(materialIds(*b), materialIds(*a));
    }
    // Saving what was read writes the same file again.
    ASSERT_TRUE(writer.saveToFile("again.fbr", loaded));
    // Rounding happens once: a number already cut to six digits is written as the same text again.
    EXPECT_EQ(readFile("again.fbr"), readFile("two.fbr"));
}

// Covers three kinds of failure: a path that cannot be opened, a device that stops taking data,
// and a disk write that hits a size limit.
TEST_F(DocumentWriterTest, AFailedSaveReportsWhyAndKeepsTheEarlierFile)
{
    addVolume(2, 2, 2, 1, 1, 1, Util::Vector3D(), std::vector<unsigned>(8, 1));
    document.setFileName("before.fbr");

    // The folder does not exist, so the file cannot be created; the message must name the path.
    EXPECT_FALSE(writer.saveToFile("no/such/folder/x.fbr", document));
    EXPECT_TRUE(writer.getErrorMessage().contains("no/such/folder/x.fbr"));
    EXPECT_EQ(document.getFileName(), "before.fbr");

    // A stream that stops taking data half-way is a failed write.
    FailingDevice device(200);
    QXmlStreamWriter stream(&device);
    EXPECT_FALSE(writer.writeDocument(&stream, document));

    // A write that fails on disk leaves the file that was there untouched:
    // the small document fails as the buffer is flushed, the large one (one
    // long "State") in a direct write that only partly reaches the file.
    addVolume(100, 100, 10, 1, 1, 1, Util::Vector3D(), std::vector<unsigned>(100000, 3));
    // Shares the first volume of the large document, so both fail under the same limit but at
    // different stages of writing.
    Model::Document small;
    small.addObject(document.getObjects().front());
    small.setFileName("before.fbr");
    for (Model::Document* target : {&small, &document}) {
        SCOPED_TRACE(target == &small ? "small" : "large");
        QTemporaryDir folder;
        const QString path = folder.filePath("good.fbr");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("earlier contents");
        }
        struct rlimit previous;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
        struct rlimit limited = previous;
        // Files may grow to 64 bytes, less than either document needs. Only the soft limit is
        // lowered, so that the process can raise it again afterwards.
        limited.rlim_cur = 64;
        // By default SIGXFSZ ends the process. When it is ignored, the write fails with EFBIG
        // instead, so this has to come before the limit.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const bool saved = writer.saveToFile(path, *target);
        // Limit and signal handling apply to the whole process, so both are put back before any
        // check can leave the test or write a report.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_FALSE(saved);
        // The system's reason for the write past the limit, not none.
        EXPECT_EQ(writer.getErrorMessage().toStdString(),
                  ("Cannot write " + path + ": " + QString::fromLocal8Bit(std::strerror(EFBIG)))
                      .toStdString());
        EXPECT_EQ(target->getFileName(), "before.fbr");
        EXPECT_EQ(readFile(path), QByteArray("earlier contents"));
        // Nothing else may remain in the folder, such as a half-written temporary file.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"good.fbr"});
    }
}
