#pragma once

#include "Core/Operations/SimpleSiOxidationOperation/simplesioxidationparameters.h"
#include "Core/Operations/abstractdistancecountingautomatonbase.h"
#include "Core/Operations/materialset.h"
#include "Util/largepageallocator.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace Core {
namespace Operations {

// SimpleSiOxidation: thermal oxidation of the oxidizable materials (given
// with the parameters) into oxide, material 3. 56 % of the oxide thickness grows outward into the
// empty space and 44 % consumes the oxidizable material beneath the exposed
// surface. The steps only spread distances from the exposed oxidizable cells
// (the seeds) through empty and oxidizable cells; the final pass turns every
// cell within its limit into oxide. Cells of any other material stop both.
//
// The steps do not run on the base's slab sets: every slab is cut into a
// few units of whole x planes with sets of their own, and each slab's task
// relaxes its own units and then takes the units other tasks have not
// reached yet, so a task that starts late or runs slowly holds a pass up by
// one unit at most. Each step is a single pass (see relaxUnit). The cells
// come out the same whatever the cut.
class SimpleSiOxidation : public AbstractDistanceCountingAutomatonBase
{
public:
    // The Deal-Grove growth for a time, temperature and pressure: the
    // parabolic rate constant B (um^2/h), the linear one B/A (um/h), A (um),
    // the time equivalent tau of the initial 0.025 um of oxide (h) and the
    // oxide thickness (um).
    struct DealGroveGrowth
    {
        double parabolicRate;
        double linearRate;
        double a;
        double tau;
        double thickness;
    };

    static const unsigned oxideMaterial = 3;
    // The most units a slab is cut into, and the fewest planes a unit has.
    static constexpr unsigned unitsPerSlab = 4;
    static constexpr unsigned unitPlanes = 4;

    SimpleSiOxidation(Model::Automaton::TotalVolume* volume,
                      const SimpleSiOxidationParameters& parameters);
    ~SimpleSiOxidation() override;

    // Oxidizes by the parameters' thickness or, when their time is given, by
    // the Deal-Grove thickness of their time, temperature and pressure.
    // Returns false, changing nothing, when that thickness is not a finite
    // number in volume length units; a thickness of 0 or less grows nothing.
    bool oxidize();
    void simulate() { oxidize(); }
    // The initialisation pass, at most `steps` steps on the units and the
    // final pass.
    void run(unsigned steps) override;
    bool oxidizeThickness(double micrometres);
    bool oxidizeForTime(double hours, double kelvin, double atmospheres);

    static DealGroveGrowth dealGrove(double hours, double kelvin, double atmospheres);
    // The oxide thickness the parameters ask for, in volume length units.
    static double getThickness(const SimpleSiOxidationParameters& parameters);
    // Whether that thickness, and its outward and consumed parts as the run
    // uses them, are finite numbers.
    static bool hasFiniteGrowth(const SimpleSiOxidationParameters& parameters);
    // The oxidation step rule: ceil(outward growth * distanceFactor /
    // smallest cell size) in double; none when that is negative or not a
    // number.
    static unsigned getStepCount(float outward, float smallestCellSize);

    bool isOxidizable(unsigned materialId) const { return oxidizable.contains(materialId); }

    double getTotalThickness() const { return totalThickness; }
    float getOuterLimitSquared() const { return outerLimitSquared; }
    float getInnerLimitSquared() const { return innerLimitSquared; }

protected:
    void initSlab(unsigned x0, unsigned x1, unsigned slab) override;
    void initCell(unsigned cell, unsigned slab) override;
    // A step's pass on the units (see relaxUnit), and the pass that writes
    // the last step's changes; the bounds are the slab's, whose units the
    // task takes first.
    void processSlab(unsigned x0, unsigned x1, unsigned slab) override;
    void completeSlab(unsigned x0, unsigned x1, unsigned slab) override;
    void processCell(unsigned cell, int x0, int x1, CellIndexSet& newFront, unsigned slab) override;
    void finalizeSlab(unsigned x0, unsigned x1, unsigned slab) override;
    void finalizeCell(unsigned cell, unsigned slab) override;

private:
    // What initSlab keeps per plane: whether a cell is empty, oxidizable or
    // neither, and whether it is a seed.
    enum Kind : std::uint8_t
    {
        otherKind = 0,
        emptyKind = 1,
        oxidizableKind = 2
    };

