#include "Core/Operations/volumesnapshot.h"
#include "Model/Automaton/totalvolume.h"
#include "UI/applicationcontext.h"
#include "support/testvolumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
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

// The heads of a record's items: the kind in the top two bits, the cell
// count below them.
const std::uint32_t same = 0, each = 1u << 30, scattered = 2u << 30;
using Words = std::vector<std::uint32_t>;

// The bytes of a change record: "FCR2", the key's length and bytes, the
// serial, the volume's cell count, the change count, the body's size, the
// body's words and "FCRE".
QByteArray changeRecord(const QByteArray& key, std::int32_t serial, std::uint64_t cellCount,
                        std::uint64_t changeCount, const Words& body, int bodySizeDelta = 0)
{
    QByteArray record("FCR2");
    const auto append = [&record](const auto& value) {
        record.append(reinterpret_cast<const char*>(&value), sizeof(value));
    };
    append(static_cast<std::uint32_t>(key.size()));
    record.append(key);
    append(serial);
    append(cellCount);
    append(changeCount);
    append(static_cast<std::uint64_t>(4 * body.size()) + static_cast<std::uint64_t>(bodySizeDelta));
    for (std::uint32_t word : body)
        append(word);
    record.append("FCRE");
    return record;
}

QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each scratch file holds one record of the 64^3 cube's changes, the given
// body under the key "Doping" and serial 0, and undo and redo then give the
// cells before and after the change.
void expectRecordsAndRoundTrip(ApplicationContext& context, VolumeSnapshot& snapshot,
                               TotalVolume& cube, std::uint64_t changed, const Words& undo,
                               const Words& redo, const std::vector<unsigned>& before,
                               const std::vector<unsigned>& after)
{
    const std::uint64_t cellCount = cube.getCellCount();
    Model::Persistence::PersistenceRegistry* files = context.getPersistenceRegistry();
    EXPECT_EQ(snapshot.getChangedCellCount(), changed);
    EXPECT_EQ(fileContents(files->getUndoFilePath()),
              changeRecord("Doping", 0, cellCount, changed, undo));
    EXPECT_EQ(fileContents(files->getRedoFilePath()),
              changeRecord("Doping", 0, cellCount, changed, redo));
    snapshot.undo(&cube);
    EXPECT_EQ(materialIds(cube), before);
    snapshot.redo(&cube);
    EXPECT_EQ(materialIds(cube), after);
}

TEST_F(VolumeSnapshotTest, RecordsHoldOnlyTheChangedCells)
{
    // Cells 1 to 6; the step turns cell 1 (id 2) into 7 and cell 4 (id 5)
    // into 9, two lone cells, so each file gets one record of one item of
    // two scattered cells: the ids before the step in the undo file, after
    // it in the redo file.
    VolumeSnapshot snapshot("Doping", 3, &context);
    step(snapshot, *volume, {1, 7, 3, 4, 9, 6});
    EXPECT_TRUE(snapshot.isRecorded());
    EXPECT_EQ(snapshot.getChangedCellCount(), 2u);
    Model::Persistence::PersistenceRegistry* files = context.getPersistenceRegistry();
    EXPECT_EQ(fileContents(files->getUndoFilePath()),
              changeRecord("Doping", 3, 6, 2, {1, scattered | 2, 2, 4, 5}));
    EXPECT_EQ(fileContents(files->getRedoFilePath()),
              changeRecord("Doping", 3, 6, 2, {1, scattered | 2, 7, 4, 9}));
}

