#pragma once

#include "Core/Operations/IonImplantationOperation/ionimplantationparameters.h"
#include "Core/Operations/abstractdistancecountingautomatonnofinalize.h"

#include <vector>

namespace Core {
namespace Operations {

// IonImplantation: dopes a cell volume column by column. In every column
// (x, y) depth counts from the topmost occupied cell, non-dopable cells (a
// mask) included; the dopable cells whose depth lies within the vertical
// spread (plus half a cell) of the implantation depth become the dopant, and
// the dopant then spreads from that band by the annealing distance through
// dopable cells. The dopable materials are those process 13 of the process
// catalogue lists when the automaton is built.
//
// The column scan only reads materials; the band's dopant is written by a
// set-up step after every slab has finished reading, so no slab reads a cell
// that another slab is writing.
class IonImplantation : public AbstractDistanceCountingAutomatonNoFinalize
{
public:
    IonImplantation(Model::Automaton::TotalVolume* volume,
                    const IonImplantationParameters& parameters);
    ~IonImplantation() override;

    // The column scan, the band's dopant and then the distance step rule for
    // the annealing distance.
    void implant();

    bool isDopable(unsigned materialId) const
    {
        for (unsigned id : dopableLookup)
            if (id == materialId)
                return true;
        return false;
    }

protected:
    void initSlab(unsigned x0, unsigned x1, unsigned slab) override;
    // Never called: initSlab scans whole columns instead.
    void initCell(unsigned cell, unsigned slab) override;
    void setUpCell(unsigned cell, int x0, int x1, CellIndexSet& newFront, unsigned slab) override;
    void processCell(unsigned cell, int x0, int x1, CellIndexSet& newFront, unsigned slab) override;

private:
    unsigned material;
    float implantationDepth;
    float verticalSpread;
    float annealingDistance;
    float annealingDistanceSquared;
    // The dopable ids as a flat list: the catalogue lists a handful of them.
    std::vector<unsigned> dopableLookup;
};

} // namespace Operations
} // namespace Core
