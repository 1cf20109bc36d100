#include "Core/Operations/volumesnapshot.h"

#include "Core/Operations/cellchangelog.h"
#include "Core/Operations/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Util/largepageallocator.h"
#include "Util/slabpassrunner.h"

#include <QByteArray>
#include <QFile>
#include <QThreadPool>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A forward reader of white-space separated tokens over the file's bytes.
class TokenReader
{
public:
    TokenReader(const char* begin, const char* end) : position(begin), end(end) {}

    bool atEnd() const { return position == end; }

    // The next token, skipping blanks and line ends before it; false at the end.
    bool next(const char*& tokenBegin, const char*& tokenEnd)
    {
        while (position != end && isBlank(*position))
            ++position;
        if (position == end)
            return false;
        tokenBegin = position;
        while (position != end && !isBlank(*position))
            ++position;
        tokenEnd = position;
        return true;
    }

    void skipLine()
    {
        const void* lineEnd = std::memchr(position, '\n', static_cast<std::size_t>(end - position));
        position = lineEnd ? static_cast<const char*>(lineEnd) + 1 : end;
    }

private:
    const char* position;
    const char* end;
};

// An integer token with its base told by its prefix: 0x hexadecimal, 0 octal,
// otherwise decimal; the whole token must be the number.
bool parseInteger(const char* begin, const char* end, long long& value)
{
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    int base = 10;
    if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X')) {
        base = 16;
        begin += 2;
    } else if (end - begin > 1 && begin[0] == '0') {
        base = 8;
        ++begin;
    }
    unsigned long long magnitude = 0;
    const auto result = std::from_chars(begin, end, magnitude, base);
    if (begin == end || result.ec != std::errc() || result.ptr != end ||
        magnitude > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
        return false;
    value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return true;
}

// Finds the first record of the key and serial and reads its ids; false
// when there is none or it holds fewer valid ids than requested.
bool readRecord(const char* begin, const char* end, const QByteArray& key, int serial,
                std::vector<std::uint32_t>& ids)
{
    TokenReader reader(begin, end);
    const char* tokenBegin = nullptr;
    const char* tokenEnd = nullptr;
    while (reader.next(tokenBegin, tokenEnd)) {
        const bool isKey = tokenEnd - tokenBegin == key.size() &&
                           std::memcmp(tokenBegin, key.constData(), key.size()) == 0;
        long long number = 0;
        if (isKey && reader.next(tokenBegin, tokenEnd) &&
            parseInteger(tokenBegin, tokenEnd, number) && number == serial) {
            for (auto& id : ids) {
                if (!reader.next(tokenBegin, tokenEnd) ||
                    !parseInteger(tokenBegin, tokenEnd, number) || number < 0 ||
                    number > std::numeric_limits<std::uint32_t>::max())
                    return false;
                id = static_cast<std::uint32_t>(number);
            }
            return true;
        }
        reader.skipLine();
    }
    return false;
}

const char recordMagic[4] = {'F', 'C', 'R', '1'};
const char recordEnd[4] = {'F', 'C', 'R', 'E'};

// Below this many cells a pass is over before pool threads would start.
const std::size_t slabPassThreshold = std::size_t(1) << 18;

// Runs work(first, end, slab) over the cell ranges of the volume's x slabs,
// one per thread of the global pool.
template <typename Work>
void forEachSlab(const Model::Automaton::TotalVolume& volume, unsigned& slabCount, const Work& work)
{
    const int threads = volume.getCellCount() < slabPassThreshold
                            ? 1
                            : QThreadPool::globalInstance()->maxThreadCount();
    const std::vector<Util::SlabPassRunner::SlabBounds> bounds =
        Util::SlabPassRunner::computeSlabBounds(volume.getSizeX(), threads);
    slabCount = static_cast<unsigned>(bounds.size());
    const std::size_t plane = std::size_t(volume.getSizeY()) * volume.getSizeZ();
    Util::SlabPassRunner runner(slabCount);
    runner.run(bounds, [&](unsigned x0, unsigned x1, unsigned slab) {
        work(std::size_t(x0) * plane, std::size_t(x1) * plane, slab);
    });
}

using ChangedCell = VolumeSnapshot::ChangedCell;
using ChangedCells = VolumeSnapshot::ChangedCells;
using LogEntries = Core::Operations::CellChangeLog::Entries;

