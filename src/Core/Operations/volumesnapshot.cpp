#include "Core/Operations/volumesnapshot.h"

#include "Core/Operations/cellchangelog.h"
#include "Core/Operations/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Util/largepageallocator.h"
#include "Util/slabpassrunner.h"

#include <QByteArray>
#include <QFile>
#include <QRunnable>
#include <QThreadPool>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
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

const char recordMagic[4] = {'F', 'C', 'R', '2'};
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

using Entry = Core::Operations::CellChangeLog::Entry;
using LogEntries = Core::Operations::CellChangeLog::Entries;
using SlabChanges = VolumeSnapshot::SlabChanges;

// Buffers for sorting the notes and for the redo side of the changes, kept
// from one step to the next: fresh memory costs a page fault (and often a
// zeroing) per page touched, which a step's few sweeps over its notes cannot
// repay.
template <typename T> class KeptBuffers
{
public:
    using Buffer = Util::LargePageBuffer<T>;

    // A buffer of at least count items, kept or new; throws std::bad_alloc.
    Buffer take(std::size_t count)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            auto best = buffers.end();
            for (auto it = buffers.begin(); it != buffers.end(); ++it)
                if (it->size() >= count && (best == buffers.end() || it->size() < best->size()))
                    best = it;
            if (best != buffers.end()) {
                Buffer buffer = std::move(*best);
                buffers.erase(best);
                keptBytes -= buffer.size() * sizeof(T);
                return buffer;
            }
        }
        // A little room, so that a slightly larger next step fits too.
        const std::size_t size = count + count / 8;
        try {
            return Buffer(size);
        } catch (const std::bad_alloc&) {
            clear();
            return Buffer(size);
        }
    }

    void give(Buffer buffer) noexcept
    {
        if (buffer.size() == 0)
            return;
        std::lock_guard<std::mutex> lock(mutex);
        try {
            buffers.push_back(std::move(buffer));
        } catch (const std::bad_alloc&) {
            // Not kept, then: the buffer is released on return.
            return;
        }
        keptBytes += buffers.back().size() * sizeof(T);
        // The smallest go first: a step of the largest size seen still finds
        // its buffers.
        while (buffers.size() > maxBuffers || keptBytes > maxBytes()) {
            auto smallest = std::min_element(
                buffers.begin(), buffers.end(),
                [](const Buffer& a, const Buffer& b) { return a.size() < b.size(); });
            keptBytes -= smallest->size() * sizeof(T);
            buffers.erase(smallest);
        }
    }

    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        buffers.clear();
        keptBytes = 0;
    }

    // Never destroyed: a snapshot may give its buffers back while the
    // program ends.
    static KeptBuffers& instance()
    {
        static KeptBuffers* const kept = new KeptBuffers();
        return *kept;
    }

private:
    static constexpr std::size_t maxBuffers = 128;
    static std::size_t maxBytes() { return Util::LargePages::keptBytesLimit() / 8; }

    std::mutex mutex;
    std::vector<Buffer> buffers;
    std::size_t keptBytes = 0;
};

using NoteBuffer = KeptBuffers<Entry>::Buffer;
using WordBuffer = KeptBuffers<std::uint64_t>::Buffer;

// Where sortByCell left the notes, and how many of them it kept.

struct SortedNotes
{
    Entry* notes;
    std::size_t count;
};

