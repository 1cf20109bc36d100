#include "Core/Operations/IonImplantationOperation/ionimplantation.h"

#include "Model/Process/processfactory.h"

#include <QMutexLocker>

#include <cmath>

namespace Core {
namespace Operations {

IonImplantation::IonImplantation(Model::Automaton::TotalVolume* volume,
                                 const IonImplantationParameters& parameters)
    : AbstractDistanceCountingAutomatonNoFinalize(volume), material(parameters.dopant),
      implantationDepth(parameters.implantationDepth), verticalSpread(parameters.verticalSpread),
      annealingDistance(parameters.annealingDistance),
      annealingDistanceSquared(parameters.annealingDistance * parameters.annealingDistance)
{
    computeNeighbourOffsets();
    const Model::Process::Process process =
        Model::Process::ProcessFactory::getInstance()->getProcess(13);
    for (int id : process.getCompatibleMaterialIds())
        if (id >= 0)
            propagationMaterials.insert(static_cast<unsigned>(id));
    dopableLookup.assign(propagationMaterials.begin(), propagationMaterials.end());
    setUpStep = true;
    // Vectors change only by relaxation, the only useful initial vectors are
    // the band's, and the set-up step puts every free dopable neighbour of
    // the band into the first front.
    pushOnlyImprovableNeighbours = true;
}

IonImplantation::~IonImplantation() = default;

void IonImplantation::implant()
{
    run(getDistanceStepCount(annealingDistance, getSmallestCellSize()));
}

void IonImplantation::initSlab(unsigned x0, unsigned x1, unsigned slab)
{
    // The hand-off sets stay empty here, but a second run must not find the
    // last run's in them.
    QMutexLocker lock(&slabMutexes[slab]);
    toPrevious[slab].clear();
    toNext[slab].clear();
    changes[slab].clear();
    CellIndexSet& front = fronts[slab];
    front.clear();

    const float band = static_cast<float>(static_cast<double>(cellSizeZ) / 2 +
                                          static_cast<double>(verticalSpread));
    const float a = annealingDistance;
    for (unsigned x = x0; x < x1; ++x)
        for (unsigned y = 0; y < sizeY; ++y) {
            const unsigned column = (x * sizeY + y) * sizeZ;
            unsigned top = sizeZ;
            while (top > 0 && voxels[column + top - 1].getMaterialId() == 0)
                --top;
            // Ascending z keeps the front in cell order; each cell's rule
            // depends on its own depth only.
            for (unsigned z = 0; z < top; ++z) {
                Model::Automaton::Voxel& voxel = voxels[column + z];
                if (!isDopable(voxel.getMaterialId())) {
                    voxel.setFixed(true);
                    voxel.setDistance(a, a, a);
                    continue;
                }
                const float depth = static_cast<float>(top - z) * cellSizeZ;
                // Written so that a depth that is not a number makes no band.
                if (std::fabs(depth - implantationDepth) <= band) {
                    voxel.setFixed(true);
                    voxel.setDistance(0, 0, 0);
                    front.insert(column + z);
                } else {
                    voxel.setFixed(false);
                    voxel.setDistance(a, a, a);
                }
            }
            for (unsigned z = top; z < sizeZ; ++z) {
                Model::Automaton::Voxel& voxel = voxels[column + z];
                voxel.setFixed(true);
                voxel.setDistance(a, a, a);
            }
        }
    front.seal();
}

void IonImplantation::initCell(unsigned, unsigned) {}

void IonImplantation::setUpCell(unsigned cell, int x0, int x1, CellIndexSet& newFront,
                                unsigned slab)
{
    changes[slab].push_back(CellChange{cell, material, 0, 0, 0});
    unsigned x, y, z;
    getCellCoordinates(cell, x, y, z);
    bool inside[6];
    unsigned index[6];
    getFaceNeighbours(cell, x, y, z, inside, index);
    for (int k = 0; k < 6; ++k) {
        if (!inside[k])
            continue;
        // Fixed neighbours are band cells or not dopable: nothing to do for
        // them. Nothing writes a cell in this half of the step.
        const Model::Automaton::Voxel& neighbour = voxels[index[k]];
        if (neighbour.isFixed() || !isDopable(neighbour.getMaterialId()))
            continue;
        // Only the x steps (4 and 5) can leave the slab.
        if (k == 4 && static_cast<int>(x) - 1 < x0)
            toPrevious[slab].insert(index[k]);
        else if (k == 5 && static_cast<int>(x) + 1 >= x1)
            toNext[slab].insert(index[k]);
        else
            newFront.insert(index[k]);
    }
}

void IonImplantation::processCell(unsigned cell, int x0, int x1, CellIndexSet& newFront,
                                  unsigned slab)
{
    const Model::Automaton::Voxel& voxel = voxels[cell];
    if (voxel.isFixed() || !isDopable(voxel.getMaterialId()))
        return;
    relaxDistance(cell, annealingDistanceSquared, material, x0, x1, newFront, slab);
}

} // namespace Operations
} // namespace Core
