#pragma once

#include "Core/Operations/AnisotropicFilmEtchingOperation/anisotropicfilmetchingparameters.h"
#include "Core/Operations/abstractdistancecountingautomatonnofinalize.h"

#include <cstdint>
#include <vector>

namespace Core {
namespace Operations {

// AnisotropicFilmEtching: removes one material within the etch depth of the
// empty region, measuring sideways with the cell sizes divided by the
// horizontal-to-vertical ratio, so the etch reaches that many times as far
// sideways as downward. The distance runs only through empty and etched
// cells; every other material stays and stops the etch.
class AnisotropicFilmEtching : public AbstractDistanceCountingAutomatonNoFinalize
{
public:
    AnisotropicFilmEtching(Model::Automaton::TotalVolume* volume,
                           const AnisotropicFilmEtchingParameters& parameters);
    ~AnisotropicFilmEtching() override;

    // Runs the automaton with the distance step rule for the depth, on the
    // smallest of the measuring cell sizes.
    void etch();
    void simulate() { etch(); }

protected:
    void initSlab(unsigned x0, unsigned x1, unsigned slab) override;
    void initCell(unsigned cell, unsigned slab) override;
    void processSlab(unsigned x0, unsigned x1, unsigned slab) override;
    void processCell(unsigned cell, int x0, int x1, CellIndexSet& newFront, unsigned slab) override;

private:
    // Whether a front cell may change, and the material a change writes:
    // the cell rule of processSlab and processCell.
    auto rule() const;
    void initCellAt(unsigned cell, unsigned x, unsigned y, unsigned z, unsigned slab);
    void fillEmpty(unsigned x, std::uint8_t* empty) const;

    unsigned material;
    float depth;
    float depthSquared;
    // Per slab: which cells of three neighbouring planes are empty, reused as
    // the initialisation moves along x.
    std::vector<std::vector<std::uint8_t>> emptyRings;
};

} // namespace Operations
} // namespace Core
