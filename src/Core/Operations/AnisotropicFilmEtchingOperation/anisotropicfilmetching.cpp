/*
 * Etches one material by relaxing distance vectors outward from the empty cells. The constructor
 * prepares the measuring sizes and neighbour offsets, and etch() turns the depth into a step count
 * and runs the automaton. Initialisation marks each cell as source, blocked or etchable and fills
 * the slab's front, and rule() then empties free cells. initSlab and initCellAt express the same
 * start conditions in two ways, so a change to one must be made in the other.
 */
#include "Core/Operations/AnisotropicFilmEtchingOperation/anisotropicfilmetching.h"

#include "Core/Operations/horizontalratio.h"

namespace Core {
namespace Operations {

AnisotropicFilmEtching::AnisotropicFilmEtching(Model::Automaton::TotalVolume* volume,
                                               const AnisotropicFilmEtchingParameters& parameters)
    : DistanceStep(volume, parameters.depth), material(parameters.material), depth(parameters.depth)
{
    // With a ratio of 2, cells 1 wide are measured as 0.5 wide, so a depth of 4 spans 8 cells
    // sideways.
    applyHorizontalRatio(parameters.horizontalRatio, depth, cellSizeX, cellSizeY);
    computeNeighbourOffsets();
    propagationMaterials.insert(material);
    propagationMaterials.insert(0);
    // Vectors change only by relaxation, and the only useful initial vectors
    // are those of the empty sources, whose etchable neighbours all start in
    // the front.
    pushOnlyImprovableNeighbours = true;
    // One ring per slab index, so slabs do not share scratch memory; a slab index must stay below
    // threadCount.
    emptyRings.resize(static_cast<std::size_t>(threadCount));
}

void AnisotropicFilmEtching::etch()
{
    run(getDistanceStepCount(depth, getSmallestCellSize()));
}

inline void AnisotropicFilmEtching::initCellAt(unsigned cell, unsigned x, unsigned y, unsigned z,
                                               unsigned slab)
{
    Model::Automaton::Voxel& voxel = voxels[cell];
    const unsigned current = voxel.getMaterialId();
    if (current == 0) {
        voxel.setFixed(true);
        voxel.setDistance(0, 0, 0);
        return;
    }
    voxel.setDistance(depth, depth, depth);
    // Other materials start at the full depth but fixed, so they are not sources and rule()
    // refuses them.
    if (current != material) {
        voxel.setFixed(true);
        return;
    }
    voxel.setFixed(false);
    if (hasFaceNeighbour(cell, x, y, z, false))
        fronts[slab].insert(cell);
}

void AnisotropicFilmEtching::fillEmpty(unsigned x, std::uint8_t* empty) const
{
    // Cells are stored with z running fastest, then y, then x, so one x plane is a contiguous
    // block.
    const std::size_t plane = static_cast<std::size_t>(sizeY) * sizeZ;
    const Model::Automaton::Voxel* cells = voxels + x * plane;
    for (std::size_t i = 0; i < plane; ++i)
        empty[i] = cells[i].getMaterialId() == 0;
}

void AnisotropicFilmEtching::initSlab(unsigned x0, unsigned x1, unsigned slab)
{
    CellIndexSet& front = fronts[slab];
    front.clear();
    // The rule of initCellAt, with the emptiness of the planes x - 1, x and
    // x + 1 kept as bytes in a ring: the cells of the etched material, most
    // of the volume, then test their six neighbours in a few kilobytes
    // instead of in three planes of cell records.
    const std::size_t plane = static_cast<std::size_t>(sizeY) * sizeZ;
    std::vector<std::uint8_t>& ring = emptyRings[slab];
    ring.resize(3 * plane);
    // Plane p uses slot p % 3: planes 4, 5 and 6 take slots 1, 2 and 0, and plane 7 then
    // overwrites plane 4, which is no longer needed. The range test comes first because -1 % 3 is
    // -1 in C++.
    const auto emptyOf = [&](long p) -> std::uint8_t* {
        return p < 0 || p >= static_cast<long>(sizeX) ? nullptr : ring.data() + (p % 3) * plane;
    };
    // Loads planes x0 - 1 and x0, so that each turn of the main loop has to load only x + 1.
    for (long p = static_cast<long>(x0) - 1; p <= static_cast<long>(x0); ++p)
        if (std::uint8_t* empty = emptyOf(p))
            fillEmpty(static_cast<unsigned>(p), empty);
    for (long x = x0; x < static_cast<long>(x1); ++x) {
        if (std::uint8_t* empty = emptyOf(x + 1))
            fillEmpty(static_cast<unsigned>(x + 1), empty);
        const std::uint8_t* below = emptyOf(x - 1);
        const std::uint8_t* here = emptyOf(x);
        const std::uint8_t* above = emptyOf(x + 1);
        unsigned cell = static_cast<unsigned>(x) * sizeY * sizeZ;
        std::size_t i = 0;
        for (unsigned y = 0; y < sizeY; ++y)
            for (unsigned z = 0; z < sizeZ; ++z, ++i, ++cell) {
                Model::Automaton::Voxel& voxel = voxels[cell];
                const unsigned current = voxel.getMaterialId();
                if (current == 0) {
                    voxel.setFixed(true);
                    voxel.setDistance(0, 0, 0);
                    continue;
                }
                voxel.setDistance(depth, depth, depth);
                voxel.setFixed(current != material);
                // An offset of 1 is a z neighbour and an offset of sizeZ a y neighbour; the bounds
                // tests stop an index from wrapping into the next row or leaving the plane.
                if (current == material &&
                    ((z > 0 && here[i - 1]) || (z + 1 < sizeZ && here[i + 1]) ||
                     (y > 0 && here[i - sizeZ]) || (y + 1 < sizeY && here[i + sizeZ]) ||
                     (below && below[i]) || (above && above[i])))
                    front.insert(cell);
            }
    }
    front.seal();
}

inline auto AnisotropicFilmEtching::rule() const
{
    return [](const Model::Automaton::Voxel& voxel, unsigned& newMaterial) {
        if (voxel.isFixed())
            return false;
        // A cell emptied earlier in the run is still free, so another visit just gives 0 again.
        newMaterial = 0;
        return true;
    };
}

// The header declares these instantiations extern, so they are made here, after rule(), whose
// deduced return type must be known.
template class RelaxingStep<AnisotropicFilmEtching>;
template class DistanceStep<AnisotropicFilmEtching>;

} // namespace Operations
} // namespace Core
