/*
 * Describes a block of cells holding a sphere or a box of one material and turns it into a volume.
 * The factories sphere and box record the geometry, and buildVolume then has fillCells allocate
 * the grid and mark the cells inside the shape with the material id. Cells outside keep 0. Too
 * many cells or a failed allocation gives an empty pointer instead of an exception.
 */
#include "Core/Operations/substrateblueprint.h"

#include "Model/Automaton/totalvolume.h"

#include <algorithm>
#include <limits>
#include <new>

// The factories leave the cell sizes alone, so these stay 1 unless they are set afterwards.
SubstrateBlueprint::SubstrateBlueprint()
    : materialId(0), sizeX(0), sizeY(0), sizeZ(0), boxSizeX(0), boxSizeY(0), boxSizeZ(0),
      boxDeltaX(0), boxDeltaY(0), boxDeltaZ(0), radius(0), centerX(0), centerY(0), centerZ(0),
      spherical(false), cellSizeX(1.0f), cellSizeY(1.0f), cellSizeZ(1.0f)
{
}

SubstrateBlueprint SubstrateBlueprint::sphere(std::uint32_t materialId, std::uint32_t sizeX,
                                              std::uint32_t sizeY, std::uint32_t sizeZ,
                                              const Util::Vector3D& corner, std::uint32_t centerX,
                                              std::uint32_t centerY, std::uint32_t centerZ,
                                              std::uint32_t radius)
{
    SubstrateBlueprint substrate;
    substrate.materialId = materialId;
    substrate.sizeX = sizeX;
    substrate.sizeY = sizeY;
    substrate.sizeZ = sizeZ;
    substrate.corner = corner;
    substrate.centerX = centerX;
    substrate.centerY = centerY;
    substrate.centerZ = centerZ;
    substrate.radius = radius;
    substrate.spherical = true;
    return substrate;
}

SubstrateBlueprint SubstrateBlueprint::box(std::uint32_t materialId, std::uint32_t sizeX,
                                           std::uint32_t sizeY, std::uint32_t sizeZ,
                                           const Util::Vector3D& corner, std::uint32_t deltaX,
                                           std::uint32_t deltaY, std::uint32_t deltaZ,
                                           std::uint32_t boxSizeX, std::uint32_t boxSizeY,
                                           std::uint32_t boxSizeZ)
{
    SubstrateBlueprint substrate;
    substrate.materialId = materialId;
    substrate.sizeX = sizeX;
    substrate.sizeY = sizeY;
    substrate.sizeZ = sizeZ;
    substrate.corner = corner;
    substrate.boxDeltaX = deltaX;
    substrate.boxDeltaY = deltaY;
    substrate.boxDeltaZ = deltaZ;
    substrate.boxSizeX = boxSizeX;
    substrate.boxSizeY = boxSizeY;
    substrate.boxSizeZ = boxSizeZ;
    substrate.spherical = false;
    return substrate;
}

std::uint64_t SubstrateBlueprint::getCellCount() const
{
    // Each size is below 2^32, so the product of two fits; the third factor
    // is checked before it is applied.
    const std::uint64_t xy = static_cast<std::uint64_t>(sizeX) * sizeY;
    // Dividing avoids the overflow that multiplying first could cause. A product too large for 64
    // bits is reported as the maximum, which fillCells then refuses; the zero check guards the
    // division.
    if (sizeZ != 0 && xy > std::numeric_limits<std::uint64_t>::max() / sizeZ)
        return std::numeric_limits<std::uint64_t>::max();
    return xy * sizeZ;
}

bool SubstrateBlueprint::fillCells()
{
    cells.clear();
    const std::uint64_t count = getCellCount();
    // 2000 x 2000 x 1000 cells, 4,000,000,000, still pass; 2000 x 2000 x 1100, 4,400,000,000,
    // exceed 4,294,967,295 and are refused before any memory is requested.
    if (count > std::numeric_limits<std::uint32_t>::max())
        return false;
    try {
        cells.assign(static_cast<std::size_t>(count), 0u);
    } catch (const std::bad_alloc&) {
        // Leaves the blueprint with an empty grid after a failed allocation.
        cells = std::vector<std::uint32_t>();
        return false;
    }
    if (spherical)
        fillSphere();
    else
        fillBox();
    return true;
}

