// The distance steps relaxed inline, and those that relax from the cells the
// previous step changed, must give exactly what walking their front cell by
// cell through processCell gives: the same materials, fixed flags and
// distance vectors, on rough volumes of several materials, unequal cell
// sizes and any slab cut.

#include "Core/Operations/AnisotropicFilmDepositionOperation/anisotropicfilmdeposition.h"
#include "Core/Operations/AnisotropicFilmEtchingOperation/anisotropicfilmetching.h"
#include "Core/Operations/DopingOperation/simpledoping.h"
#include "Core/Operations/IonImplantationOperation/ionimplantation.h"
#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdeposition.h"
#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetching.h"
#include "support/bothways.h"
#include "support/testvolumes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace TestSupport;
using namespace Core::Operations;

// The step with its processing half replaced by the base's: the front walked
// in ascending order, every cell relaxed by processCell and its neighbours
// (only the improvable ones, where the step says so) pushed into the next
// front.
template <typename Step> class FrontWalked : public Step
{
public:
    using Step::Step;

protected:
    void processSlab(unsigned x0, unsigned x1, unsigned slab) override
    {
        AbstractDistanceCountingAutomatonBase::processSlab(x0, x1, slab);
    }
};

struct StepCase
{
    const char* name;
    BothWays run;
};

struct Shape
{
    unsigned sx, sy, sz;
    float csx, csy, csz;
};

TEST(RelaxationFromChanges, MatchesTheFrontWalkedCellByCell)
{
    const StepCase steps[] = {
        {"isotropic deposition", bothWays<FrontWalked, IsotropicFilmDeposition>(
                                     IsotropicFilmDepositionParameters{3, 2.5f})},
        {"isotropic etching",
         bothWays<FrontWalked, IsotropicFilmEtching>(IsotropicFilmEtchingParameters{1, 2.2f})},
        {"anisotropic deposition", bothWays<FrontWalked, AnisotropicFilmDeposition>(
                                       AnisotropicFilmDepositionParameters{3, 3.0f, 0.4f})},
        {"anisotropic etching", bothWays<FrontWalked, AnisotropicFilmEtching>(
                                    AnisotropicFilmEtchingParameters{2, 2.5f, 0.6f})},
        // Doping walks its front with every dopable neighbour pushed; the
        // dopant 2 is dopable itself in the second row, so doped cells may
        // still take shorter vectors.
        {"simple doping",
         bothWays<FrontWalked, SimpleDoping>(SimpleDopingParameters{3, 2.5f, {1}})},
        {"simple doping, dopable dopant",
         bothWays<FrontWalked, SimpleDoping>(SimpleDopingParameters{2, 2.5f, {1, 2}})},
        {"ion implantation", bothWays<FrontWalked, IonImplantation>(
                                 IonImplantationParameters{3, 2.0f, 0.5f, 2.5f, {1, 2}})},
    };
    // Thin and one-cell volumes put every cell on a border of the volume or
    // of a slab; unequal cell sizes give offsets of several lengths, so that
    // equally short candidates and offers that only just lose occur.
    const Shape shapes[] = {{17, 7, 9, 1, 1, 1}, {12, 12, 12, 1, 0.5f, 2}, {1, 5, 6, 1, 1, 1},
                            {9, 6, 1, 1, 1, 1},  {2, 1, 7, 1, 1, 1},       {24, 5, 8, 0.7f, 1, 1}};
    for (const StepCase& step : steps)
        for (const Shape& s : shapes)
            for (int threads : {1, 3, 8})
                for (unsigned seed : {5u, 6u}) {
                    SCOPED_TRACE(std::string(step.name) + ", " + std::to_string(s.sx) + " x " +
                                 std::to_string(s.sy) + " x " + std::to_string(s.sz) + ", " +
                                 std::to_string(threads) + " threads, seed " +
                                 std::to_string(seed));
                    PoolSize pool(threads);
                    auto fast =
                        makeRandomVolume(s.sx, s.sy, s.sz, seed, 4, 3, 2, s.csx, s.csy, s.csz);
                    auto walked =
                        makeRandomVolume(s.sx, s.sy, s.sz, seed, 4, 3, 2, s.csx, s.csy, s.csz);
                    const auto before = materialIds(*fast);
                    step.run(fast.get(), walked.get());
                    EXPECT_TRUE(cellStates(*fast) == cellStates(*walked));
                    // The case must exercise the step at all.
                    EXPECT_NE(materialIds(*fast), before);
                }
}

} // namespace
