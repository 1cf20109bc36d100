#pragma once

#include "Core/Operations/abstractdistancecountingautomatonbase.h"

namespace Core {
namespace Operations {

// AbstractDistanceCountingAutomatonNoFinalize: the distance-counting automaton
// without a final pass over the cells, the base of every automaton whose
// result is complete once the last step has written its changes.
class AbstractDistanceCountingAutomatonNoFinalize : public AbstractDistanceCountingAutomatonBase
{
public:
    explicit AbstractDistanceCountingAutomatonNoFinalize(Model::Automaton::TotalVolume* volume);
    ~AbstractDistanceCountingAutomatonNoFinalize() override;

    void run(unsigned steps) override;

protected:
    void finalizeCell(unsigned cell, unsigned slab) override;
};

} // namespace Operations
} // namespace Core
