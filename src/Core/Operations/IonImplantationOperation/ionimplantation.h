#pragma once

#include "Core/Operations/IonImplantationOperation/ionimplantationparameters.h"
#include "Core/Operations/distancestep.h"
#include "Core/Operations/materialset.h"

#include <vector>

namespace Core {
namespace Operations {

// IonImplantation: dopes a cell volume column by column. In every column
// (x, y) depth counts from the topmost occupied cell, non-dopable cells (a
// mask) included; the dopable cells whose depth lies within the vertical
// spread (plus half a cell) of the implantation depth become the dopant, and
// the dopant then spreads from that band by the annealing distance through
// dopable cells. The dopable materials come with the parameters.
//
// The column scan only reads materials: it sets the working fields and
// puts into the first front every free dopable cell next to a band cell. A
// second pass writes the band's dopant once every slab has finished
// reading, so no slab reads a cell that another slab is writing.
class IonImplantation : public RelaxingStep<IonImplantation>
{
public:
    IonImplantation(Model::Automaton::TotalVolume* volume,
                    const IonImplantationParameters& parameters);

    // The column scan, the band's dopant and then the distance step rule for
    // the annealing distance.
    void implant();
    void simulate() { implant(); }

    bool isDopable(unsigned materialId) const { return dopable.contains(materialId); }

protected:
    void initSlab(unsigned x0, unsigned x1, unsigned slab) override;
    // Never called: initSlab scans whole columns instead.
    void initCell(unsigned cell, unsigned slab) override;
    void completeInitSlab(unsigned x0, unsigned x1, unsigned slab) override;

private:
    friend class RelaxingStep<IonImplantation>;

    auto rule() const;

    unsigned material;
    float implantationDepth;
    float verticalSpread;
    float annealingDistance;
    MaterialSet dopable;
    // The half-width of the band, dz / 2 + spread.
    float band;
    // Per slab: the top (z of the topmost occupied cell + 1, or 0) of every
    // column of the slab's planes and of the planes next to them.
    std::vector<std::vector<unsigned>> columnTops;
    std::vector<unsigned> firstTopPlane;

    // The band's depth indexes, bandFirst to bandLast (none when the first
    // exceeds the last): depth grows monotonically with the index, so they
    // are one run.
    int bandFirst;
    int bandLast;

    unsigned topAt(unsigned slab, unsigned x, unsigned y) const;
};

extern template class RelaxingStep<IonImplantation>;

} // namespace Operations
} // namespace Core
