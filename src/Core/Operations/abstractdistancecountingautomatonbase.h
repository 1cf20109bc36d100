#pragma once

#include "Core/Operations/cellchange.h"
#include "Core/Operations/cellindexset.h"
#include "Model/Automaton/voxel.h"
#include "Util/largepageallocator.h"
#include "Util/perslab.h"
#include "Util/slabpassrunner.h"

#include <QMutex>

#include <emmintrin.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model

namespace Core {
namespace Operations {

class CellChangeLog;

namespace Relaxation {

// Exact unsigned 32-bit division by a fixed divisor through one
// multiplication (ceil(2^64 / d) as the multiplier), since decoding cell
// indexes sits on the hot path.
struct FixedDivisor
{
    void set(unsigned d)
    {
        divisor = d;
        multiplier = d > 1 ? UINT64_MAX / d + 1 : 0;
    }
    unsigned divide(unsigned n) const
    {
        if (divisor <= 1)
            return n;
        return static_cast<unsigned>((static_cast<unsigned __int128>(multiplier) * n) >> 64);
    }
    std::uint64_t multiplier = 0;
    unsigned divisor = 1;
};

struct Candidates;

} // namespace Relaxation

// AbstractDistanceCountingAutomatonBase: the cellular automaton behind the
// growth-by-distance process steps. Every cell carries the vector to its
// nearest source cell; in each step the cells of the front take over a face
// neighbour's vector plus the step to it when that is shorter than their own
// and within the step's distance, so distances spread one cell layer per step.
// Subclasses decide what is a source, what may change and what a changed cell
// becomes. The base cuts the volume into slabs of whole x planes, one per
// thread of the global pool, and runs every step as a synchronous update:
// first all slabs process their fronts against the cells as they were at the
// start of the step, then all slabs take over what their neighbours handed to
// them and write their queued changes. The calling thread waits between the
// two passes, so no pool task ever waits for another one.
class AbstractDistanceCountingAutomatonBase
{
public:
    using SlabBounds = std::pair<unsigned, unsigned>;
    using ChangeList = std::vector<CellChange, Util::LargePageAllocator<CellChange>>;

    // (1 + sqrt 2) / sqrt 2: the steps taken per cell of distance.
    static const double distanceFactor;

    explicit AbstractDistanceCountingAutomatonBase(Model::Automaton::TotalVolume* volume);
    virtual ~AbstractDistanceCountingAutomatonBase();

    AbstractDistanceCountingAutomatonBase(const AbstractDistanceCountingAutomatonBase&) = delete;
    AbstractDistanceCountingAutomatonBase&
    operator=(const AbstractDistanceCountingAutomatonBase&) = delete;

    // Locks the volume's cells for the whole run: initialisation pass, at most
    // `steps` steps (fewer once every front is empty), final pass.
    virtual void run(unsigned steps);

    // Every cell a queued change writes is noted in the log with its material
    // before the write (for the undo records); none when null. Set before
    // run. Only queued changes are noted: a subclass that writes materials
    // in a pass of its own (ion implantation's initialisation, oxidation's
    // final pass) is not to be given a log.
    void setChangeLog(CellChangeLog* log);

    int getThreadCount() const { return threadCount; }
    unsigned getSlabWidth() const { return slabWidth; }
    const std::vector<SlabBounds>& getSlabBounds() const { return slabBounds; }

    // The slabs [x0, x1) for sizeX planes on threadCount threads (at least 1):
    // slabs of w = sizeX / threads planes, the first sizeX mod w of them one
    // plane wider, the last one up to sizeX; a single slab when w would be 0.
    static std::vector<SlabBounds> computeSlabBounds(unsigned sizeX, int threadCount);

