#pragma once

#include "Core/Operations/AnisotropicFilmDepositionOperation/anisotropicfilmdepositionparameters.h"
#include "Core/Operations/abstractdistancecountingautomatonnofinalize.h"

namespace Core {
namespace Operations {

// AnisotropicFilmDeposition: grows a film of one material into the empty
// cells within the film thickness of the occupied cells, like isotropic
// deposition, but measures sideways with the cell sizes divided by the
// horizontal-to-vertical ratio, so the film reaches that many times as far
// sideways as up or down. Occupied cells are the sources and never change.
class AnisotropicFilmDeposition : public AbstractDistanceCountingAutomatonNoFinalize
{
public:
    AnisotropicFilmDeposition(Model::Automaton::TotalVolume* volume,
                              const AnisotropicFilmDepositionParameters& parameters);
    ~AnisotropicFilmDeposition() override;

    // Runs the automaton with the distance step rule for the thickness, on
    // the smallest of the measuring cell sizes.
    void deposit();
    void simulate() { deposit(); }

protected:
    void initSlab(unsigned x0, unsigned x1, unsigned slab) override;
    void initCell(unsigned cell, unsigned slab) override;
    void processSlab(unsigned x0, unsigned x1, unsigned slab) override;
    void processCell(unsigned cell, int x0, int x1, CellIndexSet& newFront, unsigned slab) override;

    // The rule for an empty cell: free, at the thickness from everything,
    // in the front when it touches an occupied cell.
    void initEmptyCell(unsigned cell, unsigned x, unsigned y, unsigned z, unsigned slab)
    {
        Model::Automaton::Voxel& voxel = voxels[cell];
        voxel.setFixed(false);
        voxel.setDistance(thickness, thickness, thickness);
        if (hasFaceNeighbour(cell, x, y, z, true))
            fronts[slab].insert(cell);
    }

    unsigned material;
    float thickness;
    float thicknessSquared;

private:
    // Whether a front cell may change, and the material a change writes:
    // the cell rule of processSlab and processCell.
    auto rule() const;
    void initCellAt(unsigned cell, unsigned x, unsigned y, unsigned z, unsigned slab);
};

} // namespace Operations
} // namespace Core