TEST_F(VolumeSnapshotTest, ThirtyStepsGrowTheFilesWithTheChangedCellsOnly)
{
    // 30 steps on 16^3 cells, step k setting every (k + 7)-th cell to k + 100:
    // the cells changed are at least 7 apart, so each record holds one item
    // of scattered cells. A record is its head (4 + 4 + 19 for
    // "IsotropicDeposition" + 4 + 8 + 8 + 8 = 55 bytes), the item's 12 bytes
    // for its first cell and 8 for each further one, and the end's 4:
    // 63 + 8 bytes per changed cell, whatever the volume's size.
    std::unique_ptr<TotalVolume> cube = makeVolume(16, 16, 16);
    std::vector<std::vector<unsigned>> states = {materialIds(*cube)};
    std::vector<std::unique_ptr<VolumeSnapshot>> snapshots;
    std::uint64_t changed = 0;
    for (unsigned k = 0; k < 30; ++k) {
        std::vector<unsigned> next = states.back();
        for (std::size_t i = 0; i < next.size(); i += k + 7)
            next[i] = k + 100;
        snapshots.emplace_back(new VolumeSnapshot("IsotropicDeposition", &context));
        step(*snapshots.back(), *cube, next);
        changed += snapshots.back()->getChangedCellCount();
        states.push_back(next);
    }
    const qint64 size = static_cast<qint64>(changed * 8 + 30 * 63);
    Model::Persistence::PersistenceRegistry* files = context.getPersistenceRegistry();
    EXPECT_EQ(QFileInfo(files->getUndoFilePath()).size(), size);
    EXPECT_EQ(QFileInfo(files->getRedoFilePath()).size(), size);
    EXPECT_LT(changed, 30u * 4096u / 4) << "the steps change a small part of the cells";

    // Undone newest first and redone oldest first, every state comes back.
    for (std::size_t k = snapshots.size(); k-- > 0;) {
        snapshots[k]->undo(cube.get());
        ASSERT_EQ(materialIds(*cube), states[k]) << "undo of step " << k;
    }
    for (std::size_t k = 0; k < snapshots.size(); ++k) {
        snapshots[k]->redo(cube.get());
        ASSERT_EQ(materialIds(*cube), states[k + 1]) << "redo of step " << k;
    }
}