    // The distance step rule: ceil(distance / smallest cell size) in float,
    // times distanceFactor, truncated.
    static unsigned getDistanceStepCount(float distance, float smallestCellSize);
    // A step count from a real number: none for NaN or anything below 1, the
    // largest count for anything beyond it, otherwise truncated.
    static unsigned toStepCount(double steps);

protected:
    // One slab's share of a pass, each run as its own task.
    virtual void initSlab(unsigned x0, unsigned x1, unsigned slab);
    // Processing half of a step: the slab's front against the step's cells.
    virtual void processSlab(unsigned x0, unsigned x1, unsigned slab);
    // Completion half of a step: take over the neighbours' hand-offs, write
    // the queued changes, make the new front current.
    virtual void completeSlab(unsigned x0, unsigned x1, unsigned slab);
    virtual void finalizeSlab(unsigned x0, unsigned x1, unsigned slab);
    virtual void applyChanges(unsigned slab);
    // Queues the face neighbours of a changed cell whose material propagates:
    // into the new front, or into the hand-off set for the slab below x0 or
    // at and above x1.
    virtual void pushNeighbours(unsigned cell, int x0, int x1, CellIndexSet& newFront,
                                unsigned slab);
    virtual void initCell(unsigned cell, unsigned slab) = 0;
    virtual void processCell(unsigned cell, int x0, int x1, CellIndexSet& newFront,
                             unsigned slab) = 0;
    virtual void finalizeCell(unsigned cell, unsigned slab) = 0;
    // The second half of an initialisation that must read the cells as they
    // were before it and write some of them afterwards: with completesInit
    // on, a second pass calls it on every slab once every slab's initSlab has
    // ended. A slab writes only its own cells in it.
    virtual void completeInitSlab(unsigned x0, unsigned x1, unsigned slab);

    // The whole run, with or without the final pass.
    void runPasses(unsigned steps, bool withFinalPass);

    // neighbourOffsets from the current cell sizes; every subclass constructor
    // calls it after settling its cell sizes.
    void computeNeighbourOffsets();
    float getSmallestCellSize() const;

    void getCellCoordinates(unsigned cell, unsigned& x, unsigned& y, unsigned& z) const
    {
        const unsigned plane = divideByPlane.divide(cell);
        const unsigned inPlane = cell - plane * planeSize;
        const unsigned row = divideByRow.divide(inPlane);
        x = plane;
        y = row;
        z = inPlane - row * sizeZ;
    }

    // Which of the six face neighbours (z-1, z+1, y-1, y+1, x-1, x+1) of the
    // cell at x, y, z lie inside the volume, and their indexes.
    void getFaceNeighbours(unsigned cell, unsigned x, unsigned y, unsigned z, bool (&inside)[6],
                           unsigned (&index)[6]) const
    {
        inside[0] = z > 0;
        inside[1] = z + 1 < sizeZ;
        inside[2] = y > 0;
        inside[3] = y + 1 < sizeY;
        inside[4] = x > 0;
        inside[5] = x + 1 < sizeX;
        index[0] = cell - 1;
        index[1] = cell + 1;
        index[2] = cell - sizeZ;
        index[3] = cell + sizeZ;
        index[4] = cell - planeSize;
        index[5] = cell + planeSize;
    }

    // Whether a face neighbour inside the volume of the cell at x, y, z holds
    // a material (occupied true) or is empty (occupied false).
    bool hasFaceNeighbour(unsigned cell, unsigned x, unsigned y, unsigned z, bool occupied) const
    {
        // The order does not matter for the answer; the neighbours in the
        // same cache line come first.
        return (z > 0 && (voxels[cell - 1].getMaterialId() != 0) == occupied) ||
               (z + 1 < sizeZ && (voxels[cell + 1].getMaterialId() != 0) == occupied) ||
               (y > 0 && (voxels[cell - sizeZ].getMaterialId() != 0) == occupied) ||
               (y + 1 < sizeY && (voxels[cell + sizeZ].getMaterialId() != 0) == occupied) ||
               (x > 0 && (voxels[cell - planeSize].getMaterialId() != 0) == occupied) ||
               (x + 1 < sizeX && (voxels[cell + planeSize].getMaterialId() != 0) == occupied);
    }

    bool hasFaceNeighbour(unsigned cell, bool occupied) const
    {
        unsigned x, y, z;
        getCellCoordinates(cell, x, y, z);
        return hasFaceNeighbour(cell, x, y, z, occupied);
    }

    // The body of initSlab with the per-cell rule given inline as
    // init(cell, x, y, z): empties the slab's front, visits every cell of the
    // slab in ascending index and seals the front. Subclasses whose
    // initialisation is the hot path replace initSlab by this, which spares a
    // virtual call and an index decoding per cell.
    template <typename Init> void initSlabCells(unsigned x0, unsigned x1, unsigned slab, Init init)
    {
        CellIndexSet& front = fronts[slab];
        front.clear();
        unsigned cell = x0 * planeSize;
        for (unsigned x = x0; x < x1; ++x)
            for (unsigned y = 0; y < sizeY; ++y)
                for (unsigned z = 0; z < sizeZ; ++z, ++cell)
                    init(cell, x, y, z);
        front.seal();
    }