void SubstrateBlueprint::fillSphere()
{
    // The radius is squared in 64 bits: the radius box allows values whose
    // square does not fit in 32.
    const std::uint64_t radiusSquared = static_cast<std::uint64_t>(radius) * radius;
    // The radius counts cells of the z size, and squared distances are compared to avoid a root.
    // With radius 2 and cell sizes of 1 the limit is 4: an offset of (2, 0, 0) gives 4 and is
    // inside, (1, 1, 2) gives 6 and is outside.
    const float limit = static_cast<float>(radiusSquared) * (cellSizeZ * cellSizeZ);
    std::size_t index = 0;
    for (std::uint32_t x = 0; x < sizeX; ++x) {
        // The signed 64-bit difference keeps cells before the center negative: x = 3 with centerX
        // = 5 gives -2 instead of wrapping around.
        const float dx = static_cast<float>(static_cast<std::int64_t>(x) - centerX) * cellSizeX;
        for (std::uint32_t y = 0; y < sizeY; ++y) {
            const float dy = static_cast<float>(static_cast<std::int64_t>(y) - centerY) * cellSizeY;
            for (std::uint32_t z = 0; z < sizeZ; ++z, ++index) {
                const float dz =
                    static_cast<float>(static_cast<std::int64_t>(z) - centerZ) * cellSizeZ;
                if (limit >= dy * dy + dx * dx + dz * dz)
                    cells[index] = materialId;
            }
        }
    }
}

void SubstrateBlueprint::fillBox()
{
    // Exclusive end of the box along one axis, cut off at the grid. Size 10, delta 8 and extent 5
    // give min(10, 13) = 10; the 64-bit sum cannot wrap.
    const auto end = [](std::uint32_t size, std::uint32_t delta, std::uint32_t extent) {
        return static_cast<std::uint32_t>(
            std::min<std::uint64_t>(size, static_cast<std::uint64_t>(delta) + extent));
    };
    const std::uint32_t endX = end(sizeX, boxDeltaX, boxSizeX);
    const std::uint32_t endY = end(sizeY, boxDeltaY, boxSizeY);
    const std::uint32_t endZ = end(sizeZ, boxDeltaZ, boxSizeZ);
    // A box starting beyond the grid or without height would give std::fill a range whose start is
    // not before its end. Empty x and y ranges need no check, as their loops do not run.
    if (boxDeltaZ >= endZ)
        return;
    for (std::uint32_t x = boxDeltaX; x < endX; ++x) {
        for (std::uint32_t y = boxDeltaY; y < endY; ++y) {
            // Cells lie with z running fastest, then y, then x, the same order in which fillSphere
            // counts its index. With sizeY = 5 and sizeZ = 6, the column at x = 1, y = 2 starts at
            // (1 * 5 + 2) * 6 = 42.
            const std::size_t row = (static_cast<std::size_t>(x) * sizeY + y) * sizeZ;
            std::fill(cells.begin() + static_cast<std::ptrdiff_t>(row + boxDeltaZ),
                      cells.begin() + static_cast<std::ptrdiff_t>(row + endZ), materialId);
        }
    }
}

boost::shared_ptr<Model::Automaton::TotalVolume> SubstrateBlueprint::buildVolume()
{
    boost::shared_ptr<Model::Automaton::TotalVolume> volume;
    if (!fillCells())
        return volume;
    try {
        // The grid must be filled by now, since the constructor receives it together with the
        // sizes. Only a lack of memory is turned into an empty result; other exceptions pass to
        // the caller.
        volume.reset(new Model::Automaton::TotalVolume(sizeX, sizeY, sizeZ, cellSizeX, cellSizeY,
                                                       cellSizeZ, corner, cells));
    } catch (const std::bad_alloc&) {
        volume.reset();
    }
    return volume;
}