TEST_F(VolumeSnapshotTest, AFailedRecordWriteLeavesBothFilesAsTheyWere)
{
    // One good step first, so the files are not empty.
    VolumeSnapshot earlier("Doping", &context);
    const std::vector<unsigned> first = {1, 2, 3, 4, 5, 8};
    step(earlier, *volume, first);
    Model::Persistence::PersistenceRegistry* files = context.getPersistenceRegistry();
    const QString undoPath = files->getUndoFilePath();
    const QString redoPath = files->getRedoFilePath();

    struct Case
    {
        const char* what;
        bool breakUndo;
        bool fullDisk; // otherwise a folder stands where the file was
    };
    const Case cases[] = {
        {"undo file on a full disk", true, true},
        {"undo file not writable", true, false},
        {"redo file on a full disk", false, true},
        {"redo file not writable", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString broken = c.breakUndo ? undoPath : redoPath;
        const QByteArray undoBefore = fileContents(undoPath);
        const QByteArray redoBefore = fileContents(redoPath);
        const QString saved = broken + ".saved";
        ASSERT_TRUE(QFile::rename(broken, saved));
        if (c.fullDisk)
            ASSERT_TRUE(QFile::link("/dev/full", broken));
        else
            ASSERT_TRUE(QDir().mkdir(broken));

        setIds(*volume, first);
        VolumeSnapshot failing("Doping", &context);
        ASSERT_TRUE(failing.recordUndoState(volume.get()));
        setIds(*volume, {9, 9, 9, 9, 9, 9});
        EXPECT_FALSE(failing.recordRedoState(volume.get()));
        EXPECT_FALSE(failing.isRecorded());

        if (c.fullDisk)
            ASSERT_TRUE(QFile::remove(broken));
        else
            ASSERT_TRUE(QDir().rmdir(broken));
        ASSERT_TRUE(QFile::rename(saved, broken));
        EXPECT_EQ(fileContents(undoPath), undoBefore) << "no half record";
        EXPECT_EQ(fileContents(redoPath), redoBefore) << "no half record";

        // The step stays done; its undo and redo change no cell.
        failing.undo(volume.get());
        EXPECT_EQ(materialIds(*volume), (std::vector<unsigned>{9, 9, 9, 9, 9, 9}));
        failing.redo(volume.get());
        EXPECT_EQ(materialIds(*volume), (std::vector<unsigned>{9, 9, 9, 9, 9, 9}));
    }
    // The earlier step's records are intact: from the state it left, its
    // undo gives back the cells before it.
    setIds(*volume, first);
    earlier.undo(volume.get());
    EXPECT_EQ(materialIds(*volume), original);
}

// A record that the file takes only part of: the process's file size limit
// falls inside it, so the kernel writes a part and then refuses the rest.
TEST_F(VolumeSnapshotTest, ARecordCutShortByTheFileSizeLimitLeavesBothFilesAsTheyWere)
{
    VolumeSnapshot earlier("Doping", &context);
    step(earlier, *volume, {1, 2, 3, 4, 5, 8});
    Model::Persistence::PersistenceRegistry* files = context.getPersistenceRegistry();
    const QString undoPath = files->getUndoFilePath();
    const QString redoPath = files->getRedoFilePath();

    // The next step changes all 6 cells, from 1, 2, 3, 4, 5, 8 to 9 each:
    // one run, behind a head of 4 + 4 + 6 ("Doping") + 4 + 8 + 8 + 8 = 42
    // bytes and before the 4 end bytes. Its undo side lists six materials,
    // 8 + 24 bytes, a 78-byte record; its redo side one, 12 bytes, a 58-byte
    // record. One file is made 100 bytes longer than the other, and the
    // limit set 130 bytes past the end of the shorter one: that file takes
    // its record whole (78 or 58 bytes), the longer one only 30 bytes of it.
    struct Case
    {
        const char* what;
        bool longerUndo;
    };
    const Case cases[] = {{"redo record cut short", false}, {"undo record cut short", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            const qint64 undoSize = QFileInfo(undoPath).size();
            const qint64 redoSize = QFileInfo(redoPath).size();
            const qint64 pad = (c.longerUndo ? redoSize - undoSize : undoSize - redoSize) + 100;
            QFile longer(c.longerUndo ? undoPath : redoPath);
            ASSERT_TRUE(longer.open(QIODevice::WriteOnly | QIODevice::Append));
            ASSERT_EQ(longer.write(QByteArray(static_cast<int>(pad), 'x')), pad);
        }
        const QByteArray undoBefore = fileContents(undoPath);
        const QByteArray redoBefore = fileContents(redoPath);
        const qint64 shorter = std::min(undoBefore.size(), redoBefore.size());

        setIds(*volume, {1, 2, 3, 4, 5, 8});
        VolumeSnapshot cut("Doping", &context);
        ASSERT_TRUE(cut.recordUndoState(volume.get()));
        setIds(*volume, {9, 9, 9, 9, 9, 9});
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit limit = saved;
        limit.rlim_cur = static_cast<rlim_t>(shorter + 130);
        // Past the limit a write fails with EFBIG instead of ending the process.
        const sighandler_t handler = signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        const bool recorded = cut.recordRedoState(volume.get());
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, handler);

        EXPECT_FALSE(recorded);
        EXPECT_FALSE(cut.isRecorded());
        EXPECT_EQ(fileContents(undoPath), undoBefore) << "no half record";
        EXPECT_EQ(fileContents(redoPath), redoBefore) << "no half record";
        cut.undo(volume.get());
        EXPECT_EQ(materialIds(*volume), (std::vector<unsigned>{9, 9, 9, 9, 9, 9}));
    }
}