// Sorts the count notes at data by cell, into data or scratch (room for
// count notes), the first note of a cell first. Later notes of a cell may
// stay behind it, and notes of cells past the volume's cellCount may stay at
// the end; notes made in cell order (one step of a simulation) are left as
// they are.
SortedNotes sortByCell(Entry* data, std::size_t count, Entry* scratch, std::size_t cellCount)
{
    if (count == 0)
        return {data, 0};
    std::uint32_t lowest = data[0].cell;
    std::uint32_t highest = data[0].cell;
    bool sorted = true;
    for (std::size_t k = 1; k < count; ++k) {
        const std::uint32_t cell = data[k].cell;
        sorted &= data[k - 1].cell <= cell;
        lowest = std::min(lowest, cell);
        highest = std::max(highest, cell);
    }
    if (sorted)
        return {data, count};
    const std::uint32_t span = highest - lowest;
    const std::size_t words = (std::size_t(span) >> 6) + 1;
    if (words <= count) {
        // Cells close together, as the fronts of a simulation write them: a
        // bit per cell in the range marks the cells noted, and a cell's
        // place in the result is the number of marked cells before it. Its
        // later notes (and cells outside the volume) are left out.
        WordBuffer marks = KeptBuffers<std::uint64_t>::instance().take(2 * words);
        // Per word of 64 cells its marks, then the marks before it.
        std::uint64_t* const word = marks.data();
        std::fill(word, word + 2 * words, std::uint64_t(0));
        const std::uint32_t dropped = std::numeric_limits<std::uint32_t>::max();
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint32_t cell = data[k].cell;
            const std::uint32_t offset = cell - lowest;
            std::uint64_t& bits = word[2 * (offset >> 6)];
            const std::uint64_t bit = std::uint64_t(1) << (offset & 63);
            if (cell >= cellCount || (bits & bit) != 0)
                data[k].cell = dropped;
            else
                bits |= bit;
        }
        std::uint64_t marked = 0;
        for (std::size_t w = 0; w < words; ++w) {
            word[2 * w + 1] = marked;
            marked += static_cast<std::uint64_t>(__builtin_popcountll(word[2 * w]));
        }
        for (std::size_t k = 0; k < count; ++k) {
            const Entry entry = data[k];
            if (entry.cell == dropped)
                continue;
            const std::uint32_t offset = entry.cell - lowest;
            const std::uint64_t* at = word + 2 * (offset >> 6);
            const std::uint64_t below = at[0] & ((std::uint64_t(1) << (offset & 63)) - 1);
            scratch[at[1] + static_cast<std::uint64_t>(__builtin_popcountll(below))] = entry;
        }
        KeptBuffers<std::uint64_t>::instance().give(std::move(marks));
        return {scratch, static_cast<std::size_t>(marked)};
    }
    // Cells far apart: a least-significant-digit radix sort over the cell
    // offset from the smallest cell noted, which keeps the notes of one cell
    // in the order they were made.
    unsigned bits = 0;
    while (bits < 32 && (span >> bits) != 0)
        ++bits;
    const unsigned passes = (bits + 11) / 12;
    const unsigned digitBits = (bits + passes - 1) / passes;
    const std::size_t buckets = std::size_t(1) << digitBits;
    const std::uint32_t mask = static_cast<std::uint32_t>(buckets - 1);
    // Every pass's counts from one sweep.
    std::vector<std::size_t> starts(buckets * passes);
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t offset = data[k].cell - lowest;
        for (unsigned pass = 0; pass < passes; ++pass)
            ++starts[pass * buckets + ((offset >> (pass * digitBits)) & mask)];
    }
    Entry* from = data;
    Entry* to = scratch;
    for (unsigned pass = 0; pass < passes; ++pass) {
        std::size_t* start = starts.data() + pass * buckets;
        std::size_t next = 0;
        for (std::size_t b = 0; b < buckets; ++b)
            next += std::exchange(start[b], next);
        const unsigned shift = pass * digitBits;
        for (std::size_t k = 0; k < count; ++k) {
            const Entry entry = from[k];
            to[start[((entry.cell - lowest) >> shift) & mask]++] = entry;
        }
        std::swap(from, to);
    }
    return {from, count};
}