    // initSlabCells for a rule that joins a cell to the front when it has
    // a face neighbour that is occupied (occupied true) or empty (false):
    // rule(cell, voxel) sets the cell's fields and returns whether it joins
    // the front with such a neighbour. Each cell record is read and written
    // once; the neighbour tests then run on one byte per cell kept for the
    // planes x - 1 to x + 1, a plane behind the records. occupied is a
    // template argument, so each pass tests its constant.
    template <bool occupied, typename Rule>
    void initSlabFaces(unsigned x0, unsigned x1, unsigned slab, Rule rule);

    bool isPropagationMaterial(unsigned materialId) const
    {
        // Up to four ids sit in a fixed array padded with repeats of the
        // first, tested without a loop.
        if (propagationFew)
            return (materialId == propagationFirst[0]) | (materialId == propagationFirst[1]) |
                   (materialId == propagationFirst[2]) | (materialId == propagationFirst[3]);
        for (unsigned id : propagationLookup)
            if (id == materialId)
                return true;
        return false;
    }

    // The processing half of a step whose processCell is the distance
    // relaxation, with the cell rule rule(voxel, newMaterial) inline; defined,
    // with the step loops it runs, in distancerelaxation.h.
    template <typename Rule>
    void relaxSlab(unsigned x0, unsigned x1, unsigned slab, float limitSquared, const Rule& rule);

    // processCell for a step whose processSlab is relaxSlab with the same
    // rule: the cell relaxed by relaxDistance when the rule lets it change.
    template <typename Rule>
    void relaxCell(unsigned cell, float limitSquared, const Rule& rule, int x0, int x1,
                   CellIndexSet& newFront, unsigned slab)
    {
        unsigned newMaterial = 0;
        if (rule(voxels[cell], newMaterial))
            relaxDistance(cell, limitSquared, newMaterial, x0, x1, newFront, slab);
    }

    // The distance relaxation of one front cell: take the shortest neighbour
    // vector plus offset that beats the cell's own and lies within
    // limitSquared; when one is found, queue the change to newMaterial and
    // push the neighbours (see pushOnlyImprovableNeighbours). Returns whether
    // the cell changed.
    bool relaxDistance(unsigned cell, float limitSquared, unsigned newMaterial, int x0, int x1,
                       CellIndexSet& newFront, unsigned slab);

    Model::Automaton::TotalVolume* volume;
    int threadCount;
    unsigned slabWidth;
    Util::PerSlab<CellIndexSet> fronts;
    Util::PerSlab<CellIndexSet> toPrevious;
    Util::PerSlab<CellIndexSet> toNext;
    std::unique_ptr<QMutex[]> slabMutexes;
    Util::PerSlab<ChangeList> changes;
    std::set<unsigned> propagationMaterials;
    unsigned sizeX;
    unsigned sizeY;
    unsigned sizeZ;
    float cellSizeX;
    float cellSizeY;
    float cellSizeZ;
    float neighbourOffsets[6][3];
    Model::Automaton::Voxel* voxels;
    CellChangeLog* changeLog = nullptr;

    // When set, relaxDistance pushes a neighbour of a changed cell only if the
    // changed cell's new vector could still shorten the neighbour's, and does
    // so itself instead of through pushNeighbours. Any other neighbour would
    // be processed to no effect, so the result stays the same, provided that
    // a cell's vector changes only through relaxDistance and every cell that
    // could take a candidate from an initial vector is in the initial front.
    // Off by default; a subclass that meets both conditions, and keeps the
    // base's pushNeighbours, may switch it on.
    bool pushOnlyImprovableNeighbours;

    // Whether the initialisation has a second pass (see completeInitSlab).
    // Off by default.
    bool completesInit;

    // Per slab: the cell bytes of initSlabFaces.
    Util::PerSlab<std::vector<std::uint8_t>> faceRings;

private:
    using FixedDivisor = Relaxation::FixedDivisor;

