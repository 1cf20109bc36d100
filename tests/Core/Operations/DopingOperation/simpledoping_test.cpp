// Simple doping: which cells within the depth of the empty region turn into
// the doped material, depending on the dopable materials of process 13.

#include "Core/Operations/DopingOperation/dopingoperation.h"
#include "Core/Operations/DopingOperation/simpledoping.h"
#include "Model/Process/processfactory.h"
#include "support/stepcounting.h"
#include "support/testvolumes.h"

#include <gtest/gtest.h>

#include <list>
#include <string>

namespace {

using namespace TestSupport;
using Core::Operations::SimpleDoping;
using Model::Process::Process;
using Model::Process::ProcessFactory;

using StepCountingDoping = TestSupport::StepCounting<SimpleDoping>;

const unsigned silicon = 1;
const unsigned nDoped = 14;
const unsigned pDoped = 15;
const unsigned polySilicon = 16;
const unsigned oxide = 3;

// The values the doping operation passes: the dopable materials as the
// process catalogue lists them now.
Core::Operations::SimpleDopingParameters catalogueValues(unsigned material, float depth)
{
    return {material, depth, Core::Operations::DopingOperation::getDopableMaterials()};
}

// Gives process 13 its own dopable list for one test and restores the
// catalogue's entry afterwards.
class DopableList
{
public:
    explicit DopableList(std::list<int> ids) : saved(ProcessFactory::getInstance()->getProcess(13))
    {
        ProcessFactory::getInstance()->addProcess(Process("Simple Doping", 13, std::move(ids)));
    }
    ~DopableList() { ProcessFactory::getInstance()->addProcess(saved); }
    DopableList(const DopableList&) = delete;
    DopableList& operator=(const DopableList&) = delete;

private:
    Process saved;
};

TEST(SimpleDoping, DopableMaterialsComeFromProcess13)
{
    // The built-in process lists silicon, both doped silicons and poly-Si.
    auto volume = makeVolume(2, 2, 2, [](unsigned, unsigned, unsigned) { return 0u; });
    SimpleDoping doping(volume.get(), catalogueValues(nDoped, 1));
    for (unsigned id : {silicon, nDoped, pDoped, polySilicon})
        EXPECT_TRUE(doping.isDopable(id)) << id;
    for (unsigned id : {0u, oxide, 4u, 13u})
        EXPECT_FALSE(doping.isDopable(id)) << id;

    DopableList only({oxide});
    SimpleDoping edited(volume.get(), catalogueValues(nDoped, 1));
    EXPECT_TRUE(edited.isDopable(oxide));
    EXPECT_FALSE(edited.isDopable(silicon));
}

// Depth 2 on unit cells runs trunc(ceil(2) * 1.70711) = 3 steps. Under an
// empty top every cell's vector points straight up, so the two layers below
// the surface (distances 1 and 2) are doped and the third (3) is not. Under
// a covering oxide nothing is doped: the oxide is fixed and offers no
// distance, and the cells beside the uncovered part lie at |(1, 0, 2)|^2 = 5
// from the surface at the least.
TEST(SimpleDoping, DopesTwoLayersUnderAnEmptyTopAndNothingUnderACoveringLayer)
{
    PoolSize pool(2);
    // Silicon in z < 4 of a 6 x 3 x 6 volume; for x >= 3 the top layer z = 3
    // is oxide instead.
    auto volume = makeVolume(6, 3, 6, [](unsigned x, unsigned, unsigned z) {
        if (z >= 4)
            return 0u;
        return z == 3 && x >= 3 ? oxide : silicon;
    });
    StepCountingDoping doping(volume.get(), catalogueValues(nDoped, 2));
    doping.dope();
    EXPECT_EQ(doping.getStepsRun(), 3u);

    const auto after = materialIds(*volume);
    for (unsigned x = 0; x < 6; ++x)
        for (unsigned y = 0; y < 3; ++y)
            for (unsigned z = 0; z < 6; ++z) {
                unsigned expected = 0;
                if (z >= 4)
                    expected = 0;
                else if (x >= 3)
                    expected = z == 3 ? oxide : silicon;
                else
                    expected = z >= 2 ? nDoped : silicon;
                EXPECT_EQ(after[volume->index(x, y, z)], expected) << x << ", " << y << ", " << z;
            }
}

TEST(SimpleDoping, OtherMaterialsStopTheDopingBehindThem)
{
    PoolSize pool(1);
    // Along x: empty, silicon, oxide, silicon, silicon. Depth 3 would reach
    // x = 3, but the oxide at x = 2 keeps its material and blocks it.
    auto volume = makeVolume(5, 1, 1, [](unsigned x, unsigned, unsigned) {
        const unsigned row[] = {0, silicon, oxide, silicon, silicon};
        return row[x];
    });
    SimpleDoping doping(volume.get(), catalogueValues(pDoped, 3));
    doping.dope();
    EXPECT_EQ(materialIds(*volume), (std::vector<unsigned>{0, pDoped, oxide, silicon, silicon}));
}

TEST(SimpleDoping, DopableRegionWithoutEmptyNeighbourKeepsItsMaterial)
{
    PoolSize pool(2);
    // Silicon everywhere but for an oxide shell at x = 0: no empty cell at all.
    auto volume = makeVolume(
        4, 4, 4, [](unsigned x, unsigned, unsigned) { return x == 0 ? oxide : silicon; });
    const auto before = materialIds(*volume);
    SimpleDoping doping(volume.get(), catalogueValues(nDoped, 10));
    doping.dope();
    EXPECT_EQ(materialIds(*volume), before);
}

TEST(SimpleDoping, EveryListedMaterialIsDopedAndOnlyThose)
{
    PoolSize pool(2);
    struct Case
    {
        const char* name;
        std::list<int> dopable;
        unsigned material;
        bool doped;
    };
    // A single layer of one material under empty space, depth 1.
    const Case cases[] = {
        {"poly-Si in the built-in list", {1, 14, 15, 16}, polySilicon, true},
        {"silicon in the built-in list", {1, 14, 15, 16}, silicon, true},
        {"oxide not listed", {1, 14, 15, 16}, oxide, false},
        {"oxide once listed", {3}, oxide, true},
        {"silicon once no longer listed", {3}, silicon, false},
        {"an empty list", {}, silicon, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DopableList list(c.dopable);
        auto volume = makeVolume(
            3, 3, 3, [&c](unsigned, unsigned, unsigned z) { return z < 2 ? c.material : 0u; });
        SimpleDoping doping(volume.get(), catalogueValues(pDoped, 1));
        doping.dope();
        const auto after = materialIds(*volume);
        for (unsigned x = 0; x < 3; ++x)
            for (unsigned y = 0; y < 3; ++y) {
                EXPECT_EQ(after[volume->index(x, y, 1)], c.doped ? pDoped : c.material);
                EXPECT_EQ(after[volume->index(x, y, 0)], c.material);
            }
    }
}

} // namespace