// Sorts a slab's notes by cell, keeping the notes of one cell in the order
// they were made: a least-significant-digit radix sort over the cell offset
// from the smallest cell noted. Notes made in cell order (one step of a
// simulation) are left as they are.
void sortByCell(LogEntries& entries)
{
    const auto byCell = [](const Core::Operations::CellChangeLog::Entry& a,
                           const Core::Operations::CellChangeLog::Entry& b) {
        return a.cell < b.cell;
    };
    if (std::is_sorted(entries.begin(), entries.end(), byCell))
        return;
    std::uint32_t lowest = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t highest = 0;
    for (const auto& entry : entries) {
        lowest = std::min(lowest, entry.cell);
        highest = std::max(highest, entry.cell);
    }
    const std::uint32_t span = highest - lowest;
    unsigned bits = 0;
    while (bits < 32 && (span >> bits) != 0)
        ++bits;
    const unsigned passes = (bits + 11) / 12;
    const unsigned digitBits = (bits + passes - 1) / passes;
    const std::size_t buckets = std::size_t(1) << digitBits;
    LogEntries scratch(entries.size());
    std::vector<std::size_t> starts(buckets);
    LogEntries* from = &entries;
    LogEntries* to = &scratch;
    for (unsigned pass = 0; pass < passes; ++pass) {
        const unsigned shift = pass * digitBits;
        const std::uint32_t mask = static_cast<std::uint32_t>(buckets - 1);
        std::fill(starts.begin(), starts.end(), 0);
        for (const auto& entry : *from)
            ++starts[((entry.cell - lowest) >> shift) & mask];
        std::size_t next = 0;
        for (std::size_t& start : starts)
            next += std::exchange(start, next);
        for (const auto& entry : *from)
            (*to)[starts[((entry.cell - lowest) >> shift) & mask]++] = entry;
        std::swap(from, to);
    }
    if (from != &entries)
        entries.swap(scratch);
}

// The changed cells of one slab's notes: each cell once, with its first
// noted material as before and its material now as after; a cell that ends
// as it began is no change.
void changedFromLog(LogEntries& entries, const Model::Automaton::Voxel* cells,
                    std::size_t cellCount, ChangedCells& changed)
{
    sortByCell(entries);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const auto& entry = entries[k];
        if ((k > 0 && entries[k - 1].cell == entry.cell) || entry.cell >= cellCount)
            continue;
        const std::uint32_t now = cells[entry.cell].getMaterialId();
        if (now != entry.before)
            changed.push_back(ChangedCell{entry.cell, entry.before, now});
    }
    LogEntries().swap(entries);
}

// Whether the slabs' changes, one slab after the other, run in ascending
// cell order, as the record lists them.
bool inCellOrder(const std::vector<ChangedCells>& slabs)
{
    bool any = false;
    std::uint32_t last = 0;
    for (const ChangedCells& slab : slabs) {
        if (slab.empty())
            continue;
        if (any && slab.front().index <= last)
            return false;
        any = true;
        last = slab.back().index;
    }
    return true;
}

template <typename T> void appendBytes(QByteArray& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), static_cast<int>(sizeof(T)));
}

QByteArray recordHeader(const QByteArray& key, int serial, std::uint64_t cellCount,
                        std::uint64_t changeCount)
{
    QByteArray header(recordMagic, 4);
    appendBytes(header, static_cast<std::uint32_t>(key.size()));
    header.append(key);
    appendBytes(header, static_cast<std::int32_t>(serial));
    appendBytes(header, cellCount);
    appendBytes(header, changeCount);
    return header;
}

// The record of one side (before or after) of the changes.
std::vector<char> buildRecord(const QByteArray& header, const std::vector<ChangedCells>& slabs,
                              std::uint64_t changeCount, bool after)
{
    std::vector<char> record(static_cast<std::size_t>(header.size()) + changeCount * 8 + 4);
    char* out = std::copy(header.constData(), header.constData() + header.size(), record.data());
    for (const ChangedCells& slab : slabs)
        for (const ChangedCell& cell : slab) {
            const std::uint32_t pair[2] = {cell.index, after ? cell.after : cell.before};
            std::memcpy(out, pair, sizeof(pair));
            out += sizeof(pair);
        }
    std::memcpy(out, recordEnd, 4);
    return record;
}

// Appends the record to the file; its start offset, or -1 when it could not
// be written whole (the file is then cut back to where it was).
qint64 appendRecord(const QString& path, const std::vector<char>& record)
{
    if (path.isEmpty())
        return -1;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return -1;
    const qint64 offset = file.size();
    const qint64 size = static_cast<qint64>(record.size());
    const qint64 written = file.write(record.data(), size);
    const bool flushed = file.flush();
    if (written != size || !flushed) {
        // No torn record stays behind for a later one to follow.
        file.resize(offset);
        return -1;
    }
    return offset;
}

void cutBack(const QString& path, qint64 size)
{
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.resize(size);
}

} // namespace

VolumeSnapshot::VolumeSnapshot(QString key, int serial, Core::Operations::OperationContext* context)
    : key(std::move(key)), serial(serial), context(context), undoOffset(-1), redoOffset(-1),
      changedCells(0)
{
}