    void prepareSets();
    template <typename Rule>
    void relaxFromChanges(unsigned x0, unsigned x1, unsigned slab, float limitSquared,
                          const Rule& rule);
    // Writes queued changes into their cells (the completion half of a step
    // of relaxFromChanges, and applyChanges).
    void writeChanges(const ChangeList& list, unsigned slab);
    // Whether any slab has cells to relax in the coming step.
    bool hasWork() const;
    Relaxation::Candidates candidatesWithin(float limitSquared) const;

    // Fetches the cache lines a relaxation around the cell reads: the records
    // next to it along z, and those next to its four other face neighbours.
    // A fetch needs no bounds: one beyond the array does nothing. Both are
    // inlined always: the compiler takes a function that only fetches for one
    // without effects and drops calls to it.
    __attribute__((always_inline)) void prefetchNeighbourhood(unsigned cell) const
    {
        const Model::Automaton::Voxel* const at = voxels + cell;
        prefetchColumn(at, 0);
        prefetchColumn(at, -std::ptrdiff_t(sizeZ));
        prefetchColumn(at, std::ptrdiff_t(sizeZ));
        prefetchColumn(at, -std::ptrdiff_t(planeSize));
        prefetchColumn(at, std::ptrdiff_t(planeSize));
    }
    // The records from at + step - 2 to at + step + 2, the cells a
    // relaxation next to at + step along z reads: 140 bytes, so four fetches
    // at most 64 bytes apart reach every line they touch.
    __attribute__((always_inline)) static void prefetchColumn(const Model::Automaton::Voxel* at,
                                                              std::ptrdiff_t step)
    {
        const std::uintptr_t record = sizeof(Model::Automaton::Voxel);
        const std::uintptr_t first =
            reinterpret_cast<std::uintptr_t>(at) + static_cast<std::uintptr_t>(step - 2) * record;
        const std::uintptr_t last = first + 5 * record - 1;
        __builtin_prefetch(reinterpret_cast<const void*>(first));
        __builtin_prefetch(reinterpret_cast<const void*>(first + 63));
        __builtin_prefetch(reinterpret_cast<const void*>(first + 127));
        __builtin_prefetch(reinterpret_cast<const void*>(last));
    }
    void pushImprovableNeighbours(unsigned cell, unsigned x, unsigned y, unsigned z,
                                  const float (&vector)[3], float limitSquared, int x0, int x1,
                                  CellIndexSet& newFront, unsigned slab);
    // Empties what the slab's processing half refills and returns its new
    // front; the caller holds the slab's mutex.
    CellIndexSet& startProcessing(unsigned slab);

    // How many cells ahead the step loops fetch cell data.
    static constexpr std::size_t prefetchDistance = 16;

    unsigned planeSize;
    unsigned cellCount;
    FixedDivisor divideByPlane;
    FixedDivisor divideByRow;
    std::vector<SlabBounds> slabBounds;
    Util::PerSlab<CellIndexSet> newFronts;

