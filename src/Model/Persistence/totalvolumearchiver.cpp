/*
 * Streams a cell volume out as XML and rebuilds one from it. Reading goes in stages: the
 * attributes become a DeclaredSizes, checkSizes judges it before any cell memory is taken, the
 * children fill an id list and a position, and the volume is built last, from an element that was
 * read completely. getBytesToRead runs the same size check on the same attributes, so its estimate
 * and read agree on which sizes are refused. The stream pointers have to be set before each use;
 * while one is null, the calls that need it do nothing.
 */
#include "Model/Persistence/totalvolumearchiver.h"

#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/voxel.h"
#include "Model/Automaton/voxellock.h"
#include "Util/physicalmemory.h"

#include <QLocale>
#include <QStringRef>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

namespace Model {
namespace Persistence {

namespace {

// Six significant digits are kept, so 0.123456789 is written as 0.123457 and 1234567 as
// 1.23457e+06; toFloat reads both forms back.
QString generalNumber(double value)
{
    return QString::number(value, 'g', 6);
}

// One id of a "State" list; text that is no unsigned decimal number gives 0.
// Plain digit runs, which is all a written file holds, are converted here
// directly since a volume has millions of them.
unsigned parseId(const QChar* text, int length)
{
    // Nine digits give at most 999999999, which fits in 32 bits, so this path needs no overflow
    // check. Longer text goes to toUInt below, which reports a number that is too large.
    if (length <= 9) {
        unsigned value = 0;
        bool digits = true;
        for (int i = 0; i < length && digits; ++i) {
            const ushort c = text[i].unicode();
            digits = c >= '0' && c <= '9';
            // For "407" the value runs 4, 40, 407. A character that is no digit spoils the value,
            // but it also clears the flag, so the result is thrown away.
            value = value * 10 + (c - '0');
        }
        if (digits)
            return value;
    }
    bool ok = false;
    // fromRawData wraps the characters without copying them, so the string must not outlive the
    // text it points into.
    const unsigned value = QString::fromRawData(text, length).toUInt(&ok, 10);
    return ok ? value : 0;
}

// The sizes and cell sizes an "Object" element declares. Sizes are taken in
// 64 bits, so that a size beyond 32 bits or a cell count beyond the limit is
// seen before anything is allocated.
struct DeclaredSizes
{
    // Tells an absent size from one that is 0 or did not convert, since the size itself is 0 in
    // all these cases.
    bool hasSize[3] = {false, false, false};
    qulonglong size[3] = {0, 0, 0};
    // Warnings name the sizes as the file gives them, not as they convert.
    QString declared[3];
    // A cell size the element does not name stays 1.
    float cellSize[3] = {1.0f, 1.0f, 1.0f};
};

DeclaredSizes readDeclaredSizes(const QXmlStreamAttributes& attributes)
{
    static const char* const sizeNames[3] = {"size-x", "size-y", "size-z"};
    static const char* const cellSizeNames[3] = {"cellsize-x", "cellsize-y", "cellsize-z"};
    DeclaredSizes sizes;
    for (const QXmlStreamAttribute& attribute : attributes) {
        const QStringRef name = attribute.name();
        for (int axis = 0; axis < 3; ++axis) {
            bool ok = false;
            if (name == QLatin1String(sizeNames[axis])) {
                sizes.hasSize[axis] = true;
                sizes.declared[axis] = attribute.value().toString();
                const qulonglong value = attribute.value().toULongLong(&ok, 10);
                sizes.size[axis] = ok ? value : 0;
            } else if (name == QLatin1String(cellSizeNames[axis])) {
                const float value = attribute.value().toFloat(&ok);
                // Text that does not convert becomes 0, which read refuses as not positive; only
                // an absent attribute keeps the default of 1.
                sizes.cellSize[axis] = ok ? value : 0.0f;
            }
        }
    }
    return sizes;
}

// Why declared sizes cannot be read, checked in this order, or Fits.
enum class SizeCheck
{
    Missing,
    NotPositive,
    TooManyCells,
    TooMuchMemory,
    Fits
};

// A volume holds fewer than 2^32 cells whatever the archiver's limit.
std::uint64_t cellLimit(std::uint64_t maxCellCount)
{
    return std::min<std::uint64_t>(maxCellCount, std::numeric_limits<std::uint32_t>::max());
}

SizeCheck checkSizes(const DeclaredSizes& sizes, std::uint64_t maxCellCount,
                     std::uint64_t memoryLimit)
{
    const qulonglong* size = sizes.size;
    // Comes before the test for zero because a missing size is 0 as well and would otherwise be
    // reported as not positive. The zero test in turn has to precede the division by size[2].
    if (!sizes.hasSize[0] || !sizes.hasSize[1] || !sizes.hasSize[2])
        return SizeCheck::Missing;
    if (size[0] == 0 || size[1] == 0 || size[2] == 0)
        return SizeCheck::NotPositive;
    // With each factor at most the limit, the product of two cannot wrap in
    // 64 bits.
    const std::uint64_t limit = cellLimit(maxCellCount);
    // Dividing the limit replaces a triple product that could wrap. With a limit of 2^28, 1024 x
    // 1024 x 512 is refused, as 1048576 exceeds 524288, while 1024 x 1024 x 256 passes with
    // exactly 2^28 cells.
    if (size[0] > limit || size[1] > limit || size[2] > limit ||
        size[0] * size[1] > limit / size[2])
        return SizeCheck::TooManyCells;
    // Linux hands out far more memory than it has and ends the program when
    // it is touched, so what cannot fit is refused before anything is taken.
    const std::uint64_t cells = size[0] * size[1] * size[2];
    // The limit is divided rather than the cell count multiplied, and rounding down stays exact:
    // at 32 bytes a cell, 1000 bytes admit 31 cells and refuse 32.
    if (memoryLimit != 0 && cells > memoryLimit / TotalVolumeArchiver::getBytesPerCell())
        return SizeCheck::TooMuchMemory;
    return SizeCheck::Fits;
}

} // namespace

// The memory size is asked for once here and then stands until setMemoryLimit changes it.
TotalVolumeArchiver::TotalVolumeArchiver()
    : writer(nullptr), reader(nullptr), materialIdMap(nullptr), warnings(nullptr),
      maxCellCount(defaultMaxCellCount), memoryLimit(Util::PhysicalMemory::getBytes())
{
}

std::uint64_t TotalVolumeArchiver::getBytesPerCell()
{
    // Both parts are counted because the id list is still alive while the volume is built from it.
    return sizeof(Automaton::Voxel) + sizeof(unsigned);
}

void TotalVolumeArchiver::setWriter(QXmlStreamWriter* newWriter)
{
    writer = newWriter;
}

void TotalVolumeArchiver::setReader(QXmlStreamReader* newReader)
{
    reader = newReader;
}

void TotalVolumeArchiver::setMaterialIdMap(std::map<int, int>* map)
{
    materialIdMap = map;
}

void TotalVolumeArchiver::setWarningList(QStringList* list)
{
    warnings = list;
}

void TotalVolumeArchiver::warn(const QString& message)
{
    if (warnings)
        warnings->append(message);
}

bool TotalVolumeArchiver::write(boost::shared_ptr<Object> object)
{
    // The cast gives an empty pointer for a null object and for any other kind of object, so write
    // fails before it has put anything on the stream.
    const boost::shared_ptr<Automaton::TotalVolume> volume =
        boost::dynamic_pointer_cast<Automaton::TotalVolume>(object);
    if (!writer || !volume)
        return false;

    // The attributes have to follow the start tag directly; once writeState opens its child, the
    // stream no longer accepts attributes for "Object".
    writer->writeStartElement(QStringLiteral("Object"));
    writer->writeAttribute(QStringLiteral("object-type"), QString::number(volume->getObjectType()));
    writer->writeAttribute(QStringLiteral("size-x"), QString::number(volume->getSizeX()));
    writer->writeAttribute(QStringLiteral("size-y"), QString::number(volume->getSizeY()));
    writer->writeAttribute(QStringLiteral("size-z"), QString::number(volume->getSizeZ()));
    writer->writeAttribute(QStringLiteral("cellsize-x"), generalNumber(volume->getCellSizeX()));
    writer->writeAttribute(QStringLiteral("cellsize-y"), generalNumber(volume->getCellSizeY()));
    writer->writeAttribute(QStringLiteral("cellsize-z"), generalNumber(volume->getCellSizeZ()));
    {
        // The inner block ends the lock's life as soon as the cells are written, so the pointer
        // from cells.get() must not be used beyond it.
        Automaton::VoxelLock cells(*volume);
        writeState(cells.get(), volume->getCellCount());
    }
    const Util::Vector3D position = volume->getPosition();
    // An empty element takes the attributes written next and needs no end tag of its own, so the
    // writeEndElement below closes "Object".
    writer->writeEmptyElement(QStringLiteral("Position"));
    writer->writeAttribute(QStringLiteral("pos-x"), generalNumber(position.x));
    writer->writeAttribute(QStringLiteral("pos-y"), generalNumber(position.y));
    writer->writeAttribute(QStringLiteral("pos-z"), generalNumber(position.z));
    writer->writeEndElement();
    return !writer->hasError();
}

void TotalVolumeArchiver::writeState(const Automaton::Voxel* cells, std::size_t cellCount)
{
    if (!writer)
        return;
    writer->writeStartElement(QStringLiteral("State"));
    // The text goes out in pieces of a few thousand ids: built whole it
    // would hold several bytes a cell beside the cells while a document of
    // millions of them is saved. The pieces join to the same character data.
    const std::size_t piece = 8192;
    // An id and its blank take at most 11 characters.
    std::vector<char> digits(piece * 11);
    // End of the buffer, which bounds each to_chars call.
    char* const limit = digits.data() + digits.size();
    std::size_t i = 0;
    // For 20000 cells the pieces hold 8192, 8192 and 3616 ids. The body runs once even for no
    // cells and then writes empty text.
    do {
        const std::size_t end = std::min(cellCount, i + piece);
        char* out = digits.data();
        for (; i < end; ++i) {
            // The blank follows the last id of a piece too; without it that id and the first one
            // of the next piece would run together into one number.
            out = std::to_chars(out, limit, cells[i].getMaterialId()).ptr;
            *out++ = ' ';
        }
        writer->writeCharacters(
            QString::fromLatin1(digits.data(), static_cast<int>(out - digits.data())));
    } while (i < cellCount);
    writer->writeEndElement();
}

void TotalVolumeArchiver::readState(std::vector<unsigned>& ids)
{
    if (!reader)
        return;
    // Takes the whole text at once and leaves the reader at the end tag of "State", from where the
    // loop in read goes on to the next child.
    const QString text = reader->readElementText(QXmlStreamReader::SkipChildElements);
    const QChar* data = text.constData();
    const int length = text.size();
    std::size_t stored = 0;
    int i = 0;
    // Stops at whichever ends first, text or slots: surplus ids are ignored, and a short list
    // leaves the remaining cells at 0. With three slots, " 5  12 " gives 5, 12, 0.
    while (i < length && stored < ids.size()) {
        while (i < length && data[i] == QLatin1Char(' '))
            ++i;
        const int start = i;
        while (i < length && data[i] != QLatin1Char(' '))
            ++i;
        // Only blanks were left at the end of the text, so there is no further id.
        if (i == start)
            break;
        // A run that is no number still fills its slot, as 0, so the ids after it keep their
        // cells.
        unsigned id = parseId(data + start, i - start);
        // An id the map does not hold stays as the file has it: with only 3 -> 12 in the map, "3
        // 4" is stored as 12 and 4.
        if (materialIdMap) {
            const auto mapped = materialIdMap->find(static_cast<int>(id));
            if (mapped != materialIdMap->end())
                id = static_cast<unsigned>(mapped->second);
        }
        ids[stored++] = id;
    }
}

std::uint64_t TotalVolumeArchiver::getBytesToRead() const
{
    if (!reader)
        return 0;
    const DeclaredSizes sizes = readDeclaredSizes(reader->attributes());
    // Refused on its own, it takes nothing.
    if (checkSizes(sizes, maxCellCount, memoryLimit) != SizeCheck::Fits)
        return 0;
    // Cannot wrap: SizeCheck::Fits means the cell count is below 2^32, which leaves ample room in
    // 64 bits for the bytes of a cell.
    return sizes.size[0] * sizes.size[1] * sizes.size[2] * getBytesPerCell();
}

boost::shared_ptr<Object> TotalVolumeArchiver::read()
{
    boost::shared_ptr<Object> none;
    if (!reader)
        return none;

    static const char* const axisNames[3] = {"x", "y", "z"};
    const DeclaredSizes sizes = readDeclaredSizes(reader->attributes());
    const qulonglong* size = sizes.size;
    const float* cellSize = sizes.cellSize;

    // Usable only while the reader still stands on the start of "Object": it then moves to that
    // element's end, so the caller can carry on with whatever follows.
    const auto skip = [this, &none](const QString& message) {
        warn(message);
        reader->skipCurrentElement();
        return none;
    };
    const QString sizeText =
        QStringLiteral("%1 x %2 x %3").arg(sizes.declared[0], sizes.declared[1], sizes.declared[2]);
    // Meaningful only for sizes that pass the cell limit (below).
    const std::uint64_t cells = size[0] * size[1] * size[2];
    switch (checkSizes(sizes, maxCellCount, memoryLimit)) {
    case SizeCheck::Missing:
        return skip(QStringLiteral("WARNING: A cell volume without its size along every axis was "
                                   "not loaded."));
    case SizeCheck::NotPositive:
        return skip(QStringLiteral("WARNING: A cell volume of size %1 was not loaded: every size "
                                   "must be a whole number of at least 1.")
                        .arg(sizeText));
    case SizeCheck::TooManyCells:
        return skip(QStringLiteral("WARNING: A cell volume of size %1 was not loaded: it has more "
                                   "than %2 cells.")
                        .arg(sizeText)
                        .arg(cellLimit(maxCellCount)));
    case SizeCheck::TooMuchMemory: {
        // The C locale keeps the wording of the sizes the same on every machine. Both values are
        // capped because formattedDataSize takes a signed number.
        const QLocale locale = QLocale::c();
        return skip(QStringLiteral("WARNING: A cell volume of size %1 was not loaded: it needs %2 "
                                   "of memory, more than the %3 this machine has.")
                        .arg(sizeText,
                             locale.formattedDataSize(static_cast<qint64>(std::min<std::uint64_t>(
                                 cells * getBytesPerCell(), std::numeric_limits<qint64>::max()))),
                             locale.formattedDataSize(static_cast<qint64>(std::min<std::uint64_t>(
                                 memoryLimit, std::numeric_limits<qint64>::max())))));
    }
    case SizeCheck::Fits:
        break;
    }
    for (int axis = 0; axis < 3; ++axis) {
        // The finite test is needed beside the comparison, since NaN <= 0 is false and would pass.
        if (!std::isfinite(cellSize[axis]) || cellSize[axis] <= 0.0f)
            return skip(QStringLiteral("WARNING: A cell volume of size %1 was not loaded: its cell "
                                       "size along %2 is not a positive number.")
                            .arg(sizeText, QLatin1String(axisNames[axis])));
    }
    const std::size_t cellCount = static_cast<std::size_t>(cells);
    const QString memoryMessage = QStringLiteral("WARNING: A cell volume of size %1 was not "
                                                 "loaded: there is not enough memory for it.")
                                      .arg(sizeText);

    std::vector<unsigned> ids;
    // An allocation can fail even within the memory limit; no child has been read yet, so skip
    // still works here.
    try {
        ids.assign(cellCount, 0);
    } catch (const std::bad_alloc&) {
        return skip(memoryMessage);
    }

    double position[3] = {0.0, 0.0, 0.0};
    bool stateRead = false;
    bool positionRead = false;
    // Children may come in either order. Each branch has to leave the reader at the end of its
    // child, because the loop ends at the first end tag it meets, meant to be that of "Object". A
    // second "State" or "Position" falls through to the last branch and is ignored.
    while (reader->readNextStartElement()) {
        if (reader->name() == QLatin1String("State") && !stateRead) {
            stateRead = true;
            readState(ids);
        } else if (reader->name() == QLatin1String("Position") && !positionRead) {
            positionRead = true;
            static const char* const positionNames[3] = {"pos-x", "pos-y", "pos-z"};
            const QXmlStreamAttributes positionAttributes = reader->attributes();
            for (const QXmlStreamAttribute& attribute : positionAttributes) {
                for (int axis = 0; axis < 3; ++axis) {
                    if (attribute.name() != QLatin1String(positionNames[axis]))
                        continue;
                    bool ok = false;
                    const float value = attribute.value().toFloat(&ok);
                    // A coordinate that does not convert or is not finite becomes 0 and does not
                    // cost the volume.
                    position[axis] = ok && std::isfinite(value) ? value : 0.0;
                }
            }
            reader->skipCurrentElement();
        } else {
            reader->skipCurrentElement();
        }
    }
    // A volume is only built from an element read to its end.
    if (reader->hasError())
        return none;

    boost::shared_ptr<Automaton::TotalVolume> volume;
    try {
        // The casts lose nothing, as every size passed a limit below 2^32.
        volume.reset(new Automaton::TotalVolume(
            static_cast<unsigned>(size[0]), static_cast<unsigned>(size[1]),
            static_cast<unsigned>(size[2]), cellSize[0], cellSize[1], cellSize[2],
            Util::Vector3D(position[0], position[1], position[2]), ids));
    } catch (const std::bad_alloc&) {
        // Only warns, unlike the earlier failures: the reader is already at the end of "Object",
        // and skipping again would swallow the rest of the enclosing element.
        warn(memoryMessage);
        return none;
    }
    volume->getPainter()->update();
    return volume;
}

} // namespace Persistence
} // namespace Model
