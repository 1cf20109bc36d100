#pragma once

#include "Core/Operations/AnisotropicFilmEtchingOperation/anisotropicfilmetchingparameters.h"
#include "Core/Operations/distancestep.h"

#include <cstdint>
#include <vector>

namespace Core {
namespace Operations {

// AnisotropicFilmEtching: removes one material within the etch depth of the
// empty region, measuring sideways with the cell sizes divided by the
// horizontal-to-vertical ratio, so the etch reaches that many times as far
// sideways as downward. The distance runs only through empty and etched
// cells; every other material stays and stops the etch.
class AnisotropicFilmEtching : public DistanceStep<AnisotropicFilmEtching>
{
public:
    AnisotropicFilmEtching(Model::Automaton::TotalVolume* volume,
                           const AnisotropicFilmEtchingParameters& parameters);

    // Runs the automaton with the distance step rule for the depth, on the
    // smallest of the measuring cell sizes.
    void etch();
    void simulate() { etch(); }

protected:
    // The init rule with the emptiness of the neighbouring planes kept in a
    // ring (initCell applies it cell by cell).
    void initSlab(unsigned x0, unsigned x1, unsigned slab) override;

private:
    friend class RelaxingStep<AnisotropicFilmEtching>;
    friend class DistanceStep<AnisotropicFilmEtching>;

    void initCellAt(unsigned cell, unsigned x, unsigned y, unsigned z, unsigned slab);
    auto rule() const;
    void fillEmpty(unsigned x, std::uint8_t* empty) const;

    unsigned material;
    float depth;
    // Per slab: which cells of three neighbouring planes are empty, reused as
    // the initialisation moves along x.
    std::vector<std::vector<std::uint8_t>> emptyRings;
};

extern template class RelaxingStep<AnisotropicFilmEtching>;
extern template class DistanceStep<AnisotropicFilmEtching>;

} // namespace Operations
} // namespace Core
