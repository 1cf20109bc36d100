// Start-up with a catalogue file that cannot be read: the file is copied
// aside byte for byte, replaced by the built-in contents, and the console of
// the first window is left a line naming the file, the reason and the copy.

#include "Model/Materials/catalogue_test_support.h"
#include "Model/Materials/cataloguefile.h"
#include "Model/Materials/materialfactory.h"
#include "Model/Process/processfactory.h"

#include <gtest/gtest.h>

#include <QDir>

#include <functional>
#include <random>

using CatalogueTest::goldenFile;
using CatalogueTest::readFile;
using CatalogueTest::TempHome;
using Model::Materials::CatalogueFile;
using Model::Materials::MaterialFactory;
using Model::Process::ProcessFactory;

namespace {

QByteArray randomBytes()
{
    // A fixed seed, so that a failure can be repeated.
    std::mt19937 generator(13);
    QByteArray bytes;
    for (int i = 0; i < 512; ++i)
        bytes.append(static_cast<char>(generator() & 0xff));
    return bytes;
}

struct Catalogue
{
    const char* fileName;
    const char* catalogueName;
    // Runs start-up on a home folder; gives the number of entries after it.
    std::function<std::size_t(const QString& home)> startUp;
    std::size_t builtInCount;
    // A whole file of this catalogue, cut off for the truncated case.
    QByteArray truncated;
};

} // namespace

TEST(UnreadableCatalogues, AreKeptAsideAndReportedForTheConsole)
{
    const Catalogue catalogues[] = {
        {"materials.xml", "material catalogue",
         [](const QString& home) {
             MaterialFactory catalogue(home);
             catalogue.loadAtStartup();
             return catalogue.getMaterials().size();
         },
         15, goldenFile("materials.xml").left(300)},
        {"processes.xml", "process catalogue",
         [](const QString& home) {
             ProcessFactory catalogue(home);
             catalogue.loadAtStartup();
             return catalogue.getProcesses().size();
         },
         18, goldenFile("processes.xml").left(300)},
    };
    for (const Catalogue& catalogue : catalogues) {
        // The reasons are the XML reader's, with the place it stopped.
        const struct
        {
            const char* what;
            QByteArray text;
            QString reason; // empty: any
        } files[] = {
            {"random bytes", randomBytes(), QString()},
            {"empty", QByteArray(), "the file is empty"},
            {"plain text", "Si 2329 1.88e11\nAu 19300 7.9e10\n",
             "Start tag expected. (line 1, column 1)"},
            {"truncated", catalogue.truncated, QString()},
        };
        for (const auto& file : files) {
            SCOPED_TRACE(std::string(catalogue.fileName) + ", " + file.what);
            CatalogueFile::takeStartupMessages();
            TempHome home;
            home.place(catalogue.fileName, file.text);
            EXPECT_EQ(catalogue.startUp(home.path()), catalogue.builtInCount);

            const QString path = home.inFolder(catalogue.fileName);
            EXPECT_EQ(readFile(path + ".bak"), file.text);
            EXPECT_EQ(readFile(path), goldenFile(catalogue.fileName));

            const QStringList messages = CatalogueFile::takeStartupMessages();
            ASSERT_EQ(messages.size(), 1);
            const QString begin = QStringLiteral("WARNING: The %1 file %2 could not be read (")
                                      .arg(catalogue.catalogueName, path);
            const QString end = QStringLiteral("). It was copied to %1.bak and replaced by the "
                                               "built-in %2.")
                                    .arg(path, catalogue.catalogueName);
            EXPECT_TRUE(messages[0].startsWith(begin)) << messages[0].toStdString();
            EXPECT_TRUE(messages[0].endsWith(end)) << messages[0].toStdString();
            const QString reason =
                messages[0].mid(begin.size(), messages[0].size() - begin.size() - end.size());
            if (file.reason.isEmpty())
                EXPECT_TRUE(reason.contains("(line ")) << reason.toStdString();
            else
                EXPECT_EQ(reason, file.reason);
        }
    }
}

TEST(UnreadableCatalogues, AFileThatCannotBeCopiedIsLeftAsItIsAndSaysSo)
{
    // A folder in place of the file: it cannot be read, nor copied aside.
    CatalogueFile::takeStartupMessages();
    TempHome home;
    ASSERT_TRUE(QDir(home.path()).mkpath("Fabrisca/materials.xml"));
    MaterialFactory catalogue(home.path());
    catalogue.loadAtStartup();
    EXPECT_EQ(catalogue.getMaterials().size(), 15u);
    EXPECT_TRUE(QFileInfo(home.inFolder("materials.xml")).isDir());
    const QStringList messages = CatalogueFile::takeStartupMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("WARNING: The material catalogue file " +
                                       home.inFolder("materials.xml") + " could not be read ("))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith("It could not be copied aside either, so it was left as it "
                                     "is and the built-in material catalogue is used for now."))
        << messages[0].toStdString();
}

TEST(UnreadableCatalogues, NoFileAndAFileWrittenAsItWouldBeLeaveNoMessage)
{
    CatalogueFile::takeStartupMessages();
    TempHome home;
    MaterialFactory materials(home.path());
    materials.loadAtStartup();
    ProcessFactory processes(home.path());
    processes.loadAtStartup();
    // The next start finds both files as it would write them.
    ProcessFactory again(home.path());
    again.loadAtStartup();
    EXPECT_TRUE(CatalogueFile::takeStartupMessages().isEmpty());
    EXPECT_EQ(QDir(home.folder()).entryList(QDir::Files),
              (QStringList{"materials.xml", "processes.xml"}));
}