// The changed cells of one slab's notes: each cell once, its first noted
// material as before and its material now as after; a cell that ends as it
// began is no change. The undo side is written over the sorted notes, the
// redo side into the other of the notes and the scratch buffer.
void changedFromLog(LogEntries& entries, NoteBuffer& scratch, const Model::Automaton::Voxel* cells,
                    std::size_t cellCount, SlabChanges& changed)
{
    const std::size_t count = entries.size();
    if (count == 0)
        return;
    scratch = KeptBuffers<Entry>::instance().take(count);
    const SortedNotes sorted = sortByCell(entries.data(), count, scratch.data(), cellCount);
    Entry* const undo = sorted.notes;
    Entry* const redo = sorted.notes == entries.data() ? scratch.data() : entries.data();
    // Far enough ahead for the cells' lines to arrive before they are read.
    const std::size_t ahead = 64;
    std::size_t kept = 0;
    std::uint32_t previous = 0;
    for (std::size_t k = 0; k < sorted.count; ++k) {
        if (k + ahead < sorted.count && undo[k + ahead].cell < cellCount)
            __builtin_prefetch(cells + undo[k + ahead].cell);
        const Entry entry = undo[k];
        const bool repeated = k > 0 && entry.cell == previous;
        previous = entry.cell;
        if (repeated || entry.cell >= cellCount)
            continue;
        const std::uint32_t now = cells[entry.cell].getMaterialId();
        if (now != entry.before) {
            undo[kept] = entry;
            redo[kept] = Entry{entry.cell, now};
            ++kept;
        }
    }
    changed.undo = undo;
    changed.redo = redo;
    changed.count = kept;
}

// Whether the slabs' changes, one slab after the other, run in ascending
// cell order, as the record lists them.
bool inCellOrder(const std::vector<SlabChanges>& slabs)
{
    bool any = false;
    std::uint32_t last = 0;
    for (const SlabChanges& slab : slabs) {
        if (slab.count == 0)
            continue;
        if (any && slab.undo[0].cell <= last)
            return false;
        any = true;
        last = slab.undo[slab.count - 1].cell;
    }
    return true;
}

// A record's body is a list of items, each a head of two words (its first
// cell, its kind in the top two bits and its cell count below them) and then
// its materials: a run of consecutive cells of one material, one word; a run
// of consecutive cells, one word per cell; scattered cells, the first cell's
// material and then (cell, material) for each further cell. Runs of two or
// more cells are kept as runs, lone cells go to the scattered item before
// them, so the scattered cells of the worst case cost about what a pair
// per cell costs and a film's columns cost a few words each.
const std::uint32_t kindShift = 30;
const std::uint32_t lengthMask = (std::uint32_t(1) << kindShift) - 1;
const std::uint32_t sameKind = 0;
const std::uint32_t eachKind = 1;
const std::uint32_t scatteredKind = 2;

// Words one side's record body may need: three per cell at most (a lone
// cell's scattered item).
std::size_t runWordBound(std::uint64_t changes)
{
    return static_cast<std::size_t>(3 * changes);
}

// Encodes one side (after: the redo side) of the slabs' changes, in cell
// order across the slabs, into out; returns the words written. The items
// depend on the cells and materials only, not on where the slabs end.
std::size_t encodeRuns(const std::vector<SlabChanges>& slabs, bool after, std::uint32_t* out)
{
    std::uint32_t* end = out;
    // The open run: its head, first cell, length and first material.
    std::uint32_t* run = nullptr;
    std::uint32_t first = 0, length = 0, material = 0;
    bool uniform = true;
    // The scattered item just before the open run, if any.
    std::uint32_t* scattered = nullptr;
    const auto closeRun = [&] {
        if (!run)
            return;
        if (length > 1) {
            run[1] = ((uniform ? sameKind : eachKind) << kindShift) | length;
            scattered = nullptr;
        } else if (scattered && (scattered[1] & lengthMask) < lengthMask) {
            // A lone cell joins the scattered item before it.
            run[0] = first;
            run[1] = material;
            end = run + 2;
            ++scattered[1];
        } else {
            run[1] = (scatteredKind << kindShift) | 1;
            scattered = run;
        }
        run = nullptr;
    };
    for (const SlabChanges& slab : slabs) {
        const Entry* changes = after ? slab.redo : slab.undo;
        for (std::size_t k = 0; k < slab.count; ++k) {
            const std::uint32_t cell = changes[k].cell;
            const std::uint32_t id = changes[k].before;
            if (run && cell - first == length && length < lengthMask) {
                ++length;
                if (uniform) {
                    if (id == material)
                        continue;
                    // Mixed from here on: every material until now was the first.
                    std::fill(run + 3, run + 1 + length, material);
                    end = run + 1 + length;
                    uniform = false;
                }
                *end++ = id;
                continue;
            }
            closeRun();
            run = end;
            run[0] = cell;
            run[2] = id;
            end += 3;
            first = cell;
            length = 1;
            material = id;
            uniform = true;
        }
    }
    closeRun();
    return static_cast<std::size_t>(end - out);
}

