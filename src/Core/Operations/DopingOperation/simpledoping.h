#pragma once

#include "Core/Operations/DopingOperation/simpledopingparameters.h"
#include "Core/Operations/distancestep.h"

#include <vector>

namespace Core {
namespace Operations {

// SimpleDoping: turns every dopable cell within the doping depth of the
// empty region into the doped material, the depth measured through dopable
// material. The dopable materials come with the parameters; empty cells are
// the sources, and cells of any other material stay and stop the doping
// behind them.
class SimpleDoping : public FaceFrontStep<SimpleDoping>
{
public:
    SimpleDoping(Model::Automaton::TotalVolume* volume, const SimpleDopingParameters& parameters);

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

private:
    friend class RelaxingStep<SimpleDoping>;
    friend class FaceFrontStep<SimpleDoping>;

    // Sets a cell's fields; whether it joins the front next to an empty
    // cell.
    bool setCell(Model::Automaton::Voxel& voxel) const;
    auto rule() const;

    unsigned material;
    float depth;
    // The fields setCell gives an empty cell (a source), a dopable cell and
    // any other cell.
    const Model::Automaton::Voxel::FixedAndDistance source{true, 0, 0, 0};
    const Model::Automaton::Voxel::FixedAndDistance dopable;
    const Model::Automaton::Voxel::FixedAndDistance kept;
    // The dopable ids once each, as a flat list: the catalogue lists a
    // handful of them, and the test runs for every neighbour of every
    // changed cell.
    std::vector<unsigned> dopableLookup;
};

extern template class RelaxingStep<SimpleDoping>;
extern template class FaceFrontStep<SimpleDoping>;

} // namespace Operations
} // namespace Core
