/*
 * Spreads doping from empty cells through dopable ones. setCell gives a cell its start fields and
 * says whether it may join the front, pushNeighbours passes a changed cell's effect on to its
 * dopable face neighbours, and rule() rewrites free dopable cells. All three rely on isDopable, so
 * the lookup is filled before dope() can run.
 */
#include "Core/Operations/DopingOperation/simpledoping.h"

#include <set>

namespace Core {
namespace Operations {

SimpleDoping::SimpleDoping(Model::Automaton::TotalVolume* volume,
                           const SimpleDopingParameters& parameters)
    : FaceFrontStep(volume, parameters.depth, FrontNeighbour::Empty), material(parameters.material),
      depth(parameters.depth), dopable(false, depth, depth, depth), kept(true, depth, depth, depth)
{
    computeNeighbourOffsets();
    // This local set hides the member of the same name; it sorts the ids and drops repeats, so 3,
    // 1, 3 becomes 1, 3.
    const std::set<unsigned> dopable(parameters.dopableMaterials.begin(),
                                     parameters.dopableMaterials.end());
    dopableLookup.assign(dopable.begin(), dopable.end());
}

void SimpleDoping::dope()
{
    run(getDistanceStepCount(depth, getSmallestCellSize()));
}

void SimpleDoping::pushNeighbours(unsigned cell, int x0, int x1, CellIndexSet& newFront,
                                  unsigned slab)
{
    unsigned x, y, z;
    getCellCoordinates(cell, x, y, z);
    bool inside[6];
    unsigned index[6];
    getFaceNeighbours(cell, x, y, z, inside, index);
    for (int k = 0; k < 6; ++k) {
        if (!inside[k] || !isDopable(voxels[index[k]].getMaterialId()))
            continue;
        // Only the x steps (4 and 5) can leave the slab.
        const int nx = static_cast<int>(x) + (k == 4 ? -1 : k == 5 ? 1 : 0);
        // The slab covers x0 up to but not including x1: for 10 and 20, a neighbour at 9 goes to
        // toPrevious and one at 20 to toNext. Both are indexed by the pushing slab, so it fills
        // only its own sets.
        if (nx < x0)
            toPrevious[slab].insert(index[k]);
        else if (nx >= x1)
            toNext[slab].insert(index[k]);
        else
            newFront.insert(index[k]);
    }
}

inline bool SimpleDoping::setCell(Model::Automaton::Voxel& voxel) const
{
    const unsigned current = voxel.getMaterialId();
    if (current == 0) {
        voxel.setFixedAndDistance(source);
        return false;
    }
    const bool candidate = isDopable(current);
    voxel.setFixedAndDistance(candidate ? dopable : kept);
    return candidate;
}

inline auto SimpleDoping::rule() const
{
    return [this](const Model::Automaton::Voxel& voxel, unsigned& newMaterial) {
        // Once a cell has become a material outside the dopable list, later visits leave it alone.
        if (voxel.isFixed() || !isDopable(voxel.getMaterialId()))
            return false;
        newMaterial = material;
        return true;
    };
}

template class RelaxingStep<SimpleDoping>;
template class FaceFrontStep<SimpleDoping>;

} // namespace Operations
} // namespace Core