// The simulation's notes of the cells it wrote, in the orders a simulation
// may make them, give the records of the cells changed: each cell once, in
// ascending order, its material before from its first note.
TEST(VolumeSnapshotNotesTest, NotesInAnyOrderGiveTheChangedCellsOnce)
{
    // 64^3 = 262,144 cells, cell i holding id i % 20 + 1.
    const std::size_t cellCount = 262144;
    struct Write
    {
        unsigned slab;
        std::uint32_t cell;
        std::uint32_t material; // noNewMaterial: noted only, not written
    };
    const std::uint32_t noNewMaterial = 0xffffffffu;
    struct Case
    {
        const char* what;
        unsigned slabs;
        std::vector<Write> writes;
        std::uint64_t changed; // 0: no record
        Words undo, redo;
    };
    const Case cases[] = {
        // ids: 10 -> 11, 11 -> 12 (a run), 500 -> 1 (a lone cell).
        {"in cell order",
         1,
         {{0, 10, 30}, {0, 11, 31}, {0, 500, 32}},
         3,
         {10, each | 2, 11, 12, 500, scattered | 1, 1},
         {10, each | 2, 30, 31, 500, scattered | 1, 32}},
        // ids: 20 -> 1, 21 -> 2, 40 -> 1; the last write of a cell stays.
        {"close together, written twice",
         1,
         {{0, 40, 30}, {0, 20, 31}, {0, 40, 32}, {0, 21, 33}, {0, 20, 34}},
         3,
         {20, each | 2, 1, 2, 40, scattered | 1, 1},
         {20, each | 2, 34, 33, 40, scattered | 1, 32}},
        // ids: 3 -> 4, 100000 -> 1, 262000 -> 1; a note far past the last cell.
        {"far apart, written twice",
         1,
         {{0, 262000, 30},
          {0, 3, 31},
          {0, 4000000000u, noNewMaterial},
          {0, 262000, 32},
          {0, 100000, 33}},
         3,
         {3, scattered | 3, 4, 100000, 1, 262000, 1},
         {3, scattered | 3, 31, 100000, 33, 262000, 32}},
        // Cell 50 (id 11) is set back to 11: no change; 51 holds 12.
        {"a cell that ends as it began",
         1,
         {{0, 50, 30}, {0, 50, 11}, {0, 51, 30}},
         1,
         {51, scattered | 1, 12},
         {51, scattered | 1, 30}},
        // ids: 262140 -> 1, 262143 -> 4; notes just past the last cell.
        {"notes past the last cell",
         1,
         {{0, 262140, 30}, {0, 262144, noNewMaterial}, {0, 262143, 31}, {0, 262150, noNewMaterial}},
         2,
         {262140, scattered | 2, 1, 262143, 4},
         {262140, scattered | 2, 30, 262143, 31}},
        // ids: 100 -> 1, 200000 -> 1.
        {"slabs noted out of cell order",
         2,
         {{0, 200000, 30}, {1, 100, 31}},
         2,
         {100, scattered | 2, 1, 200000, 1},
         {100, scattered | 2, 31, 200000, 30}},
        {"a cell noted by two slabs", 2, {{0, 300, 30}, {1, 300, 31}}, 0, {}, {}},
    };
    for (int threads : {1, 8}) {
        TestSupport::PoolSize pool(threads);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(threads) + " threads");
            std::vector<unsigned> ids(cellCount);
            for (std::size_t i = 0; i < cellCount; ++i)
                ids[i] = static_cast<unsigned>(i % 20 + 1);
            TotalVolume cube(64, 64, 64, 1, 1, 1, Util::Vector3D(0, 0, 0), ids);
            ApplicationContext context;
            VolumeSnapshot snapshot("Doping", &context);
            Core::Operations::CellChangeLog* log = snapshot.startChangeLog(&cube);
            ASSERT_NE(log, nullptr);
            log->reset(c.slabs);
            Model::Automaton::Voxel* cells = cube.lockVoxels();
            for (const Write& write : c.writes) {
                log->note(write.slab, write.cell,
                          write.cell < cellCount ? cells[write.cell].getMaterialId() : 0);
                if (write.material != noNewMaterial)
                    cells[write.cell].setMaterialId(write.material);
            }
            cube.unlockVoxels();
            const std::vector<unsigned> after = materialIds(cube);

            EXPECT_EQ(snapshot.recordRedoState(&cube), c.changed > 0);
            Model::Persistence::PersistenceRegistry* files = context.getPersistenceRegistry();
            if (c.changed == 0) {
                EXPECT_FALSE(snapshot.isRecorded());
                EXPECT_TRUE(fileContents(files->getUndoFilePath()).isEmpty());
                EXPECT_TRUE(fileContents(files->getRedoFilePath()).isEmpty());
                continue;
            }
            expectRecordsAndRoundTrip(context, snapshot, cube, c.changed, c.undo, c.redo, ids,
                                      after);
        }
    }
}

