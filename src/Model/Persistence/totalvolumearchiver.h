#pragma once

#include "Model/Persistence/objectarchiver.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Model {

namespace Automaton {
class Voxel;
}

namespace Persistence {

// TotalVolumeArchiver: writes a cell volume as an "Object" element (sizes and
// cell sizes as attributes, a "State" with every cell's material id and a
// "Position") and builds a new volume from such an element. Reading is
// lenient about attribute order, missing cell sizes and short "State" lists,
// but skips, with a warning, an element whose sizes are missing, zero or too
// large, whose cells would not fit in the machine's memory, or whose cell
// sizes are not finite positive numbers.
class TotalVolumeArchiver : public ObjectArchiver
{
public:
    // Largest number of cells a volume read from a file may have. A small
    // file can name any size (missing ids read as empty), so the reader
    // checks before it allocates: 2^28 cells (640^3 is below) need about
    // 8 GiB for the cell records and the id list while loading.
    static constexpr std::uint64_t defaultMaxCellCount = std::uint64_t(1) << 28;

    TotalVolumeArchiver();

    void setWriter(QXmlStreamWriter* writer) override;
    void setReader(QXmlStreamReader* reader) override;
    void setMaterialIdMap(std::map<int, int>* map) override;
    void setWarningList(QStringList* warnings) override;
    bool write(boost::shared_ptr<Object> object) override;
    boost::shared_ptr<Object> read() override;
    // The cell count of the element's sizes times getBytesPerCell, or 0
    // when read would skip the element for its sizes or its memory alone.
    std::uint64_t getBytesToRead() const override;

    void writeState(const Automaton::Voxel* cells, std::size_t cellCount);
    // Fills ids (sized to the cell count, all 0) from the text of the "State"
    // element the reader stands on, mapping each id through the material-id
    // map when one is set.
    void readState(std::vector<unsigned>& ids);

    void setMaxCellCount(std::uint64_t count) { maxCellCount = count; }
    std::uint64_t getMaxCellCount() const { return maxCellCount; }
    // Bytes a volume read from a file may take while it is built: the
    // machine's physical memory unless set otherwise, no bound when 0.
    void setMemoryLimit(std::uint64_t bytes) { memoryLimit = bytes; }
    std::uint64_t getMemoryLimit() const { return memoryLimit; }
    // What loading takes per cell: the cell record and the id read for it.
    static std::uint64_t getBytesPerCell();

private:
    void warn(const QString& message);

    QXmlStreamWriter* writer;
    QXmlStreamReader* reader;
    std::map<int, int>* materialIdMap;
    QStringList* warnings;
    std::uint64_t maxCellCount;
    std::uint64_t memoryLimit;
};

} // namespace Persistence
} // namespace Model