    // What one step of relaxFromChanges did in one slab: its changes in the
    // order they were found, and which of the changed cells lie in the
    // slab's first and last planes, for the neighbouring slabs.
    struct RelaxedStep
    {
        ChangeList changes;
        std::vector<unsigned> firstPlane;
        std::vector<unsigned> lastPlane;
        // The slab's cells the step relaxed.
        CellIndexSet relaxed;
    };
    // Two per slab, [2 * slab + parity]: the step being worked on writes the
    // one of its parity while every slab reads the other.
    Util::PerSlab<RelaxedStep> relaxedSteps;
    // Per slab: whether its steps run through relaxFromChanges.
    std::vector<char> relaxesFromChanges;
    unsigned stepParity;
    bool firstStep;
    std::vector<unsigned> propagationLookup;
    unsigned propagationFirst[4];
    bool propagationFew;
    // Bit i set when material id i (below 64) propagates.
    std::uint64_t propagationSmallIds;
    std::unique_ptr<Util::SlabPassRunner> passRunner;
    bool setsPrepared;
};

template <bool occupied, typename Rule>
void AbstractDistanceCountingAutomatonBase::initSlabFaces(unsigned x0, unsigned x1, unsigned slab,
                                                          Rule rule)
{
    CellIndexSet& front = fronts[slab];
    front.clear();
    const std::size_t plane = planeSize;
    const unsigned nz = sizeZ;
    // Per cell: bit 0 when a neighbour of it would count, bit 1 when it
    // joins the front on such a neighbour. Three planes in a ring, a plane
    // of zeros for what lies beyond the volume.
    std::vector<std::uint8_t>& ring = faceRings[slab];
    ring.assign(4 * plane, 0);
    std::uint8_t* const none = ring.data() + 3 * plane;
    const auto bytesOf = [&](long p) -> std::uint8_t* {
        return p < 0 || p >= static_cast<long>(sizeX) ? none : ring.data() + (p % 3) * plane;
    };
    const auto fill = [&](long p) {
        if (p < 0 || p >= static_cast<long>(sizeX))
            return;
        const unsigned first = static_cast<unsigned>(p) * planeSize;
        Model::Automaton::Voxel* const cells = voxels + first;
        std::uint8_t* const bytes = bytesOf(p);
        if (p < static_cast<long>(x0) || p >= static_cast<long>(x1)) {
            // Another slab's plane: only its materials are read.
            for (std::size_t i = 0; i < plane; ++i)
                bytes[i] = (cells[i].getMaterialId() != 0) == occupied;
            return;
        }
#pragma GCC unroll 4
        for (std::size_t i = 0; i < plane; ++i) {
            const bool counts = (cells[i].getMaterialId() != 0) == occupied;
            const bool candidate = rule(first + static_cast<unsigned>(i), cells[i]);
            bytes[i] = static_cast<std::uint8_t>(unsigned(counts) | unsigned(candidate) << 1);
        }
    };
    fill(static_cast<long>(x0) - 1);
    fill(static_cast<long>(x0));
    for (unsigned x = x0; x < x1; ++x) {
        fill(static_cast<long>(x) + 1);
        const std::uint8_t* const below = bytesOf(static_cast<long>(x) - 1);
        const std::uint8_t* const here = bytesOf(static_cast<long>(x));
        const std::uint8_t* const above = bytesOf(static_cast<long>(x) + 1);
        for (unsigned y = 0; y < sizeY; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * nz;
            const std::uint8_t* const h = here + row;
            const std::uint8_t* const b = below + row;
            const std::uint8_t* const a = above + row;
            const std::uint8_t* const left = y > 0 ? h - nz : none;
            const std::uint8_t* const right = y + 1 < sizeY ? h + nz : none;
            const unsigned rowCell = x * planeSize + static_cast<unsigned>(row);
            // Whether the cell at z joins: bit 1 of its own byte and bit 0
            // of a face neighbour's.
            const auto joinsAt = [&](unsigned z) {
                const unsigned along = (z > 0 ? h[z - 1] : 0u) | (z + 1 < nz ? h[z + 1] : 0u);
                return ((b[z] | a[z] | left[z] | right[z] | along) & (h[z] >> 1) & 1u) != 0;
            };
            if (joinsAt(0))
                front.insert(rowCell);
            // The inner cells sixteen at a time; rows mostly have none.
            unsigned z = 1;
            const __m128i two = _mm_set1_epi8(2);
            const auto load = [](const std::uint8_t* at) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            };
            const auto insertJoined = [&](unsigned at, unsigned skipped) {
                const __m128i counted =
                    _mm_or_si128(_mm_or_si128(_mm_or_si128(load(b + at), load(a + at)),
                                              _mm_or_si128(load(left + at), load(right + at))),
                                 _mm_or_si128(load(h + at - 1), load(h + at + 1)));
                // Doubling each byte moves the neighbours' bit 0 up to meet
                // the cell's own bit 1.
                const __m128i joined =
                    _mm_and_si128(_mm_and_si128(_mm_add_epi8(counted, counted), load(h + at)), two);
                unsigned mask =
                    static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(joined, two)));
                mask &= ~((1u << skipped) - 1u);
                while (mask != 0) {
                    front.insert(rowCell + at + static_cast<unsigned>(__builtin_ctz(mask)));
                    mask &= mask - 1;
                }
            };
            for (; z + 17 <= nz; z += 16)
                insertJoined(z, 0);
            // The rest of the inner cells in one last group that overlaps
            // the one before; the cells already done are masked off.
            if (z > 1 && z + 1 < nz) {
                const unsigned at = nz - 17;
                insertJoined(at, z - at);
                z = nz - 1;
            }
            for (; z < nz; ++z)
                if (joinsAt(z))
                    front.insert(rowCell + z);
        }
    }
    front.seal();
}

} // namespace Operations
} // namespace Core