// Checks a record body (words items) against a volume of cellCount cells
// and changeCount changed cells: every item whole and of a known kind, its
// cells in the volume and past the cells before it, and the cells counted
// those of the header. Applies it to cells only when cells is not null.
bool readRuns(const char* body, std::size_t bytes, std::uint64_t cellCount,
              std::uint64_t changeCount, Model::Automaton::Voxel* cells)
{
    const auto word = [body](std::size_t at) {
        std::uint32_t value;
        std::memcpy(&value, body + 4 * at, 4);
        return value;
    };
    if (bytes % 4 != 0)
        return false;
    const std::size_t words = bytes / 4;
    std::size_t at = 0;
    // The lowest cell the next item may hold.
    std::uint64_t next = 0;
    std::uint64_t counted = 0;
    while (at < words) {
        if (words - at < 2)
            return false;
        const std::uint64_t first = word(at);
        const std::uint32_t kind = word(at + 1) >> kindShift;
        const std::uint64_t length = word(at + 1) & lengthMask;
        at += 2;
        if (length == 0 || first < next || first >= cellCount || length > changeCount - counted)
            return false;
        counted += length;
        if (kind == sameKind || kind == eachKind) {
            const std::size_t materials = kind == sameKind ? 1 : static_cast<std::size_t>(length);
            if (first + length > cellCount || words - at < materials)
                return false;
            if (cells && kind == sameKind) {
                const std::uint32_t id = word(at);
                for (std::uint64_t k = 0; k < length; ++k)
                    cells[first + k].setMaterialId(id);
            } else if (cells) {
                for (std::uint64_t k = 0; k < length; ++k)
                    cells[first + k].setMaterialId(word(at + k));
            }
            at += materials;
            next = first + length;
        } else if (kind == scatteredKind) {
            if (words - at < 1 || (words - at - 1) / 2 < length - 1)
                return false;
            if (cells)
                cells[first].setMaterialId(word(at));
            ++at;
            std::uint64_t last = first;
            for (std::uint64_t k = 1; k < length; ++k, at += 2) {
                const std::uint64_t cell = word(at);
                if (cell <= last || cell >= cellCount)
                    return false;
                if (cells)
                    cells[cell].setMaterialId(word(at + 1));
                last = cell;
            }
            next = last + 1;
        } else {
            return false;
        }
    }
    return counted == changeCount;
}

template <typename T> void appendBytes(QByteArray& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), static_cast<int>(sizeof(T)));
}

// The head of a record up to its body's size, which follows it.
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

