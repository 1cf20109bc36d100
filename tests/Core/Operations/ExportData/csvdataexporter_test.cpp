#include "Core/Operations/ExportData/csvdataexporter.h"
#include "support/filenodes.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVariant>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <csignal>
#include <cstdint>
#include <string>
#include <sys/resource.h>
#include <vector>

using Core::Operations::CSVDataExporter;
using TestSupport::readFile;

namespace {

const QString typeP = QStringLiteral("Random Walk Particle Count Type P");
const QString typeN = QStringLiteral("Random Walk Particle Count Type N");

QVariant pointerTo(std::vector<std::uint32_t>& counters)
{
    return QVariant::fromValue(static_cast<void*>(counters.data()));
}

struct TableCase
{
    const char* name;
    std::uint64_t sx, sy, sz;
    // Seven counters per cell in cell order.
    std::vector<std::uint32_t> counters;
    const char* text;
};

// Totals: the seven counters summed as unsigned 32-bit numbers, written with
// one digit before the point and ten after.
//   1 + 2 + ... + 7 = 28                         -> 2.8000000000e+01
//   4000000000 + 294967295 + 5 = 4294967300
//     = 2^32 + 4, wraps to 4                     -> 4.0000000000e+00
//   4294967295 alone                             -> 4.2949672950e+09
//   12345                                        -> 1.2345000000e+04
const TableCase tables[] = {
    {"two cells",
     1,
     1,
     2,
     {0, 0, 0, 0, 0, 0, 0, 12345, 0, 0, 0, 0, 0, 0},
     "X: 0\n0.0000000000e+00 ; 1.2345000000e+04 ; \n\n\n"},
    {"two layers with the wrap",
     2,
     1,
     2,
     {1,           2,          3, 4, 5, 6, 7,            // (0, 0, 0)
      0,           0,          0, 0, 0, 0, 0,            // (0, 0, 1)
      4000000000u, 294967295u, 5, 0, 0, 0, 0,            // (1, 0, 0)
      0,           0,          0, 0, 0, 0, 4294967295u}, // (1, 0, 1)
     "X: 0\n2.8000000000e+01 ; 0.0000000000e+00 ; \n\n\n"
     "X: 1\n4.0000000000e+00 ; 4.2949672950e+09 ; \n\n\n"},
    // 1 x 2 x 3: two lines of three fields; totals 1, 10, 100 and 7, 70, 700
    // (the counters of the second row all 1, 10, 100).
    {"lines along y",
     1,
     2,
     3,
     {1, 0, 0, 0, 0, 0, 0, 0,  10, 0,  0,  0,  0,  0,  0,   0,   0,   0,   0,   0,   100,
      1, 1, 1, 1, 1, 1, 1, 10, 10, 10, 10, 10, 10, 10, 100, 100, 100, 100, 100, 100, 100},
     "X: 0\n1.0000000000e+00 ; 1.0000000000e+01 ; 1.0000000000e+02 ; \n"
     "7.0000000000e+00 ; 7.0000000000e+01 ; 7.0000000000e+02 ; \n\n\n"},
};

class CSVDataExporterTest : public ::testing::Test
{
protected:
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    QTemporaryDir folder;
};

TEST_F(CSVDataExporterTest, WritesTheTable)
{
    for (const TableCase& c : tables) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> counters = c.counters;
        ASSERT_EQ(counters.size(), c.sx * c.sy * c.sz * 7);
        QString file = path("table.csv");
        CSVDataExporter exporter(file);
        EXPECT_EQ(exporter.saveDataToFile(typeP, pointerTo(counters), c.sx, c.sy, c.sz), 0);
        EXPECT_EQ(readFile(file).toStdString(), c.text);

        // The same table through a stream of the caller's.
        QString text;
        QTextStream stream(&text);
        EXPECT_EQ(exporter.saveParticleData(stream, counters.data(), c.sx, c.sy, c.sz), 0);
        stream.flush();
        EXPECT_EQ(text.toStdString(), c.text);
    }
}

