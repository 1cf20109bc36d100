#include "Core/Operations/volumesnapshot.h"
#include "Model/Automaton/totalvolume.h"
#include "UI/applicationcontext.h"
#include "support/testvolumes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using Model::Automaton::TotalVolume;
using TestSupport::materialIds;

namespace {

void setIds(TotalVolume& volume, const std::vector<unsigned>& ids)
{
    Model::Automaton::Voxel* cells = volume.lockVoxels();
    for (std::size_t i = 0; i < ids.size(); ++i)
        cells[i].setMaterialId(ids[i]);
    volume.unlockVoxels();
}

void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

class VolumeSnapshotTest : public ::testing::Test
{
protected:
    VolumeSnapshotTest() : volume(makeVolume(2, 1, 3)), original(materialIds(*volume)) {}

    // Cells numbered 1, 2, 3, ... in cell order.
    static std::unique_ptr<TotalVolume> makeVolume(unsigned x, unsigned y, unsigned z)
    {
        std::vector<unsigned> ids(static_cast<std::size_t>(x) * y * z);
        for (std::size_t i = 0; i < ids.size(); ++i)
            ids[i] = static_cast<unsigned>(i % 20 + 1);
        return std::unique_ptr<TotalVolume>(
            new TotalVolume(x, y, z, 1, 1, 1, Util::Vector3D(0, 0, 0), ids));
    }

    // One process step as the undoable operations run it.
    static void step(VolumeSnapshot& snapshot, TotalVolume& volume,
                     const std::vector<unsigned>& result)
    {
        ASSERT_TRUE(snapshot.recordUndoState(&volume));
        setIds(volume, result);
        ASSERT_TRUE(snapshot.recordRedoState(&volume));
    }