// Writes the parts at offset on, however many calls the kernel takes.
bool writeParts(int descriptor, off_t offset, std::vector<iovec>& parts)
{
    std::size_t next = 0;
    while (next < parts.size()) {
        const int batch = static_cast<int>(std::min<std::size_t>(parts.size() - next, IOV_MAX));
        const ssize_t written = pwritev(descriptor, &parts[next], batch, offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        offset += written;
        std::size_t left = static_cast<std::size_t>(written);
        while (next < parts.size() && left >= parts[next].iov_len)
            left -= parts[next++].iov_len;
        if (left > 0) {
            parts[next].iov_base = static_cast<char*>(parts[next].iov_base) + left;
            parts[next].iov_len -= left;
        }
    }
    return true;
}

// One scratch file, open while its record is appended.
class RecordFile
{
public:
    RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }

    // Appends the header, the given side of every slab's changes and the
    // end mark; false when the record could not be written whole (the file
    // is then cut back to where it was).
    bool append(const QString& path, const QByteArray& head, std::uint64_t changeCount,
                const std::vector<SlabChanges>& slabs, bool after)
    {
        if (path.isEmpty())
            return false;
        KeptBuffers<std::uint32_t>& kept = KeptBuffers<std::uint32_t>::instance();
        struct Body
        {
            KeptBuffers<std::uint32_t>::Buffer words;
            ~Body() { KeptBuffers<std::uint32_t>::instance().give(std::move(words)); }
        } body{kept.take(std::max<std::size_t>(1, runWordBound(changeCount)))};
        const std::uint64_t bodyBytes =
            4 * std::uint64_t(encodeRuns(slabs, after, body.words.data()));
        QByteArray header = head;
        appendBytes(header, bodyBytes);
        descriptor =
            ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        struct stat status;
        if (descriptor < 0 || ::fstat(descriptor, &status) != 0)
            return false;
        start = status.st_size;
        std::vector<iovec> parts;
        parts.reserve(3);
        parts.push_back(
            iovec{const_cast<char*>(header.constData()), static_cast<std::size_t>(header.size())});
        if (bodyBytes > 0)
            parts.push_back(iovec{body.words.data(), static_cast<std::size_t>(bodyBytes)});
        parts.push_back(iovec{const_cast<char*>(recordEnd), 4});
        if (!writeParts(descriptor, start, parts)) {
            // No torn record stays behind for a later one to follow.
            cutBack();
            return false;
        }
        written = true;
        return true;
    }

    bool isWritten() const { return written; }
    qint64 getStart() const { return start; }

    void cutBack()
    {
        written = false;
        // A file that cannot be cut back (a device) keeps nothing anyway.
        if (descriptor >= 0 && start >= 0 && ::ftruncate(descriptor, start) != 0)
            return;
    }

private:
    int descriptor = -1;
    qint64 start = -1;
    bool written = false;
};

// Appends one side's record to its file on the global pool, while the
// caller goes on (with the surface rebuild). It only reads the changes and
// waits for nothing.
class RecordWrite : public QRunnable
{
public:
    RecordWrite() { setAutoDelete(false); }

    void arm(QString toPath, const QByteArray* toHeader, std::uint64_t toCount,
             const std::vector<SlabChanges>* toSlabs, bool toAfter)
    {
        path = std::move(toPath);
        header = toHeader;
        count = toCount;
        slabs = toSlabs;
        after = toAfter;
        done = false;
        // Publishes the fields above to the pool thread; the pool hands the
        // task over inside the Qt library, where race detectors do not see it.
        armed.store(true, std::memory_order_release);
    }

    void run() override
    {
        armed.load(std::memory_order_acquire);
        try {
            file.append(path, *header, count, *slabs, after);
        } catch (const std::bad_alloc&) {
            file.cutBack();
        }
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        // Under the lock: the waiter may end this object once it sees done.
        finished.notify_one();
    }

    // Runs the write here if no pool thread has started it yet, else waits
    // for it.
    void wait()
    {
        if (QThreadPool::globalInstance()->tryTake(this)) {
            run();
            return;
        }
        std::unique_lock<std::mutex> lock(mutex);
        finished.wait(lock, [this] { return done; });
    }

    RecordFile file;

private:
    QString path;
    const QByteArray* header = nullptr;
    std::uint64_t count = 0;
    const std::vector<SlabChanges>* slabs = nullptr;
    bool after = false;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = true;
    std::atomic<bool> armed{false};
};

} // namespace

// The changes of a step from the moment they are known until both files
// hold their records: the buffers the changes lie in and the two writes.
struct VolumeSnapshot::PendingRecords
{
    ~PendingRecords()
    {
        for (NoteBuffer& buffer : scratch)
            KeptBuffers<Entry>::instance().give(std::move(buffer));
    }

    // The simulation's notes, which hold the changes once sorted.
    std::unique_ptr<Core::Operations::CellChangeLog> log;
    std::vector<NoteBuffer> scratch;
    // Changes listed apart from the notes (compared, or sorted as one).
    std::vector<LogEntries> lists;
    std::vector<SlabChanges> slabs;
    bool found = false;
    std::uint64_t count = 0;
    QByteArray header;
    RecordWrite writes[2];
    bool writing = false;
};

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

