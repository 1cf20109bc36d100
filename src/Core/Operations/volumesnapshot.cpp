#include "Core/Operations/volumesnapshot.h"

#include "Core/Operations/operationcontext.h"
#include "Model/Automaton/totalvolume.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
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

} // namespace

VolumeSnapshot::VolumeSnapshot(QString key, int serial, Core::Operations::OperationContext* context)
    : key(std::move(key)), serial(serial), context(context)
{
}

VolumeSnapshot::VolumeSnapshot(QString key, Core::Operations::OperationContext* context)
    : key(std::move(key)), serial(context ? context->takeSnapshotSerial(this->key) : 0),
      context(context)
{
}

bool VolumeSnapshot::recordUndoState(Model::Automaton::TotalVolume* volume)
{
    if (!context)
        return false;
    return writeToFile(context->getPersistenceRegistry()->getUndoFilePath(), volume);
}

bool VolumeSnapshot::recordRedoState(Model::Automaton::TotalVolume* volume)
{
    if (!context)
        return false;
    return writeToFile(context->getPersistenceRegistry()->getRedoFilePath(), volume);
}

void VolumeSnapshot::undo(Model::Automaton::TotalVolume* volume)
{
    if (!volume)
        return;
    if (context)
        restoreFromFile(context->getPersistenceRegistry()->getUndoFilePath(), volume);
    volume->getPainter()->update();
}

void VolumeSnapshot::redo(Model::Automaton::TotalVolume* volume)
{
    if (!volume)
        return;
    if (context)
        restoreFromFile(context->getPersistenceRegistry()->getRedoFilePath(), volume);
    volume->getPainter()->update();
}

bool VolumeSnapshot::writeToFile(const QString& path, Model::Automaton::TotalVolume* volume)
{
    if (!volume || path.isEmpty())
        return false;

    const QByteArray header = key.toUtf8() + ' ' + QByteArray::number(serial) + '\n';
    const std::size_t cellCount = volume->getCellCount();
    // Room for every id at its widest (ten digits) and its separator.
    std::vector<char> record(static_cast<std::size_t>(header.size()) + cellCount * 11 + 1);
    char* out = std::copy(header.constData(), header.constData() + header.size(), record.data());
    char* const limit = record.data() + record.size();
    const Model::Automaton::Voxel* cells = volume->lockVoxels();
    for (std::size_t i = 0; i < cellCount; ++i) {
        out = std::to_chars(out, limit, cells[i].getMaterialId()).ptr;
        *out++ = ' ';
    }
    volume->unlockVoxels();
    if (cellCount > 0)
        --out;
    *out++ = '\n';
    const qint64 recordSize = out - record.data();

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const qint64 previousSize = file.size();
    const qint64 written = file.write(record.data(), recordSize);
    const bool flushed = file.flush();
    if (written != recordSize || !flushed) {
        // A torn record would hide the records appended after it.
        file.resize(previousSize);
        return false;
    }
    return true;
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
