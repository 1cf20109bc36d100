#pragma once

#include "Core/Operations/DopingOperation/simpledopingparameters.h"
#include "Core/Operations/abstractdistancecountingautomatonnofinalize.h"

#include <vector>

namespace Core {
namespace Operations {

// SimpleDoping: turns every dopable cell within the doping depth of the
// empty region into the doped material, the depth measured through dopable
// material. The dopable materials come with the parameters; empty cells are
// the sources, and cells of any other material stay and stop the doping
// behind them.
class SimpleDoping : public AbstractDistanceCountingAutomatonNoFinalize
{
public:
    SimpleDoping(Model::Automaton::TotalVolume* volume, const SimpleDopingParameters& parameters);
    ~SimpleDoping() override;

    // Runs the automaton with the distance step rule for the depth.
    void dope();
    void simulate() { dope(); }

    bool isDopable(unsigned materialId) const
    {
        for (unsigned id : dopableLookup)
            if (id == materialId)
                return true;
        return false;
    }

protected:
    void pushNeighbours(unsigned cell, int x0, int x1, CellIndexSet& newFront,
                        unsigned slab) override;
    void initCell(unsigned cell, unsigned slab) override;
    void processSlab(unsigned x0, unsigned x1, unsigned slab) override;
    void processCell(unsigned cell, int x0, int x1, CellIndexSet& newFront, unsigned slab) override;

private:
    // Whether a front cell may change, and the material a change writes:
    // the cell rule of processSlab and processCell.
    auto rule() const;
    unsigned material;
    float depth;
    float depthSquared;
    // The dopable ids once each, as a flat list: the catalogue lists a
    // handful of them, and the test runs for every neighbour of every
    // changed cell.
    std::vector<unsigned> dopableLookup;
};

} // namespace Operations
} // namespace Core