VolumeSnapshot::VolumeSnapshot(QString key, Core::Operations::OperationContext* context)
    : key(std::move(key)), serial(context ? context->takeSnapshotSerial(this->key) : 0),
      context(context), undoOffset(-1), redoOffset(-1), changedCells(0)
{
}

VolumeSnapshot::~VolumeSnapshot() = default;

bool VolumeSnapshot::recordUndoState(Model::Automaton::TotalVolume* volume)
{
    log.reset();
    undoOffset = -1;
    redoOffset = -1;
    changedCells = 0;
    before = Util::LargePageBuffer<std::uint32_t>();
    if (!context || !volume)
        return false;
    try {
        before = Util::LargePageBuffer<std::uint32_t>(volume->getCellCount());
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::uint32_t* ids = before.data();
    const Model::Automaton::Voxel* cells = volume->lockVoxels();
    unsigned slabCount = 0;
    forEachSlab(*volume, slabCount, [&](std::size_t first, std::size_t end, unsigned) {
        for (std::size_t i = first; i < end; ++i)
            ids[i] = cells[i].getMaterialId();
    });
    volume->unlockVoxels();
    return true;
}

bool VolumeSnapshot::recordRedoState(Model::Automaton::TotalVolume* volume)
{
    if (log)
        return recordFromChangeLog(volume);
    if (!context || !volume || before.size() != volume->getCellCount() ||
        before.size() > std::numeric_limits<std::uint32_t>::max())
        return false;

    const Util::LargePageBuffer<std::uint32_t> kept = std::move(before);
    const std::uint32_t* ids = kept.data();
    std::vector<ChangedCells> slabs(
        static_cast<std::size_t>(std::max(1, QThreadPool::globalInstance()->maxThreadCount())));
    const Model::Automaton::Voxel* cells = volume->lockVoxels();
    unsigned slabCount = 0;
    try {
        forEachSlab(*volume, slabCount, [&](std::size_t first, std::size_t end, unsigned slab) {
            ChangedCells& changed = slabs[slab];
            for (std::size_t i = first; i < end; ++i) {
                const std::uint32_t now = cells[i].getMaterialId();
                if (now != ids[i])
                    changed.push_back(ChangedCell{static_cast<std::uint32_t>(i), ids[i], now});
            }
        });
    } catch (const std::bad_alloc&) {
        volume->unlockVoxels();
        return false;
    }
    volume->unlockVoxels();
    return writeRecords(volume, slabs);
}

Core::Operations::CellChangeLog*
VolumeSnapshot::startChangeLog(Model::Automaton::TotalVolume* volume)
{
    undoOffset = -1;
    redoOffset = -1;
    changedCells = 0;
    before = Util::LargePageBuffer<std::uint32_t>();
    log.reset();
    if (!context || !volume)
        return nullptr;
    log.reset(new Core::Operations::CellChangeLog());
    loggedCellCount = volume->getCellCount();
    return log.get();
}

bool VolumeSnapshot::recordFromChangeLog(Model::Automaton::TotalVolume* volume)
{
    const std::unique_ptr<Core::Operations::CellChangeLog> kept = std::move(log);
    if (!context || !volume || loggedCellCount != volume->getCellCount() ||
        loggedCellCount > std::numeric_limits<std::uint32_t>::max())
        return false;
    const std::size_t slabCount = std::max<std::size_t>(1, kept->getSlabCount());
    std::vector<ChangedCells> slabs(slabCount);
    std::vector<Util::SlabPassRunner::SlabBounds> bounds;
    for (unsigned k = 0; k < kept->getSlabCount(); ++k)
        bounds.emplace_back(k, k + 1);
    bool failed = false;
    const Model::Automaton::Voxel* cells = volume->lockVoxels();
    {
        Util::SlabPassRunner runner(static_cast<unsigned>(std::max<std::size_t>(1, bounds.size())));
        runner.run(bounds, [&](unsigned slab, unsigned, unsigned) {
            try {
                changedFromLog(kept->getSlab(slab), cells, loggedCellCount, slabs[slab]);
            } catch (const std::bad_alloc&) {
                failed = true;
            }
        });
    }
    volume->unlockVoxels();
    if (failed)
        return false;
    if (!inCellOrder(slabs)) {
        // Slabs noted in another order than their cells: list them as one.
        ChangedCells all;
        for (ChangedCells& slab : slabs) {
            all.insert(all.end(), slab.begin(), slab.end());
            ChangedCells().swap(slab);
        }
        std::sort(all.begin(), all.end(),
                  [](const ChangedCell& a, const ChangedCell& b) { return a.index < b.index; });
        slabs.assign(1, std::move(all));
        // A cell noted by two slabs has no one material before the step.
        if (!inCellOrder(slabs) ||
            std::adjacent_find(slabs[0].begin(), slabs[0].end(),
                               [](const ChangedCell& a, const ChangedCell& b) {
                                   return a.index == b.index;
                               }) != slabs[0].end())
            return false;
    }
    return writeRecords(volume, slabs);
}

bool VolumeSnapshot::writeRecords(Model::Automaton::TotalVolume* volume,
                                  const std::vector<ChangedCells>& slabs)
{
    std::uint64_t count = 0;
    for (const ChangedCells& slab : slabs)
        count += slab.size();
    const QByteArray header = recordHeader(
        key.toUtf8(), serial, static_cast<std::uint64_t>(volume->getCellCount()), count);
    const QString undoPath = context->getPersistenceRegistry()->getUndoFilePath();
    const QString redoPath = context->getPersistenceRegistry()->getRedoFilePath();
    qint64 undoAt = -1;
    qint64 redoAt = -1;
    try {
        undoAt = appendRecord(undoPath, buildRecord(header, slabs, count, false));
        if (undoAt >= 0)
            redoAt = appendRecord(redoPath, buildRecord(header, slabs, count, true));
    } catch (const std::bad_alloc&) {
        redoAt = -1;
    }
    if (undoAt < 0 || redoAt < 0) {
        // Half a pair would undo a step that cannot be redone.
        if (undoAt >= 0)
            cutBack(undoPath, undoAt);
        return false;
    }
    undoOffset = undoAt;
    redoOffset = redoAt;
    changedCells = count;
    return true;
}

void VolumeSnapshot::undo(Model::Automaton::TotalVolume* volume)
{
    if (!volume)
        return;
    if (context && isRecorded())
        restoreRecord(context->getPersistenceRegistry()->getUndoFilePath(), undoOffset, volume);
    volume->getPainter()->update();
}

void VolumeSnapshot::redo(Model::Automaton::TotalVolume* volume)
{
    if (!volume)
        return;
    if (context && isRecorded())
        restoreRecord(context->getPersistenceRegistry()->getRedoFilePath(), redoOffset, volume);
    volume->getPainter()->update();
}

void VolumeSnapshot::restoreRecord(const QString& path, qint64 offset,
                                   Model::Automaton::TotalVolume* volume)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return;
    const std::uint64_t cellCount = volume->getCellCount();
    const QByteArray expected = recordHeader(key.toUtf8(), serial, cellCount, changedCells);
    if (file.read(expected.size()) != expected)
        return;
    // Read whole before any cell changes, so a short record changes none.
    const std::uint64_t bodySize = changedCells * 8 + 4;
    if (bodySize > static_cast<std::uint64_t>(file.size() - file.pos()))
        return;
    std::vector<char> body(static_cast<std::size_t>(bodySize));
    if (file.read(body.data(), static_cast<qint64>(bodySize)) != static_cast<qint64>(bodySize) ||
        std::memcmp(body.data() + bodySize - 4, recordEnd, 4) != 0)
        return;
    const char* pairs = body.data();
    for (std::uint64_t k = 0; k < changedCells; ++k) {
        std::uint32_t index;
        std::memcpy(&index, pairs + k * 8, 4);
        if (index >= cellCount)
            return;
    }
    Model::Automaton::Voxel* cells = volume->lockVoxels();
    for (std::uint64_t k = 0; k < changedCells; ++k) {
        std::uint32_t pair[2];
        std::memcpy(pair, pairs + k * 8, 8);
        cells[pair[0]].setMaterialId(pair[1]);
    }
    volume->unlockVoxels();
}

void VolumeSnapshot::restoreFromFile(const QString& path, Model::Automaton::TotalVolume* volume)
{
    if (!volume)
        return;
    QFile file(path);
    // Opened for reading and writing, as the scratch files are: a missing
    // file is created empty. Nothing is written.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Text))
        return;

    std::vector<std::uint32_t> ids(volume->getCellCount());
    bool complete = false;
    const qint64 size = file.size();
    if (size > 0) {
        if (uchar* mapped = file.map(0, size)) {
            const char* begin = reinterpret_cast<const char*>(mapped);
            complete = readRecord(begin, begin + size, key.toUtf8(), serial, ids);
            file.unmap(mapped);
        } else {
            const QByteArray contents = file.readAll();
            complete = readRecord(contents.constData(), contents.constData() + contents.size(),
                                  key.toUtf8(), serial, ids);
        }
    }
    file.close();
    if (!complete)
        return;

    Model::Automaton::Voxel* cells = volume->lockVoxels();
    for (std::size_t i = 0; i < ids.size(); ++i)
        cells[i].setMaterialId(ids[i]);
    volume->unlockVoxels();
}