VolumeSnapshot::~VolumeSnapshot()
{
    finishRedoRecord();
}

bool VolumeSnapshot::recordUndoState(Model::Automaton::TotalVolume* volume)
{
    finishRedoRecord();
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
    startRedoRecord(volume);
    return finishRedoRecord();
}

void VolumeSnapshot::startRedoRecord(Model::Automaton::TotalVolume* volume)
{
    finishRedoRecord();
    pending.reset(new PendingRecords());
    try {
        pending->found = log ? changesFromLog(volume) : changesCompared(volume);
    } catch (const std::bad_alloc&) {
        pending->found = false;
    }
    log.reset();
    before = Util::LargePageBuffer<std::uint32_t>();
    if (pending->found)
        startWrites(volume);
}

bool VolumeSnapshot::finishRedoRecord()
{
    if (!pending)
        return isRecorded();
    const std::unique_ptr<PendingRecords> done = std::move(pending);
    if (!done->writing)
        return false;
    for (RecordWrite& write : done->writes)
        write.wait();
    RecordFile& undoFile = done->writes[0].file;
    RecordFile& redoFile = done->writes[1].file;
    if (!undoFile.isWritten() || !redoFile.isWritten()) {
        // Half a pair would undo a step that cannot be redone.
        undoFile.cutBack();
        redoFile.cutBack();
        return false;
    }
    undoOffset = undoFile.getStart();
    redoOffset = redoFile.getStart();
    changedCells = done->count;
    return true;
}