    bool hasEmptyNeighbour(unsigned x, unsigned y, unsigned z) const;
    bool isSeed(unsigned x, unsigned y, unsigned z) const;
    void addToFrontIfNeeded(unsigned x, unsigned y, unsigned z, unsigned slab);
    void fillKinds(unsigned x, std::uint8_t* kinds) const;
    // Planes below and above are null outside the volume.
    void fillSeeds(const std::uint8_t* below, const std::uint8_t* kinds, const std::uint8_t* above,
                   std::uint8_t* seeds) const;
    void initPlane(unsigned x, const std::uint8_t* kindsBelow, const std::uint8_t* kinds,
                   const std::uint8_t* kindsAbove, const std::uint8_t* seedsBelow,
                   const std::uint8_t* seeds, const std::uint8_t* seedsAbove, CellIndexSet& front);
    void finalizeAt(Model::Automaton::Voxel& voxel) const
    {
        const unsigned id = voxel.getMaterialId();
        const float x = voxel.getDistanceX();
        const float y = voxel.getDistanceY();
        const float z = voxel.getDistanceZ();
        const float length = (x * x + y * y) + z * z;
        if (id == 0 ? length <= outerLimitSquared : length <= innerLimitSquared && isOxidizable(id))
            voxel.setMaterialId(oxideMaterial);
    }

    // A change of a step: the cell's new vector. The steps move only
    // distances, so its material stays.
    struct StepChange
    {
        unsigned cell;
        float distance[3];
    };
    using StepChangeList = std::vector<StepChange, Util::LargePageAllocator<StepChange>>;
    // A unit: its planes [x0, x1), its front, what a step fills (the next
    // front, the hand-offs to the units below and above, the changes). The
    // hand-offs and changes come twice, [step parity]: a step fills one
    // while the units on either side read the other, the previous step's.
    // The tasks fill the lists of different units at the same time, so each
    // unit starts a cache line of its own: sharing one, every insertion would
    // take the line away from the other unit's core.
    struct alignas(64) Unit
    {
        unsigned x0 = 0;
        unsigned x1 = 0;
        CellIndexSet front;
        CellIndexSet next;
        CellIndexSet toPrevious[2];
        CellIndexSet toNext[2];
        StepChangeList changes[2];
    };
    // Walks a change list [at, end) in ascending cells alongside ascending
    // lookups: find gives the vector of a cell's change, or null when the
    // list has none for it.
    class ChangeWalk
    {
    public:
        ChangeWalk() = default;
        ChangeWalk(const StepChange* at, const StepChange* end) : at(at), end(end) {}
        const float* find(unsigned cell)
        {
            while (at < end && at->cell < cell)
                ++at;
            return at < end && at->cell == cell ? at->distance : nullptr;
        }

    private:
        const StepChange* at = nullptr;
        const StepChange* end = nullptr;
    };
    // A slab's units [first, end) and, within a pass, the next one no task
    // has taken yet.
    struct alignas(64) UnitCursor
    {
        std::atomic<unsigned> next{0};
        unsigned first = 0;
        unsigned end = 0;
    };

    Unit& unitAt(unsigned x) { return units[unitOfPlane[x]]; }
    // Calls work(unit) for the units of slab `slab` no task has taken yet,
    // then for those of the slabs after it, round to the one before it.
    template <typename Work> void takeUnits(unsigned slab, const Work& work);
    void prepareUnits(unsigned slab);
    void adoptFront(unsigned slab);
    void resetCursors();
    bool hasFront() const;
    // Whether the last step pushed any cell into a next front or hand-off.
    bool hasPushes() const;
    void writeChanges(const StepChangeList& list);
    // The start of a step's pass on a unit: the previous step's hand-offs
    // into its next front, its changes into the cells, the next front made
    // current.
    void completeUnit(unsigned unit);
    void relaxUnit(unsigned unit);
    // Relaxes one front cell of the unit as relaxDistance does, with the
    // cell's limit (outer for empty cells, inner for oxidizable ones), and
    // pushes every face neighbour of a changed cell that is empty or
    // oxidizable into the unit's lists of the step's parity. With
    // nextToUnits, the neighbours in the planes beyond the unit are read
    // through below and above.
    template <bool nextToUnits>
    void relaxFrontCell(unsigned cell, Unit& unit, unsigned parity, ChangeWalk& below,
                        ChangeWalk& above) const;

    // How many front cells ahead processSlab fetches cell data.
    static constexpr std::size_t prefetchAhead = 16;

    double totalThickness;
    double micronConversion;
    float outerLimitSquared;
    float innerLimitSquared;
    std::set<unsigned> oxidizableMaterials;
    MaterialSet oxidizable;
    SimpleSiOxidationParameters parameters;
    // Per slab: the kinds of four planes and the seeds of three, reused as
    // the scan moves along x.
    std::vector<std::vector<std::uint8_t>> kindRings;
    std::vector<std::vector<std::uint8_t>> seedRings;
    std::vector<Unit> units;
    std::vector<unsigned> unitOfPlane;
    std::unique_ptr<UnitCursor[]> cursors;
    std::unique_ptr<Util::SlabPassRunner> passes;
    // Steps run so far in the current run.
    unsigned stepsDone = 0;
};

} // namespace Operations
} // namespace Core