    ApplicationContext context;
    std::unique_ptr<TotalVolume> volume;
    std::vector<unsigned> original;
};

TEST_F(VolumeSnapshotTest, UndoRestoresAndRedoReapplies)
{
    VolumeSnapshot snapshot("IsotropicDeposition", &context);
    const std::vector<unsigned> deposited = {7, 7, 7, 2, 7, 0};
    step(snapshot, *volume, deposited);

    snapshot.undo(volume.get());
    EXPECT_EQ(materialIds(*volume), original);
    snapshot.redo(volume.get());
    EXPECT_EQ(materialIds(*volume), deposited);
    snapshot.undo(volume.get());
    EXPECT_EQ(materialIds(*volume), original);
}

TEST_F(VolumeSnapshotTest, StepsOfClassesSharingAKeyUndoIndependently)
{
    // Isotropic deposition and physical vapour deposition both use this key.
    VolumeSnapshot deposition("IsotropicDeposition", &context);
    VolumeSnapshot vapourDeposition("IsotropicDeposition", &context);
    VolumeSnapshot etching("IsotropicEtching", &context);
    EXPECT_EQ(deposition.getSerial(), 0);
    EXPECT_EQ(vapourDeposition.getSerial(), 1);
    EXPECT_EQ(etching.getSerial(), 0);

    const std::vector<unsigned> first = {5, 5, 5, 5, 5, 5};
    const std::vector<unsigned> second = {5, 9, 5, 9, 5, 9};
    step(deposition, *volume, first);
    step(vapourDeposition, *volume, second);

    vapourDeposition.undo(volume.get());
    EXPECT_EQ(materialIds(*volume), first);
    deposition.undo(volume.get());
    EXPECT_EQ(materialIds(*volume), original);
    deposition.redo(volume.get());
    EXPECT_EQ(materialIds(*volume), first);
    vapourDeposition.redo(volume.get());
    EXPECT_EQ(materialIds(*volume), second);
}

TEST_F(VolumeSnapshotTest, SerialsAreCountedPerContext)
{
    ApplicationContext other;
    VolumeSnapshot here("MooreFilmDep", &context);
    VolumeSnapshot there("MooreFilmDep", &other);
    VolumeSnapshot hereAgain("MooreFilmDep", &context);
    EXPECT_EQ(here.getSerial(), 0);
    EXPECT_EQ(there.getSerial(), 0);
    EXPECT_EQ(hereAgain.getSerial(), 1);
}

TEST_F(VolumeSnapshotTest, EmptyScratchFilesChangeNoCell)
{
    VolumeSnapshot snapshot("Doping", &context);
    snapshot.undo(volume.get());
    EXPECT_EQ(materialIds(*volume), original);
    snapshot.redo(volume.get());
    EXPECT_EQ(materialIds(*volume), original);
}

TEST_F(VolumeSnapshotTest, RecordFormat)
{
    const QString undoPath = context.getPersistenceRegistry()->getUndoFilePath();
    VolumeSnapshot snapshot("Doping", 3, &context);
    ASSERT_TRUE(snapshot.recordUndoState(volume.get()));
    QFile file(undoPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Doping 3\n1 2 3 4 5 6\n"));
}

TEST_F(VolumeSnapshotTest, ReaderAcceptsTheRecordsItShould)
{
    struct Case
    {
        const char* what;
        QByteArray contents;
        std::vector<unsigned> expected; // empty: unchanged
    };
    const Case cases[] = {
        {"other serial first", "Doping 2 9 9 9 9 9 9\nDoping 3 6 5 4 3 2 1\n", {6, 5, 4, 3, 2, 1}},
        {"other key first",
         "Oxidation 3\n9 9 9 9 9 9\nDoping 3\n6 5 4 3 2 1\n",
         {6, 5, 4, 3, 2, 1}},
        {"first match wins", "Doping 3\n6 5 4 3 2 1\nDoping 3\n9 9 9 9 9 9\n", {6, 5, 4, 3, 2, 1}},
        {"over several lines", "  Doping 3\n6 5\n4 3\n\n2 1\n", {6, 5, 4, 3, 2, 1}},
        {"bases by prefix", "Doping 3 0x1F 010 0 7 0X0a 19\n", {31, 8, 0, 7, 10, 19}},
        {"longer record", "Doping 3 6 5 4 3 2 1 8 8\n", {6, 5, 4, 3, 2, 1}},
        {"key is case-sensitive", "doping 3 6 5 4 3 2 1\n", {}},
        {"key must start the line", "x Doping 3 6 5 4 3 2 1\n", {}},
        {"shorter record", "Doping 3 6 5 4 3\n", {}},
        {"shorter record before another", "Doping 3 6 5 4\nDoping 4 1 1 1 1 1 1\n", {}},
        {"not a number", "Doping 3 6 5 x 3 2 1\n", {}},
        {"no matching record", "Doping 30 6 5 4 3 2 1\n", {}},
    };
    const QString path = "records.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setIds(*volume, original);
        writeFile(path, c.contents);
        VolumeSnapshot("Doping", 3, &context).restoreFromFile(path, volume.get());
        EXPECT_EQ(materialIds(*volume), c.expected.empty() ? original : c.expected);
    }
}

TEST_F(VolumeSnapshotTest, MissingFileIsCreatedEmptyAndChangesNothing)
{
    VolumeSnapshot("Doping", 0, &context).restoreFromFile("absent.temp", volume.get());
    EXPECT_EQ(materialIds(*volume), original);
    EXPECT_TRUE(QFileInfo::exists("absent.temp"));
    EXPECT_EQ(QFileInfo("absent.temp").size(), 0);
}

TEST_F(VolumeSnapshotTest, LargeVolumeRoundTripsQuickly)
{
    std::unique_ptr<TotalVolume> large = makeVolume(128, 128, 128);
    const std::vector<unsigned> before = materialIds(*large);
    std::vector<unsigned> after = before;
    for (std::size_t i = 0; i < after.size(); i += 3)
        after[i] = 40000;

    // Earlier steps fill the files first, as they do in a session.
    for (int i = 0; i < 3; ++i)
        step(*std::unique_ptr<VolumeSnapshot>(new VolumeSnapshot("Electroplating", &context)),
             *large, before);

    VolumeSnapshot snapshot("Electroplating", &context);
    QElapsedTimer timer;
    timer.start();
    step(snapshot, *large, after);
    snapshot.undo(large.get());
    const qint64 elapsed = timer.elapsed();
    EXPECT_EQ(materialIds(*large), before);
    snapshot.redo(large.get());
    EXPECT_EQ(materialIds(*large), after);

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const qint64 limit = 5000;
#else
    const qint64 limit = 700;
#endif
    EXPECT_LT(elapsed, limit) << "two records written and one read back";
}

} // namespace