// Layer numbers are written as en-US integers: 999, then 1,000.
TEST_F(CSVDataExporterTest, LayerNumbersAreGroupedFromOneThousand)
{
    const std::uint64_t layers = 1001;
    std::vector<std::uint32_t> counters(layers * 7, 0);
    QString file = path("layers.csv");
    CSVDataExporter exporter(file);
    ASSERT_EQ(exporter.saveDataToFile(typeN, pointerTo(counters), layers, 1, 1), 0);
    const std::string text = readFile(file).toStdString();
    const std::string block = "\n0.0000000000e+00 ; \n\n\n";
    EXPECT_EQ(text.substr(0, 4 + block.size()), "X: 0" + block);
    EXPECT_NE(text.find("X: 999" + block + "X: 1,000" + block), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 8 - block.size()), "X: 1,000" + block);
    EXPECT_EQ(text.find("X: 1000"), std::string::npos);
}

// Whatever goes wrong, a file that was there keeps its contents and no file
// appears where there was none.
TEST_F(CSVDataExporterTest, FailuresLeaveTheFileAlone)
{
    std::vector<std::uint32_t> counters(2 * 7, 1);
    struct Case
    {
        const char* name;
        QString dataName;
        QVariant data;
    };
    const Case cases[] = {
        {"another property", QStringLiteral("Temperature"), pointerTo(counters)},
        {"no value", typeP, QVariant()},
        {"a value that is no array", typeN, QVariant(42)},
        {"a null array", typeP, QVariant::fromValue(static_cast<void*>(nullptr))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString existing = path("existing.csv");
        {
            QFile file(existing);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("earlier contents");
        }
        CSVDataExporter exporter(existing);
        EXPECT_EQ(exporter.saveDataToFile(c.dataName, c.data, 1, 1, 2), -1);
        EXPECT_FALSE(exporter.getErrorMessage().isEmpty());
        EXPECT_EQ(readFile(existing), QByteArray("earlier contents"));

        QString absent = path("absent.csv");
        CSVDataExporter second(absent);
        EXPECT_EQ(second.saveDataToFile(c.dataName, c.data, 1, 1, 2), -1);
        EXPECT_FALSE(QFile::exists(absent));
    }

    QString unreachable = path("no/such/folder/out.csv");
    CSVDataExporter exporter(unreachable);
    EXPECT_EQ(exporter.saveDataToFile(typeP, pointerTo(counters), 1, 1, 2), -1);
    EXPECT_TRUE(exporter.getErrorMessage().contains(unreachable));
}

// A write that fails on disk part-way (here a file size limit) reports
// failure and leaves the earlier file as it was, without stray files.
TEST_F(CSVDataExporterTest, AFailedWriteKeepsTheEarlierFile)
{
    std::vector<std::uint32_t> counters(64 * 64 * 64 * 7, 3);
    QString target = path("good.csv");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier contents");
    }
    struct rlimit previous;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    struct rlimit limited = previous;
    limited.rlim_cur = 4096;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    CSVDataExporter exporter(target);
    const int result = exporter.saveDataToFile(typeP, pointerTo(counters), 64, 64, 64);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(result, -1);
    // The system's reason for the write past the limit, not none.
    EXPECT_EQ(exporter.getErrorMessage(),
              "Cannot write " + target + ": " + QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(readFile(target), QByteArray("earlier contents"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"good.csv"});
}

// A pipe (or any node that is no regular file) at the path is refused
// before anything is opened, and stays as it was.
TEST_F(CSVDataExporterTest, APipeAtThePathIsRefusedAndLeftAlone)
{
    std::vector<std::uint32_t> counters(2 * 7, 1);
    QString target = path("pipe.csv");
    TestSupport::Pipe pipe(target);
    ASSERT_TRUE(pipe.ready());
    CSVDataExporter exporter(target);
    EXPECT_EQ(exporter.saveDataToFile(typeP, pointerTo(counters), 1, 1, 2), -1);
    EXPECT_EQ(exporter.getErrorMessage(), "Cannot write " + target + ": it is not a regular file");
    EXPECT_TRUE(pipe.untouched());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::System), QStringList{"pipe.csv"});
}

} // namespace