bool VolumeSnapshot::changesCompared(Model::Automaton::TotalVolume* volume)
{
    if (!context || !volume || before.size() != volume->getCellCount() ||
        before.size() > std::numeric_limits<std::uint32_t>::max())
        return false;
    const std::uint32_t* ids = before.data();
    const std::size_t slabCount =
        static_cast<std::size_t>(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
    std::vector<LogEntries>& lists = pending->lists;
    lists.resize(2 * slabCount);
    const Model::Automaton::Voxel* cells = volume->lockVoxels();
    unsigned slabsRun = 0;
    try {
        forEachSlab(*volume, slabsRun, [&](std::size_t first, std::size_t end, unsigned slab) {
            LogEntries& undo = lists[2 * slab];
            LogEntries& redo = lists[2 * slab + 1];
            for (std::size_t i = first; i < end; ++i) {
                const std::uint32_t now = cells[i].getMaterialId();
                if (now != ids[i]) {
                    undo.push_back(Entry{static_cast<std::uint32_t>(i), ids[i]});
                    redo.push_back(Entry{static_cast<std::uint32_t>(i), now});
                }
            }
        });
    } catch (const std::bad_alloc&) {
        volume->unlockVoxels();
        return false;
    }
    volume->unlockVoxels();
    pending->slabs.resize(slabCount);
    for (std::size_t slab = 0; slab < slabCount; ++slab)
        pending->slabs[slab] =
            SlabChanges{lists[2 * slab].data(), lists[2 * slab + 1].data(), lists[2 * slab].size()};
    return true;
}

Core::Operations::CellChangeLog*
VolumeSnapshot::startChangeLog(Model::Automaton::TotalVolume* volume)
{
    finishRedoRecord();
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

bool VolumeSnapshot::changesFromLog(Model::Automaton::TotalVolume* volume)
{
    pending->log = std::move(log);
    Core::Operations::CellChangeLog* const notes = pending->log.get();
    if (!context || !volume || loggedCellCount != volume->getCellCount() ||
        loggedCellCount > std::numeric_limits<std::uint32_t>::max())
        return false;
    const std::size_t slabCount = notes->getSlabCount();
    std::vector<SlabChanges>& slabs = pending->slabs;
    slabs.resize(slabCount);
    pending->scratch.resize(slabCount);
    std::vector<Util::SlabPassRunner::SlabBounds> bounds;
    for (unsigned k = 0; k < slabCount; ++k)
        bounds.emplace_back(k, k + 1);
    bool failed = false;
    const Model::Automaton::Voxel* cells = volume->lockVoxels();
    {
        Util::SlabPassRunner runner(static_cast<unsigned>(std::max<std::size_t>(1, slabCount)));
        runner.run(bounds, [&](unsigned slab, unsigned, unsigned) {
            try {
                changedFromLog(notes->getSlab(slab), pending->scratch[slab], cells, loggedCellCount,
                               slabs[slab]);
            } catch (const std::bad_alloc&) {
                failed = true;
            }
        });
    }
    volume->unlockVoxels();
    if (failed)
        return false;
    if (inCellOrder(slabs))
        return true;
    // Slabs noted in another order than their cells: list them as one.
    struct Change
    {
        std::uint32_t cell, before, after;
    };
    std::vector<Change> all;
    for (const SlabChanges& slab : slabs)
        for (std::size_t k = 0; k < slab.count; ++k)
            all.push_back(Change{slab.undo[k].cell, slab.undo[k].before, slab.redo[k].before});
    std::sort(all.begin(), all.end(),
              [](const Change& a, const Change& b) { return a.cell < b.cell; });
    // A cell noted by two slabs has no one material before the step.
    if (std::adjacent_find(all.begin(), all.end(), [](const Change& a, const Change& b) {
            return a.cell == b.cell;
        }) != all.end())
        return false;
    pending->lists.assign(2, LogEntries(all.size()));
    for (std::size_t k = 0; k < all.size(); ++k) {
        pending->lists[0][k] = Entry{all[k].cell, all[k].before};
        pending->lists[1][k] = Entry{all[k].cell, all[k].after};
    }
    slabs.assign(1, SlabChanges{pending->lists[0].data(), pending->lists[1].data(), all.size()});
    return true;
}

void VolumeSnapshot::startWrites(Model::Automaton::TotalVolume* volume)
{
    std::uint64_t count = 0;
    for (const SlabChanges& slab : pending->slabs)
        count += slab.count;
    pending->count = count;
    pending->header = recordHeader(key.toUtf8(), serial,
                                   static_cast<std::uint64_t>(volume->getCellCount()), count);
    Model::Persistence::PersistenceRegistry* files = context->getPersistenceRegistry();
    pending->writes[0].arm(files->getUndoFilePath(), &pending->header, count, &pending->slabs,
                           false);
    pending->writes[1].arm(files->getRedoFilePath(), &pending->header, count, &pending->slabs,
                           true);
    pending->writing = true;
    for (RecordWrite& write : pending->writes)
        QThreadPool::globalInstance()->start(&write);
}

void VolumeSnapshot::undo(Model::Automaton::TotalVolume* volume)
{
    finishRedoRecord();
    if (!volume)
        return;
    if (context && isRecorded())
        restoreRecord(context->getPersistenceRegistry()->getUndoFilePath(), undoOffset, volume);
    volume->getPainter()->update();
}

void VolumeSnapshot::redo(Model::Automaton::TotalVolume* volume)
{
    finishRedoRecord();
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
    std::uint64_t bodyBytes = 0;
    if (file.read(reinterpret_cast<char*>(&bodyBytes), 8) != 8)
        return;
    // Read whole and checked before any cell changes, so a short or damaged
    // record changes none.
    const std::uint64_t left = static_cast<std::uint64_t>(file.size() - file.pos());
    if (left < 4 || bodyBytes > left - 4)
        return;
    const std::size_t size = static_cast<std::size_t>(bodyBytes) + 4;
    std::vector<char> body(size);
    if (file.read(body.data(), static_cast<qint64>(size)) != static_cast<qint64>(size) ||
        std::memcmp(body.data() + bodyBytes, recordEnd, 4) != 0 ||
        !readRuns(body.data(), static_cast<std::size_t>(bodyBytes), cellCount, changedCells,
                  nullptr))
        return;
    Model::Automaton::Voxel* cells = volume->lockVoxels();
    readRuns(body.data(), static_cast<std::size_t>(bodyBytes), cellCount, changedCells, cells);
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
