// The distance steps whose initialisation is not the base's pass over the
// cells (a ring of plane summaries, face neighbour bytes, or the init rule
// inline) must give what the base's pass gives, the rule applied cell by
// cell: the same fixed flags, vectors and fronts, so the same cells after
// the run.

#include "Core/Operations/AnisotropicFilmEtchingOperation/anisotropicfilmetching.h"
#include "Core/Operations/DopingOperation/simpledoping.h"
#include "Core/Operations/ElectrodepositionOperation/electrodeposition.h"
#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdeposition.h"
#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetching.h"
#include "Core/Operations/SimpleSiOxidationOperation/simplesioxidation.h"
#include "support/bothways.h"
#include "support/testvolumes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace TestSupport;
using namespace Core::Operations;

// The step with its initialisation replaced by the base's: initCell on every
// cell of the slab in ascending order.
template <typename Step> class CellByCell : public Step
{
public:
    using Step::Step;

protected:
    void initSlab(unsigned x0, unsigned x1, unsigned slab) override
    {
        AbstractDistanceCountingAutomatonBase::initSlab(x0, x1, slab);
    }
};

BothWays oxidationBothWays()
{
    SimpleSiOxidationParameters parameters;
    parameters.oxideThickness = 0.03;
    parameters.micronConversion = 100;
    // The built-in list of process 12; material 2 stands for any material
    // that is not oxidizable.
    parameters.oxidizableMaterials = {1, 14, 15, 16};
    return [parameters](TotalVolume* fast, TotalVolume* cellByCell) {
        EXPECT_TRUE(SimpleSiOxidation(fast, parameters).oxidize());
        EXPECT_TRUE(CellByCell<SimpleSiOxidation>(cellByCell, parameters).oxidize());
    };
}

struct InitCase
{
    const char* name;
    // The random volume: its seed and the weights of the materials 0, 1, 2.
    unsigned seed;
    int empty, one, two;
    BothWays run;
};

TEST(FastInitialisation, MatchesTheCellByCellRule)
{
    const InitCase cases[] = {
        {"anisotropic etching, plane ring", 21, 2, 5, 2,
         bothWays<CellByCell, AnisotropicFilmEtching>(
             AnisotropicFilmEtchingParameters{1, 2, 1.5f})},
        {"oxidation, plane scan", 12, 3, 4, 1, oxidationBothWays()},
        {"electroplating, rule inline", 5, 4, 3, 2,
         bothWays<CellByCell, Electrodeposition>(ElectrodepositionParameters{3, 1, 2.5f})},
        {"simple doping, face bytes", 5, 4, 3, 2,
         bothWays<CellByCell, SimpleDoping>(SimpleDopingParameters{3, 2.5f, {1}})},
        {"isotropic deposition, face bytes", 8, 5, 2, 2,
         bothWays<CellByCell, IsotropicFilmDeposition>(IsotropicFilmDepositionParameters{3, 2.5f})},
        {"isotropic etching, face bytes", 9, 2, 5, 2,
         bothWays<CellByCell, IsotropicFilmEtching>(IsotropicFilmEtchingParameters{1, 2.2f})},
    };
    struct Shape
    {
        unsigned sx, sy, sz;
    };
    // Slabs of one or two planes, a single plane, single rows, columns
    // longer than sixteen cells (tested sixteen at a time).
    const Shape shapes[] = {{17, 7, 9}, {1, 5, 6}, {2, 1, 7}, {9, 6, 1}, {5, 4, 37}};
    for (const InitCase& c : cases)
        for (const Shape& s : shapes)
            for (int threads : {1, 3, 8}) {
                SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(s.sx) + " x " +
                             std::to_string(s.sy) + " x " + std::to_string(s.sz) + ", " +
                             std::to_string(threads) + " threads");
                PoolSize pool(threads);
                auto fast = makeRandomVolume(s.sx, s.sy, s.sz, c.seed, c.empty, c.one, c.two);
                auto cellByCell = makeRandomVolume(s.sx, s.sy, s.sz, c.seed, c.empty, c.one, c.two);
                c.run(fast.get(), cellByCell.get());
                EXPECT_TRUE(cellStates(*fast) == cellStates(*cellByCell));
            }
}

} // namespace
