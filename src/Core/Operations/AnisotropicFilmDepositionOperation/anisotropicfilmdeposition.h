#pragma once

#include "Core/Operations/AnisotropicFilmDepositionOperation/anisotropicfilmdepositionparameters.h"
#include "Core/Operations/distancestep.h"

namespace Core {
namespace Operations {

// AnisotropicFilmDeposition: grows a film of one material into the empty
// cells within the film thickness of the occupied cells, like isotropic
// deposition, but measures sideways with the cell sizes divided by the
// horizontal-to-vertical ratio, so the film reaches that many times as far
// sideways as up or down. Occupied cells are the sources and never change.
class AnisotropicFilmDeposition : public DistanceStep<AnisotropicFilmDeposition>
{
public:
    AnisotropicFilmDeposition(Model::Automaton::TotalVolume* volume,
                              const AnisotropicFilmDepositionParameters& parameters);

    // Runs the automaton with the distance step rule for the thickness, on
    // the smallest of the measuring cell sizes.
    void deposit();
    void simulate() { deposit(); }

protected:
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

private:
    friend class RelaxingStep<AnisotropicFilmDeposition>;
    friend class DistanceStep<AnisotropicFilmDeposition>;

    void initCellAt(unsigned cell, unsigned x, unsigned y, unsigned z, unsigned slab);
    auto rule() const;
};

extern template class RelaxingStep<AnisotropicFilmDeposition>;
extern template class DistanceStep<AnisotropicFilmDeposition>;

} // namespace Operations
} // namespace Core