// The changed cells as the records list them, worked by hand, taken from
// the simulation's notes (two slabs meeting at cell 32,768) and by
// comparing the cells, at 1, 3 and 8 threads.
TEST(VolumeSnapshotRunsTest, ChangedCellsAreWrittenAsRunsAndScatteredCells)
{
    // 64^3 = 262,144 cells, cell i holding id i % 20 + 1.
    const std::size_t cellCount = 262144;
    const std::uint32_t slabBoundary = 32768;
    using Writes = std::vector<std::pair<std::uint32_t, std::uint32_t>>; // cell, material
    struct Case
    {
        const char* what;
        Writes writes;
        std::uint64_t changed;
        Words undo, redo;
    };
    const Case cases[] = {
        // ids 1, 2, 3, 4, 5 before; one material after.
        {"a run of one material",
         {{100, 30}, {101, 30}, {102, 30}, {103, 30}, {104, 30}},
         5,
         {100, each | 5, 1, 2, 3, 4, 5},
         {100, same | 5, 30}},
        // ids 1, 2, 3, 4; the run is of one material until its last cell.
        {"a run of mixed materials",
         {{300, 30}, {301, 30}, {302, 30}, {303, 31}},
         4,
         {300, each | 4, 1, 2, 3, 4},
         {300, each | 4, 30, 30, 30, 31}},
        // ids 11, 13, 1.
        {"single cells",
         {{10, 30}, {12, 31}, {500, 32}},
         3,
         {10, scattered | 3, 11, 12, 13, 500, 1},
         {10, scattered | 3, 30, 12, 31, 500, 32}},
        // ids 1, 2 | 4 | 6 | 8, 9: the two lone cells make one item.
        {"single cells between runs",
         {{20, 40}, {21, 40}, {23, 41}, {25, 42}, {27, 43}, {28, 43}},
         6,
         {20, each | 2, 1, 2, 23, scattered | 2, 4, 25, 6, 27, each | 2, 8, 9},
         {20, same | 2, 40, 23, scattered | 2, 41, 25, 42, 27, same | 2, 43}},
        // 32,760 is a multiple of 20: ids 7, 8, 9, 10.
        {"a run across a slab boundary",
         {{32766, 50}, {32767, 50}, {32768, 50}, {32769, 50}},
         4,
         {32766, each | 4, 7, 8, 9, 10},
         {32766, same | 4, 50}},
        // 262,140 is a multiple of 20: ids 2, 3, 4.
        {"a run ending at the last cell",
         {{262141, 60}, {262142, 60}, {262143, 60}},
         3,
         {262141, each | 3, 2, 3, 4},
         {262141, same | 3, 60}},
    };
    std::vector<unsigned> ids(cellCount);
    for (std::size_t i = 0; i < cellCount; ++i)
        ids[i] = static_cast<unsigned>(i % 20 + 1);
    for (int threads : {1, 3, 8}) {
        TestSupport::PoolSize pool(threads);
        for (bool noted : {true, false}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.what) + (noted ? ", noted" : ", compared") + " at " +
                             std::to_string(threads) + " threads");
                TotalVolume cube(64, 64, 64, 1, 1, 1, Util::Vector3D(0, 0, 0), ids);
                ApplicationContext context;
                VolumeSnapshot snapshot("Doping", &context);
                Core::Operations::CellChangeLog* log = nullptr;
                if (noted) {
                    log = snapshot.startChangeLog(&cube);
                    ASSERT_NE(log, nullptr);
                    log->reset(2);
                } else {
                    ASSERT_TRUE(snapshot.recordUndoState(&cube));
                }
                Model::Automaton::Voxel* cells = cube.lockVoxels();
                for (const auto& write : c.writes) {
                    if (log)
                        log->note(write.first < slabBoundary ? 0 : 1, write.first,
                                  cells[write.first].getMaterialId());
                    cells[write.first].setMaterialId(write.second);
                }
                cube.unlockVoxels();
                const std::vector<unsigned> after = materialIds(cube);

                ASSERT_TRUE(snapshot.recordRedoState(&cube));
                expectRecordsAndRoundTrip(context, snapshot, cube, c.changed, c.undo, c.redo, ids,
                                          after);
            }
        }
    }
}

