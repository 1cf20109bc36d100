#pragma once

#include "Model/Automaton/totalvolume.h"

#include <functional>

namespace TestSupport {

// Runs a step on one volume and, on a copy of it, Reference<Step>: the step
// with one of its paths replaced by the path it must agree with.
using BothWays = std::function<void(Model::Automaton::TotalVolume* fast,
                                    Model::Automaton::TotalVolume* reference)>;

template <template <typename> class Reference, typename Step, typename Parameters>
BothWays bothWays(Parameters parameters)
{
    return [parameters](Model::Automaton::TotalVolume* fast,
                        Model::Automaton::TotalVolume* reference) {
        Step(fast, parameters).simulate();
        Reference<Step>(reference, parameters).simulate();
    };
}

} // namespace TestSupport
