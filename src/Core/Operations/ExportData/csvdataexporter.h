#pragma once

#include <QString>

#include <cstdint>

class QTextStream;
class QVariant;

namespace Core {
namespace Operations {

// CSVDataExporter: writes the particle-count field of a cell volume as a
// plain-text table: for every x a line "X: " and x, one line per y with the
// total count of each cell along z in scientific notation, then two empty
// lines. The file is replaced only by a complete table, so a failed export
// leaves an earlier file as it was.
class CSVDataExporter
{
public:
    static const QString particleCountTypeP;
    static const QString particleCountTypeN;

    // Keeps a reference to the caller's file name, which must outlive it.
    explicit CSVDataExporter(QString& fileName);

    // 0 when the table was written; -1 when the name is not a particle-count
    // field, the value holds no counter array, or the file cannot be written
    // (getErrorMessage tells why). The file is not touched unless the table
    // can be written.
    int saveDataToFile(const QString& dataName, const QVariant& data, std::uint64_t sizeX,
                       std::uint64_t sizeY, std::uint64_t sizeZ);
    // Writes the table of sizeX * sizeY * sizeZ cells of 7 counters each;
    // a cell's total is their sum as an unsigned 32-bit number. Returns 0.
    int saveParticleData(QTextStream& stream, const std::uint32_t* counters, std::uint64_t sizeX,
                         std::uint64_t sizeY, std::uint64_t sizeZ);

    QString getErrorMessage() const { return errorMessage; }

private:
    QString& fileName;
    QString errorMessage;
};

} // namespace Operations
} // namespace Core
