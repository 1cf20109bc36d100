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

// The bytes of a change record as the snapshot's key and serial, a volume of
// cellCount cells and the (index, material) pairs give them.
QByteArray changeRecord(const QByteArray& key, std::int32_t serial, std::uint64_t cellCount,
                        const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs)
{
    QByteArray record("FCR1");
    const auto append = [&record](const auto& value) {
        record.append(reinterpret_cast<const char*>(&value), sizeof(value));
    };
    append(static_cast<std::uint32_t>(key.size()));
    record.append(key);
    append(serial);
    append(cellCount);
    append(static_cast<std::uint64_t>(pairs.size()));
    for (const auto& pair : pairs) {
        append(pair.first);
        append(pair.second);
    }
    record.append("FCRE");
    return record;
}

QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(VolumeSnapshotTest, RecordsHoldOnlyTheChangedCells)
{
    // Cells 1 to 6; the step turns cell 1 (id 2) into 7 and cell 4 (id 5)
    // into 9, so each file gets one record of two (index, id) pairs: the ids
    // before the step in the undo file, after it in the redo file.
    VolumeSnapshot snapshot("Doping", 3, &context);
    step(snapshot, *volume, {1, 7, 3, 4, 9, 6});
    EXPECT_TRUE(snapshot.isRecorded());
    EXPECT_EQ(snapshot.getChangedCellCount(), 2u);
    Model::Persistence::PersistenceRegistry* files = context.getPersistenceRegistry();
    EXPECT_EQ(fileContents(files->getUndoFilePath()),
              changeRecord("Doping", 3, 6, {{1, 2}, {4, 5}}));
    EXPECT_EQ(fileContents(files->getRedoFilePath()),
              changeRecord("Doping", 3, 6, {{1, 7}, {4, 9}}));
}

TEST_F(VolumeSnapshotTest, ThirtyStepsGrowTheFilesWithTheChangedCellsOnly)
{
    // 30 steps on 16^3 cells, step k setting every (k + 7)-th cell to k + 100:
    // each record is its header (the fixed 32 bytes plus the key) and 8 bytes
    // per changed cell, whatever the volume's size.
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
    const qint64 bound = static_cast<qint64>(changed * 8 + 30 * (32 + 19));
    Model::Persistence::PersistenceRegistry* files = context.getPersistenceRegistry();
    EXPECT_LE(QFileInfo(files->getUndoFilePath()).size(), bound);
    EXPECT_LE(QFileInfo(files->getRedoFilePath()).size(), bound);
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

    // The next step changes all 6 cells: a record of 4 + 4 + 6 ("Doping")
    // + 4 + 8 + 8 = 34 header bytes, 6 * 8 pair bytes and 4 end bytes, 86 in
    // all. One file is made 100 bytes longer than the other, and the limit
    // set 40 bytes past the end of the shorter one: that file takes its
    // record whole, the longer one only part of it.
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
        limit.rlim_cur = static_cast<rlim_t>(shorter + 86 + 40);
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
    using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    struct Case
    {
        const char* what;
        unsigned slabs;
        std::vector<Write> writes;
        Pairs undo, redo; // empty undo: no record
    };
    const Case cases[] = {
        // ids: 10 -> 11, 11 -> 12, 500 -> 1.
        {"in cell order",
         1,
         {{0, 10, 30}, {0, 11, 31}, {0, 500, 32}},
         {{10, 11}, {11, 12}, {500, 1}},
         {{10, 30}, {11, 31}, {500, 32}}},
        // ids: 20 -> 1, 21 -> 2, 40 -> 1; the last write of a cell stays.
        {"close together, written twice",
         1,
         {{0, 40, 30}, {0, 20, 31}, {0, 40, 32}, {0, 21, 33}, {0, 20, 34}},
         {{20, 1}, {21, 2}, {40, 1}},
         {{20, 34}, {21, 33}, {40, 32}}},
        // ids: 3 -> 4, 100000 -> 1, 262000 -> 1; a note far past the last cell.
        {"far apart, written twice",
         1,
         {{0, 262000, 30},
          {0, 3, 31},
          {0, 4000000000u, noNewMaterial},
          {0, 262000, 32},
          {0, 100000, 33}},
         {{3, 4}, {100000, 1}, {262000, 1}},
         {{3, 31}, {100000, 33}, {262000, 32}}},
        // Cell 50 (id 11) is set back to 11: no change; 51 holds 12.
        {"a cell that ends as it began",
         1,
         {{0, 50, 30}, {0, 50, 11}, {0, 51, 30}},
         {{51, 12}},
         {{51, 30}}},
        // ids: 262140 -> 1, 262143 -> 4; notes just past the last cell.
        {"notes past the last cell",
         1,
         {{0, 262140, 30}, {0, 262144, noNewMaterial}, {0, 262143, 31}, {0, 262150, noNewMaterial}},
         {{262140, 1}, {262143, 4}},
         {{262140, 30}, {262143, 31}}},
        // ids: 100 -> 1, 200000 -> 1.
        {"slabs noted out of cell order",
         2,
         {{0, 200000, 30}, {1, 100, 31}},
         {{100, 1}, {200000, 1}},
         {{100, 31}, {200000, 30}}},
        {"a cell noted by two slabs", 2, {{0, 300, 30}, {1, 300, 31}}, {}, {}},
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

            EXPECT_EQ(snapshot.recordRedoState(&cube), !c.undo.empty());
            Model::Persistence::PersistenceRegistry* files = context.getPersistenceRegistry();
            if (c.undo.empty()) {
                EXPECT_FALSE(snapshot.isRecorded());
                EXPECT_TRUE(fileContents(files->getUndoFilePath()).isEmpty());
                EXPECT_TRUE(fileContents(files->getRedoFilePath()).isEmpty());
                continue;
            }
            EXPECT_EQ(snapshot.getChangedCellCount(), c.undo.size());
            EXPECT_EQ(fileContents(files->getUndoFilePath()),
                      changeRecord("Doping", 0, cellCount, c.undo));
            EXPECT_EQ(fileContents(files->getRedoFilePath()),
                      changeRecord("Doping", 0, cellCount, c.redo));
            snapshot.undo(&cube);
            EXPECT_EQ(materialIds(cube), ids);
            snapshot.redo(&cube);
            EXPECT_EQ(materialIds(cube), after);
        }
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
        {"end marker missing", 1, -1},
        {"last pair cut short", 7, -1},
        {"only the header left", 4 + 8 + 8, -1},
        {"magic overwritten", 0, 0},
        {"serial overwritten", 0, 4 + 4 + 6},
        {"index beyond the volume", 0, 4 + 4 + 6 + 4 + 8 + 8 + 3},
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

    // A change record is "FCR1", the key's length (4 bytes) and its 14 bytes
    // of "Electroplating", the serial (4), the cell count (8) and the change
    // count (8): a 42-byte head, then 8 bytes per changed cell and the 4-byte
    // "FCRE". 128^3 = 2,097,152 cells: every second one is 1,048,576
    // changes, every third one (0, 3, ..., 2,097,150) 699,051.
    const qint64 halfRecord = 42 + 1048576 * 8 + 4;
    const qint64 stepRecord = 42 + 699051 * 8 + 4;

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
