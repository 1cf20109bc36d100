#include "Core/Operations/ExportData/csvdataexporter.h"

#include "Util/writabletarget.h"

#include <QDebug>
#include <QLocale>
#include <QMessageLogger>
#include <QSaveFile>
#include <QTextCodec>
#include <QTextStream>
#include <QVariant>

#include <charconv>
#include <cstring>
#include <vector>

namespace Core {
namespace Operations {

const QString CSVDataExporter::particleCountTypeP =
    QStringLiteral("Random Walk Particle Count Type P");
const QString CSVDataExporter::particleCountTypeN =
    QStringLiteral("Random Walk Particle Count Type N");

namespace {

constexpr std::uint64_t countersPerCell = 7;
// Text is handed to the stream in pieces of about this size.
constexpr std::size_t chunkSize = 1 << 20;
constexpr int utf8Mib = 106;
constexpr int latin1Mib = 4;
constexpr int asciiMib = 3;

#define FABRISCA_DEBUG QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).debug().noquote

// Writes a total as the stream writes a double in scientific notation with
// 10 digits after the point, followed by the separator " ; ": 19 bytes. A
// 32-bit total has at most 10 digits, so the mantissa is exact and its
// digits are those of the integer.
constexpr std::size_t fieldLength = 19;
char* writeField(char* out, std::uint32_t total)
{
    char digits[10];
    const int count = static_cast<int>(std::to_chars(digits, digits + 10, total).ptr - digits);
    out[0] = digits[0];
    out[1] = '.';
    std::memcpy(out + 2, digits + 1, static_cast<std::size_t>(count - 1));
    std::memset(out + 1 + count, '0', static_cast<std::size_t>(11 - count));
    std::memcpy(out + 12, "e+0", 3);
    out[15] = static_cast<char>('0' + (count - 1));
    std::memcpy(out + 16, " ; ", 3);
    return out + fieldLength;
}

} // namespace

CSVDataExporter::CSVDataExporter(QString& fileName) : fileName(fileName)
{
    FABRISCA_DEBUG() << "Opening file";
}

int CSVDataExporter::saveDataToFile(const QString& dataName, const QVariant& data,
                                    std::uint64_t sizeX, std::uint64_t sizeY, std::uint64_t sizeZ)
{
    errorMessage.clear();
    // Name and value are checked before the file is opened, so a wrong
    // choice does not empty an existing file.
    if (dataName != particleCountTypeP && dataName != particleCountTypeN) {
        FABRISCA_DEBUG() << "Unexpected data type";
        errorMessage = QStringLiteral("\"%1\" is no particle-count field").arg(dataName);
        return -1;
    }
    FABRISCA_DEBUG() << "Data type is one of the expected values";
    // The stored pointer, or what the value converts to; a value without
    // an array is never read through.
    const void* array = data.value<void*>();
    if (!array) {
        FABRISCA_DEBUG() << "No counter array";
        errorMessage = QStringLiteral("The volume holds no counts under \"%1\"").arg(dataName);
        return -1;
    }

    const QString problem = Util::WritableTarget::problem(fileName);
    if (!problem.isEmpty()) {
        errorMessage = QStringLiteral("Cannot write %1: %2").arg(fileName, problem);
        FABRISCA_DEBUG() << "Done";
        return -1;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        errorMessage =
            QStringLiteral("Cannot open %1 for writing: %2").arg(fileName, file.errorString());
        FABRISCA_DEBUG() << "Done";
        return -1;
    }
    FABRISCA_DEBUG() << "File is open";
    QTextStream stream(&file);
    int result =
        saveParticleData(stream, static_cast<const std::uint32_t*>(array), sizeX, sizeY, sizeZ);
    stream.flush();
    // A short write (a full disk) shows in the stream's status or in the
    // bytes that reached the file.
    if (stream.status() != QTextStream::Ok || file.error() != QFileDevice::NoError ||
        !Util::WritableTarget::flush(file) || file.size() != file.pos()) {
        errorMessage = QStringLiteral("Cannot write %1: %2")
                           .arg(fileName, Util::WritableTarget::failureReason(file));
        file.cancelWriting();
        result = -1;
    } else if (!file.commit()) {
        errorMessage = QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString());
        result = -1;
    }
    FABRISCA_DEBUG() << "Done";
    return result;
}

int CSVDataExporter::saveParticleData(QTextStream& stream, const std::uint32_t* counters,
                                      std::uint64_t sizeX, std::uint64_t sizeY, std::uint64_t sizeZ)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    stream.setLocale(english);
    stream.setRealNumberNotation(QTextStream::ScientificNotation);
    stream.setRealNumberPrecision(10);
    FABRISCA_DEBUG() << "Writing to stream";

    // The table is plain ASCII, which an ASCII-compatible encoding leaves
    // as it is: then the pieces go to the stream's device directly, saving
    // the stream's conversion to UTF-16 and back.
    QIODevice* device = stream.device();
    const QTextCodec* codec = stream.codec();
    const bool direct = device && codec && !stream.generateByteOrderMark() &&
                        (codec->mibEnum() == utf8Mib || codec->mibEnum() == latin1Mib ||
                         codec->mibEnum() == asciiMib);
    if (direct)
        stream.flush();

    std::vector<char> buffer(chunkSize);
    char* const begin = buffer.data();
    char* const end = begin + buffer.size();
    char* out = begin;
    auto handOver = [&]() {
        const qint64 length = out - begin;
        if (!direct)
            stream << QLatin1String(begin, static_cast<int>(length));
        else if (!Util::WritableTarget::writeAll(*device, begin, length))
            stream.setStatus(QTextStream::WriteFailed);
        out = begin;
    };
    // Room for a field, or for a layer line with its line ends.
    const std::size_t room = 64;
    const std::uint32_t* cell = counters;
    for (std::uint64_t x = 0; x < sizeX; ++x) {
        if (static_cast<std::size_t>(end - out) < room)
            handOver();
        const QByteArray layer = "X: " + english.toString(static_cast<qulonglong>(x)).toLatin1();
        std::memcpy(out, layer.constData(), static_cast<std::size_t>(layer.size()));
        out += layer.size();
        *out++ = '\n';
        for (std::uint64_t y = 0; y < sizeY; ++y) {
            for (std::uint64_t z = 0; z < sizeZ; ++z) {
                // Unsigned arithmetic wraps past 4294967295, as the
                // counters do.
                std::uint32_t total = 0;
                for (std::uint64_t k = 0; k < countersPerCell; ++k)
                    total += cell[k];
                cell += countersPerCell;
                if (static_cast<std::size_t>(end - out) < room)
                    handOver();
                out = writeField(out, total);
            }
            if (static_cast<std::size_t>(end - out) < room)
                handOver();
            *out++ = '\n';
        }
        if (static_cast<std::size_t>(end - out) < room)
            handOver();
        *out++ = '\n';
        *out++ = '\n';
    }
    handOver();
    FABRISCA_DEBUG() << "Done writing to stream.";
    return 0;
}

} // namespace Operations
} // namespace Core