// Undo records that do not hold what their head says are refused whole.
TEST_F(VolumeSnapshotTest, ACorruptRecordIsRefusedWithTheVolumeUntouched)
{
    // The step changes cells 0, 1, 3 and 4 of the six; its undo record is
    // replaced by one of the cases, with the same head (4 changed cells) and
    // material 7 for the cells it names.
    const std::vector<unsigned> stepped = {9, 9, 3, 9, 9, 6};
    struct Case
    {
        const char* what;
        Words body;
        bool applies = false;
        int chop = 0;          // bytes cut off the end
        int bodySizeDelta = 0; // added to the body's size in the head
        bool oldLayout = false;
    };
    const Case cases[] = {
        {"a sound record", {0, same | 2, 7, 3, same | 2, 7}, true},
        {"a run past the last cell", {0, same | 2, 7, 5, same | 2, 7}},
        {"a run starting past the last cell", {0, same | 3, 7, 6, scattered | 1, 7}},
        {"a scattered cell past the last cell", {0, scattered | 4, 7, 1, 7, 3, 7, 6, 7}},
        {"overlapping runs", {0, same | 3, 7, 2, same | 1, 7}},
        {"descending runs", {3, same | 2, 7, 0, same | 2, 7}},
        {"descending scattered cells", {3, scattered | 4, 7, 4, 7, 0, 7, 1, 7}},
        {"a run of no cells", {0, same | 0, 7, 0, same | 2, 7, 3, same | 2, 7}},
        {"an unknown kind", {0, (3u << 30) | 2, 7, 3, same | 2, 7}},
        {"fewer cells than the head counts", {0, same | 2, 7, 3, same | 1, 7}},
        {"more cells than the head counts", {0, same | 2, 7, 3, same | 3, 7}},
        {"a run's materials cut short", {0, same | 2, 7, 3, each | 2, 7}},
        {"an item's head cut short", {0, same | 2, 7, 3, same | 2, 7, 5}},
        {"the body's size past the end", {0, same | 2, 7, 3, same | 2, 7}, false, 0, 4},
        {"the body's size short of the end mark", {0, same | 2, 7, 3, same | 2, 7}, false, 0, -4},
        {"missing end mark", {0, same | 2, 7, 3, same | 2, 7}, false, 4},
        {"the end mark cut short", {0, same | 2, 7, 3, same | 2, 7}, false, 1},
        // "FCR1" and the (cell, material) pairs, no body size.
        {"a record of the older layout", {0, 7, 1, 7, 3, 7, 4, 7}, false, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ApplicationContext fresh;
        setIds(*volume, original);
        VolumeSnapshot snapshot("Doping", 3, &fresh);
        step(snapshot, *volume, stepped);
        ASSERT_EQ(snapshot.getChangedCellCount(), 4u);
        QByteArray record = changeRecord("Doping", 3, 6, 4, c.body, c.bodySizeDelta);
        if (c.oldLayout) {
            // The body's size follows the 34 bytes of "FCR2", the key's
            // length and "Doping", the serial and the two counts.
            const int sizeAt = 4 + 4 + 6 + 4 + 8 + 8;
            record = record.left(sizeAt).replace(0, 4, "FCR1") + record.mid(sizeAt + 8);
        }
        record.chop(c.chop);
        writeFile(fresh.getPersistenceRegistry()->getUndoFilePath(), record);

        const std::vector<unsigned> applied = {7, 7, 3, 7, 7, 6};
        snapshot.undo(volume.get());
        EXPECT_EQ(materialIds(*volume), c.applies ? applied : stepped);
    }
}

TEST_F(VolumeSnapshotTest, ADamagedRecordChangesNoCell)
{
    struct Case
    {
        const char* what;
        int cut;         // bytes cut off the end of the redo file
        int overwriteAt; // a byte of the redo record set to 0xFF, or -1
    };
    const Case cases[] = {
        // The redo record: a 42-byte head, the body {1, scattered | 2, 7, 4,
        // 9} (20 bytes) and "FCRE".
        {"end marker missing", 1, -1},
        {"last material cut short", 7, -1},
        {"only the head left", 20 + 4, -1},
        {"magic overwritten", 0, 0},
        {"serial overwritten", 0, 4 + 4 + 6},
        // The top byte of the second cell's index (the body's fourth word).
        {"index beyond the volume", 0, 42 + 12 + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ApplicationContext fresh;
        setIds(*volume, original);
        VolumeSnapshot snapshot("Doping", &fresh);
        step(snapshot, *volume, {1, 7, 3, 4, 9, 6});
        const QString redoPath = fresh.getPersistenceRegistry()->getRedoFilePath();
        QByteArray contents = fileContents(redoPath);
        contents.chop(c.cut);
        if (c.overwriteAt >= 0)
            contents[c.overwriteAt] = static_cast<char>(0xFF);
        writeFile(redoPath, contents);

        snapshot.undo(volume.get());
        ASSERT_EQ(materialIds(*volume), original);
        snapshot.redo(volume.get());
        EXPECT_EQ(materialIds(*volume), original);
    }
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

// Bytes this process has read through read() so far (the kernel's count).
std::uint64_t bytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string name;
    std::uint64_t value = 0;
    while (io >> name >> value)
        if (name == "rchar:")
            return value;
    return 0;
}

TEST_F(VolumeSnapshotTest, LargeVolumeUndoAndRedoCostWhatTheStepChanged)
{
    if (bytesReadSoFar() == 0)
        GTEST_SKIP() << "this kernel keeps no count of the bytes a process reads";

    std::unique_ptr<TotalVolume> large = makeVolume(128, 128, 128);
    const std::vector<unsigned> before = materialIds(*large);
    std::vector<unsigned> half = before;
    for (std::size_t i = 0; i < half.size(); i += 2)
        half[i] = 30000;
    std::vector<unsigned> after = before;
    for (std::size_t i = 0; i < after.size(); i += 3)
        after[i] = 40000;

    // A change record is "FCR2", the key's length (4 bytes) and its 14 bytes
    // of "Electroplating", the serial (4), the cell count (8), the change
    // count (8) and the body's size (8): a 50-byte head, then the body and
    // the 4-byte "FCRE". 128^3 = 2,097,152 cells: every second one is
    // 1,048,576 changes, every third one (0, 3, ..., 2,097,150) 699,051, no
    // two next to each other, so the body is one item of scattered cells:
    // its head and first material (12 bytes) and 8 bytes for each further
    // cell, 4 + 8 per cell.
    const qint64 halfRecord = 50 + 4 + 1048576 * 8 + 4;
    const qint64 stepRecord = 50 + 4 + 699051 * 8 + 4;

    // A history of four earlier steps fills the files first, as a session
    // does; the volume ends where it began.
    for (int i = 0; i < 4; ++i)
        step(*std::unique_ptr<VolumeSnapshot>(new VolumeSnapshot("Electroplating", &context)),
             *large, i % 2 == 0 ? half : before);
    const QString undoPath = context.getPersistenceRegistry()->getUndoFilePath();
    const QString redoPath = context.getPersistenceRegistry()->getRedoFilePath();
    const qint64 history = QFileInfo(undoPath).size();
    ASSERT_EQ(history, 4 * halfRecord);

    VolumeSnapshot snapshot("Electroplating", &context);
    step(snapshot, *large, after);
    EXPECT_EQ(snapshot.getChangedCellCount(), 699051u);
    EXPECT_EQ(QFileInfo(undoPath).size() - history, stepRecord);
    EXPECT_EQ(QFileInfo(redoPath).size() - history, stepRecord);

    // Undo and redo each read their own record and no more than a read
    // buffer besides, however long the history before it.
    const qint64 slack = 64 * 1024;
    const std::uint64_t beforeUndo = bytesReadSoFar();
    snapshot.undo(large.get());
    const std::uint64_t undoRead = bytesReadSoFar() - beforeUndo;
    EXPECT_EQ(materialIds(*large), before);
    EXPECT_GE(undoRead, static_cast<std::uint64_t>(stepRecord));
    EXPECT_LT(undoRead, static_cast<std::uint64_t>(stepRecord + slack));

    const std::uint64_t beforeRedo = bytesReadSoFar();
    snapshot.redo(large.get());
    const std::uint64_t redoRead = bytesReadSoFar() - beforeRedo;
    EXPECT_EQ(materialIds(*large), after);
    EXPECT_GE(redoRead, static_cast<std::uint64_t>(stepRecord));
    EXPECT_LT(redoRead, static_cast<std::uint64_t>(stepRecord + slack));
}

} // namespace
