#include "Core/Operations/connectedfilm.h"

#include "Model/Automaton/totalvolume.h"

#include <algorithm>
#include <limits>
#include <new>

namespace Core {
namespace Operations {

namespace {

// Holds a volume's cells for the life of the scope, on every way out.
class CellLock
{
public:
    explicit CellLock(Model::Automaton::TotalVolume& volume)
        : volume(volume), cells(volume.lockVoxels())
    {
    }
    CellLock(const CellLock&) = delete;
    CellLock& operator=(const CellLock&) = delete;
    ~CellLock() { volume.unlockVoxels(); }

    const Model::Automaton::Voxel* get() const { return cells; }

private:
    Model::Automaton::TotalVolume& volume;
    const Model::Automaton::Voxel* cells;
};

// One bit per cell: set while the cell is not yet taken.
class OpenCells
{
public:
    explicit OpenCells(std::size_t count) : words((count + 63) / 64, ~std::uint64_t(0)) {}

    bool isOpen(std::size_t i) const { return (words[i >> 6] >> (i & 63)) & 1u; }
    void take(std::size_t i) { words[i >> 6] &= ~(std::uint64_t(1) << (i & 63)); }

private:
    std::vector<std::uint64_t> words;
};

// The fill of one body, seed cell given, with stack entries of type Index
// (32 bits whenever the volume's cell count allows, which halves the stack).
// Writes the body into ids and returns its lowest and highest height.
template <typename Index> class BodyFill
{
public:
    BodyFill(const Model::Automaton::TotalVolume& volume, const Model::Automaton::Voxel* cells,
             std::uint32_t material, bool invert, unsigned* ids)
        : sizeX(volume.getSizeX()), sizeY(volume.getSizeY()), sizeZ(volume.getSizeZ()),
          layer(sizeY * sizeZ), cells(cells), material(material), invert(invert), ids(ids),
          open(volume.getCellCount())
    {
    }

    // Returns the number of cells of the body.
    std::size_t fill(std::size_t seed)
    {
        // Filled a run of one column at a time: the stack holds one cell of
        // each run still to fill, a run being the cells of the body that
        // follow each other along z. Runs are taken whole when popped, so
        // each cell is taken once, and the stack holds a few entries per
        // column.
        std::size_t taken = 0;
        stack.push_back(static_cast<Index>(seed));
        while (!stack.empty()) {
            const std::size_t start = stack.back();
            stack.pop_back();
            if (!open.isOpen(start))
                continue;
            const std::size_t column = start / sizeZ;
            const std::size_t base = column * sizeZ;
            std::size_t first = start - base;
            std::size_t last = first;
            while (first > 0 && joins(base + first - 1))
                --first;
            while (last + 1 < sizeZ && joins(base + last + 1))
                ++last;
            for (std::size_t z = first; z <= last; ++z)
                open.take(base + z);
            taken += last - first + 1;

            const std::size_t x = column / sizeY;
            const std::size_t y = column - x * sizeY;
            if (invert) {
                // Turned by 180 degrees about the x axis: (x, Y-1-y, Z-1-z).
                unsigned* target = ids + (x * sizeY + (sizeY - 1 - y)) * sizeZ + (sizeZ - 1 - last);
                std::fill(target, target + (last - first + 1), material);
                lowest = std::min(lowest, sizeZ - 1 - last);
                highest = std::max(highest, sizeZ - 1 - first);
            } else {
                std::fill(ids + base + first, ids + base + last + 1, material);
                lowest = std::min(lowest, first);
                highest = std::max(highest, last);
            }

            // One entry for each run of the body beside this one, in the
            // four neighbouring columns; the run's own ends were reached above.
            if (x > 0)
                besides(base - layer, first, last);
            if (x + 1 < sizeX)
                besides(base + layer, first, last);
            if (y > 0)
                besides(base - sizeZ, first, last);
            if (y + 1 < sizeY)
                besides(base + sizeZ, first, last);
        }
        return taken;
    }

    std::size_t lowest = std::numeric_limits<std::size_t>::max();
    std::size_t highest = 0;

private:
    bool joins(std::size_t i) const
    {
        return open.isOpen(i) && cells[i].getMaterialId() == material;
    }

    void besides(std::size_t neighbour, std::size_t first, std::size_t last)
    {
        bool inRun = false;
        for (std::size_t z = first; z <= last; ++z) {
            const bool joined = joins(neighbour + z);
            if (joined && !inRun)
                stack.push_back(static_cast<Index>(neighbour + z));
            inRun = joined;
        }
    }

    const std::size_t sizeX;
    const std::size_t sizeY;
    const std::size_t sizeZ;
    const std::size_t layer;
    const Model::Automaton::Voxel* const cells;
    const std::uint32_t material;
    const bool invert;
    unsigned* const ids;
    OpenCells open;
    std::vector<Index> stack;
};

} // namespace

ConnectedFilm::Result ConnectedFilm::extract(Model::Automaton::TotalVolume& source,
                                             const ExtractFilmParameters& parameters)
{
    const std::uint32_t material = parameters.materialId;
    const std::size_t sizeZ = source.getSizeZ();
    const std::size_t count = source.getCellCount();

    Result result;
    result.materialIds.assign(count, 0);
    if (material == 0 || count == 0)
        return result;

    std::size_t lowest = 0;
    std::size_t highest = 0;
    {
        CellLock lock(source);
        const Model::Automaton::Voxel* cells = lock.get();
        std::size_t seed = 0;
        while (seed < count && cells[seed].getMaterialId() != material)
            ++seed;
        if (seed == count)
            return result;

        unsigned* ids = result.materialIds.data();
        if (count <= std::numeric_limits<std::uint32_t>::max()) {
            BodyFill<std::uint32_t> body(source, cells, material, parameters.invert, ids);
            result.cellCount = body.fill(seed);
            lowest = body.lowest;
            highest = body.highest;
        } else {
            BodyFill<std::size_t> body(source, cells, material, parameters.invert, ids);
            result.cellCount = body.fill(seed);
            lowest = body.lowest;
            highest = body.highest;
        }
    }

    // Down to the bottom: every column moves by the body's lowest height.
    if (lowest > 0) {
        const std::size_t span = highest - lowest + 1;
        for (std::size_t column = 0; column < count / sizeZ; ++column) {
            unsigned* ids = result.materialIds.data() + column * sizeZ;
            std::copy(ids + lowest, ids + highest + 1, ids);
            std::fill(ids + std::max(span, lowest), ids + highest + 1, 0u);
        }
    }
    return result;
}

Util::Vector3D ConnectedFilm::offsetBeside(const Model::Automaton::TotalVolume& source)
{
    const float largest =
        std::max({source.getCellSizeX(), source.getCellSizeY(), source.getCellSizeZ()});
    return Util::Vector3D((double(source.getSizeX()) + 10.0) * double(largest), 0.0, 0.0);
}

boost::shared_ptr<Model::Automaton::TotalVolume>
ConnectedFilm::buildVolume(const Model::Automaton::TotalVolume& source, const Result& film)
{
    boost::shared_ptr<Model::Automaton::TotalVolume> volume;
    try {
        volume.reset(new Model::Automaton::TotalVolume(
            source.getSizeX(), source.getSizeY(), source.getSizeZ(), source.getCellSizeX(),
            source.getCellSizeY(), source.getCellSizeZ(), source.getPosition(), film.materialIds));
    } catch (const std::bad_alloc&) {
        volume.reset();
        return volume;
    }
    volume->translate(offsetBeside(source));
    return volume;
}

} // namespace Operations
} // namespace Core
