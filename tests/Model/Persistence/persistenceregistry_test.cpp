/*
 * Checks the registry that owns an undo and a redo scratch file and hands out archivers by type
 * number. Constructing it creates both files in the working directory under one shared number, and
 * destroying it removes them. The tests look into that directory during and after a registry's
 * life, so they depend on no other undo or redo temp files lying there.
 */
#include "Model/Persistence/objectarchiver.h"
#include "Model/Persistence/persistenceregistry.h"
#include "Model/Persistence/totalvolumearchiver.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using Model::Persistence::PersistenceRegistry;

namespace {

// The number N shared by "undoN.temp" and "redoN.temp", or -1.
int scratchNumber(const QString& path, const QString& prefix)
{
    // The number must have no leading zeros and nothing may stand before the prefix: "undo7.temp"
    // gives 7, while "undo07.temp" or a path with a folder in it gives -1.
    const QRegularExpression pattern(QStringLiteral("^%1(0|[1-9][0-9]*)\\.temp$").arg(prefix));
    const QRegularExpressionMatch match = pattern.match(path);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QStringList scratchFiles()
{
    return QDir::current().entryList({"undo*.temp", "redo*.temp"}, QDir::Files, QDir::Name);
}

// A Qt message handler is a plain function without state of its own, so the messages are collected
// here.
QStringList capturedWarnings;

void captureWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        capturedWarnings.append(message);
}

} // namespace

TEST(PersistenceRegistry, ScratchFilesLiveExactlyAsLongAsTheRegistry)
{
    QString undo;
    QString redo;
    {
        PersistenceRegistry registry;
        undo = registry.getUndoFilePath();
        redo = registry.getRedoFilePath();
        const int n = scratchNumber(undo, "undo");
        ASSERT_GE(n, 0) << undo.toStdString();
        ASSERT_LE(n, 32767);
        EXPECT_EQ(scratchNumber(redo, "redo"), n) << redo.toStdString();
        // A relative path leads to the file only while the working directory stays the same.
        EXPECT_TRUE(QFileInfo(undo).isRelative());

        for (const QString& path : {undo, redo}) {
            const QFileInfo info(QDir::current().filePath(path));
            EXPECT_TRUE(info.isFile()) << path.toStdString();
            EXPECT_EQ(info.size(), 0) << path.toStdString();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(undo));
    EXPECT_FALSE(QFileInfo::exists(redo));
    EXPECT_TRUE(scratchFiles().isEmpty()) << scratchFiles().join(' ').toStdString();
}

TEST(PersistenceRegistry, RegistriesMadeTogetherGetDifferentNames)
{
    std::unique_ptr<PersistenceRegistry> first(new PersistenceRegistry);
    std::unique_ptr<PersistenceRegistry> second(new PersistenceRegistry);
    std::unique_ptr<PersistenceRegistry> third(new PersistenceRegistry);
    EXPECT_NE(first->getUndoFilePath(), second->getUndoFilePath());
    EXPECT_NE(first->getUndoFilePath(), third->getUndoFilePath());
    EXPECT_NE(second->getUndoFilePath(), third->getUndoFilePath());
    // Three registries with two files each make 6; destroying one of them leaves 4.
    EXPECT_EQ(scratchFiles().size(), 6);

    // Removing one registry's files leaves the others' alone.
    second.reset();
    EXPECT_EQ(scratchFiles().size(), 4);
    for (const PersistenceRegistry* registry : {first.get(), third.get()}) {
        EXPECT_TRUE(QFileInfo::exists(registry->getUndoFilePath()));
        EXPECT_TRUE(QFileInfo::exists(registry->getRedoFilePath()));
    }
    first.reset();
    third.reset();
    EXPECT_TRUE(scratchFiles().isEmpty());
}

TEST(PersistenceRegistry, GivesUpWhenTheWorkingDirectoryTakesNoFiles)
{
    const QString previous = QDir::currentPath();
    QTemporaryDir gone;
    ASSERT_TRUE(gone.isValid());
    ASSERT_TRUE(QDir::setCurrent(gone.path()));
    // A working directory that no longer exists takes no files, even for root.
    ASSERT_TRUE(QDir(gone.path()).removeRecursively());

    capturedWarnings.clear();
    // Installed after the directory work, so that the count covers just the registry's life, its
    // destruction included.
    const QtMessageHandler oldHandler = qInstallMessageHandler(captureWarnings);
    {
        PersistenceRegistry registry;
        EXPECT_TRUE(registry.getUndoFilePath().isEmpty());
        EXPECT_TRUE(registry.getRedoFilePath().isEmpty());
        // The registry still serves its archivers.
        EXPECT_TRUE(registry.getArchiverFactory().getArchiver(1));
    }
    // The old handler goes back before the next ASSERT lines, because a failed one returns from
    // the test at once and would leave the capturing handler installed for later tests.
    qInstallMessageHandler(oldHandler);
    ASSERT_TRUE(QDir::setCurrent(previous));
    ASSERT_EQ(capturedWarnings.size(), 1);
    EXPECT_TRUE(capturedWarnings.front().contains("scratch files"));
}

TEST(ArchiverFactory, ServesCellVolumesOnly)
{
    PersistenceRegistry registry;
    Model::Persistence::ArchiverFactory& factory = registry.getArchiverFactory();
    // Held until the end of the test, so that its address cannot be reused by a later archiver and
    // the pointer comparison below stays meaningful.
    const boost::shared_ptr<Model::Persistence::ObjectArchiver> archiver = factory.getArchiver(1);
    EXPECT_TRUE(boost::dynamic_pointer_cast<Model::Persistence::TotalVolumeArchiver>(archiver));
    // Types with no registered archiver give an empty pointer. The last value is the largest a
    // 32-bit unsigned can hold.
    for (unsigned type : {0u, 2u, 3u, 4294967295u})
        EXPECT_FALSE(factory.getArchiver(type)) << type;

    // Each registry has its own archiver; registering replaces it.
    PersistenceRegistry other;
    EXPECT_NE(other.getArchiverFactory().getArchiver(1), archiver);
    boost::shared_ptr<Model::Persistence::ObjectArchiver> replacement(
        new Model::Persistence::TotalVolumeArchiver);
    factory.registerArchiver(1, replacement);
    EXPECT_EQ(factory.getArchiver(1), replacement);
}
