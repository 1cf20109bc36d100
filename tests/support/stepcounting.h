#pragma once

#include <atomic>

namespace TestSupport {

// A slab-threaded automaton that counts the steps a run takes: slab 0
// processes its part once per step.
template <typename Automaton> class StepCounting : public Automaton
{
public:
    using Automaton::Automaton;
    unsigned getStepsRun() const { return stepsRun.load(); }

protected:
    void processSlab(unsigned x0, unsigned x1, unsigned slab) override
    {
        if (slab == 0)
            ++stepsRun;
        Automaton::processSlab(x0, x1, slab);
    }

private:
    std::atomic<unsigned> stepsRun{0};
};

} // namespace TestSupport
