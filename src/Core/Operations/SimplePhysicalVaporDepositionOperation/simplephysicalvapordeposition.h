#pragma once

#include "Core/Operations/AnisotropicFilmDepositionOperation/anisotropicfilmdeposition.h"
#include "Core/Operations/SimplePhysicalVaporDepositionOperation/simplephysicalvapordepositionparameters.h"

namespace Core {
namespace Operations {

// SimplePhysicalVaporDeposition: an anisotropic deposition seeded only by the
// faces that look toward the vapour source. An occupied cell is a source when
// the cell right above it (deposit on top), right below it (on bottom), or
// either (both) is empty inside the volume; every other occupied cell blocks
// without seeding, so sidewalls and overhangs grow only where the film
// spreading from a seeding face reaches them.
class SimplePhysicalVaporDeposition : public AnisotropicFilmDeposition
{
public:
    SimplePhysicalVaporDeposition(Model::Automaton::TotalVolume* volume,
                                  const SimplePhysicalVaporDepositionParameters& parameters);
    ~SimplePhysicalVaporDeposition() override;

protected:
    void initSlab(unsigned x0, unsigned x1, unsigned slab) override;
    void initCell(unsigned cell, unsigned slab) override;

private:
    void initCellAt(unsigned cell, unsigned x, unsigned y, unsigned z, unsigned slab);

    int depositOn;
};

} // namespace Operations
} // namespace Core
