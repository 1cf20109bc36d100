#pragma once

// The relaxation engine of the distance steps: the four-lane candidate
// search, the change records and the step loops relaxSlab and
// relaxFromChanges run. A step includes it through distancestep.h; only the
// automaton base's own sources need it otherwise.

#include "Core/Operations/abstractdistancecountingautomatonbase.h"

#include <QMutexLocker>

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cstdint>

namespace Core {
namespace Operations {

namespace Relaxation {

// The distance vectors as four-lane values (x, y, z, 0), so one candidate
// takes a handful of instructions. Every lane operation is the IEEE single
// operation the scalar rule does, in the same order, so the results are the
// same bits.
inline __m128 loadDistance(const Model::Automaton::Voxel& voxel)
{
    const __m128 lanes = _mm_loadu_ps(voxel.getDistanceComponents());
    // The fourth lane holds the next field; zero it so that it never takes
    // part in an operation as a stray (possibly denormal) value.
    return _mm_and_ps(lanes, _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1)));
}

// (x * x + y * y) + z * z, as the scalar rule computes it.
inline float squaredLength(__m128 vector)
{
    const __m128 squares = _mm_mul_ps(vector, vector);
    const __m128 xy =
        _mm_add_ss(squares, _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(1, 1, 1, 1)));
    return _mm_cvtss_f32(_mm_add_ss(xy, _mm_movehl_ps(squares, squares)));
}

// What relaxing a cell reads besides the cell: the cells, the index steps
// and vector offsets to the six face neighbours in the order z-1, z+1, y-1,
// y+1, x-1, x+1, and the limit.
struct Candidates
{
    const Model::Automaton::Voxel* cells;
    std::ptrdiff_t steps[6];
    __m128 offsets[6];
    float limitSquared;
    unsigned sizeX, sizeY, sizeZ, planeSize;
    FixedDivisor byPlane, byRow;

    // The x plane of a cell and which of its six face neighbours lie inside
    // the volume.
    __attribute__((always_inline)) unsigned locate(unsigned cell, bool (&inside)[6]) const
    {
        const unsigned x = byPlane.divide(cell);
        const unsigned inPlane = cell - x * planeSize;
        const unsigned y = byRow.divide(inPlane);
        const unsigned z = inPlane - y * sizeZ;
        inside[0] = z > 0;
        inside[1] = z + 1 < sizeZ;
        inside[2] = y > 0;
        inside[3] = y + 1 < sizeY;
        inside[4] = x > 0;
        inside[5] = x + 1 < sizeX;
        return x;
    }

    // The shortest neighbour vector plus offset within the limit that is
    // strictly shorter than best (the cell's own squared length), the
    // neighbours beyond the volume left out: the first of equally short ones
    // wins, and a NaN never does. Returns whether there is one, in chosen.
    __attribute__((always_inline)) bool shortest(unsigned cell, const bool (&inside)[6], float best,
                                                 __m128& chosen) const
    {
        bool taken = false;
        const auto consider = [&](int k) __attribute__((always_inline))
        {
            const __m128 candidate = _mm_add_ps(loadDistance(cells[cell + steps[k]]), offsets[k]);
            const float length = squaredLength(candidate);
            if (best > length && length <= limitSquared) {
                best = length;
                chosen = candidate;
                taken = true;
            }
        };
        if (inside[0] & inside[1] & inside[2] & inside[3] & inside[4] & inside[5]) {
            consider(0);
            consider(1);
            consider(2);
            consider(3);
            consider(4);
            consider(5);
        } else {
            for (int k = 0; k < 6; ++k)
                if (inside[k])
                    consider(k);
        }
        return taken;
    }
};

} // namespace Relaxation

// Appends a change whose vector is given as lanes. The lanes go straight
// into the record: built on the stack first, the record would be copied with
// a load the processor cannot serve from the stores just made.
inline void storeChange(AbstractDistanceCountingAutomatonBase::ChangeList& list, unsigned cell,
                        unsigned materialId, __m128 vector)
{
    CellChange& change = list.emplace_back();
    change.cell = cell;
    change.materialId = materialId;
    _mm_storel_pi(reinterpret_cast<__m64*>(&change.distanceX), vector);
    _mm_store_ss(&change.distanceZ, _mm_movehl_ps(vector, vector));
}

// The processing half of a step for automata whose processCell is the
// distance relaxation: for every front cell, rule(voxel, newMaterial)
// says whether the cell may change (false for fixed cells and cells the
// subclass's material test rejects) and, if so, which material a change
// writes; the cell is then relaxed exactly as relaxDistance does. The
// rule is given inline, so this spares the virtual calls and loads each
// neighbour once for the relaxation and the pushes of its change.
//
// With pushOnlyImprovableNeighbours on, a step does not walk a front:
// it walks the cells the previous step changed (its own and, across the
// slab's ends, its neighbours'), offers each changed cell's vector to its
// face neighbours and relaxes every neighbour the offer would shorten,
// judged against the cells as the previous step left them. That is the
// set of cells a front of improvable neighbours would hold, without the
// cells a step's own changes have settled already, and each is relaxed
// while its neighbourhood is still in the caches.
template <typename Rule>
void AbstractDistanceCountingAutomatonBase::relaxSlab(unsigned x0, unsigned x1, unsigned slab,
                                                      float limitSquared, const Rule& rule)
{
    using Model::Automaton::Voxel;
    using Relaxation::loadDistance;
    using Relaxation::squaredLength;
    if (pushOnlyImprovableNeighbours) {
        relaxFromChanges(x0, x1, slab, limitSquared, rule);
        return;
    }
    QMutexLocker lock(&slabMutexes[slab]);
    CellIndexSet& newFront = startProcessing(slab);
    ChangeList& changeList = changes[slab];
    const unsigned* const frontCells = fronts[slab].begin();
    const std::size_t count = fronts[slab].size();

    // The loop works on local copies of everything it reads: its stores into
    // the lists could otherwise alias the members and force them to be read
    // again for every cell.
    const Relaxation::Candidates candidates = candidatesWithin(limitSquared);

    for (std::size_t i = 0; i < count; ++i) {
        if (i + prefetchDistance < count)
            prefetchNeighbourhood(frontCells[i + prefetchDistance]);
        const unsigned cell = frontCells[i];
        const Voxel& own = candidates.cells[cell];
        unsigned newMaterial = 0;
        if (!rule(own, newMaterial))
            continue;
        bool inside[6];
        candidates.locate(cell, inside);
        __m128 chosen;
        if (!candidates.shortest(cell, inside, squaredLength(loadDistance(own)), chosen))
            continue;
        storeChange(changeList, cell, newMaterial, chosen);
        pushNeighbours(cell, static_cast<int>(x0), static_cast<int>(x1), newFront, slab);
    }
}

template <typename Rule>
void AbstractDistanceCountingAutomatonBase::relaxFromChanges(unsigned x0, unsigned x1,
                                                             unsigned slab, float limitSquared,
                                                             const Rule& rule)
{
    using Model::Automaton::Voxel;
    using Relaxation::loadDistance;
    using Relaxation::squaredLength;
    relaxesFromChanges[slab] = 1;
    const unsigned parity = stepParity;
    RelaxedStep& step = relaxedSteps[2 * slab + parity];
    step.changes.clear();
    step.firstPlane.clear();
    step.lastPlane.clear();
    // Offers from two changed cells may reach one neighbour; it is relaxed
    // once.
    CellIndexSet& relaxed = newFronts[slab];
    relaxed.clear();

    // Local copies of everything the loops read (see relaxSlab).
    const Relaxation::Candidates candidates = candidatesWithin(limitSquared);
    const Voxel* const cells = candidates.cells;
    const bool few = propagationFew;
    const unsigned p0 = propagationFirst[0], p1 = propagationFirst[1];
    const unsigned p2 = propagationFirst[2], p3 = propagationFirst[3];
    const std::uint64_t smallIds = propagationSmallIds;
    const auto propagates = [&](unsigned id) -> bool {
        if (id < 64)
            return ((smallIds >> id) & 1u) != 0;
        return few ? ((id == p0) | (id == p1) | (id == p2) | (id == p3))
                   : isPropagationMaterial(id);
    };

    const auto relax = [&](unsigned cell) __attribute__((always_inline))
    {
        const Voxel& own = cells[cell];
        unsigned newMaterial = 0;
        if (!rule(own, newMaterial))
            return;
        bool inside[6];
        const unsigned x = candidates.locate(cell, inside);
        __m128 chosen;
        if (!candidates.shortest(cell, inside, squaredLength(loadDistance(own)), chosen))
            return;
        storeChange(step.changes, cell, newMaterial, chosen);
        if (x == x0)
            step.firstPlane.push_back(cell);
        if (x + 1 == x1)
            step.lastPlane.push_back(cell);
    };

    // The neighbour in direction k sees the changed cell in direction k ^ 1
    // and would take its vector plus that step only if it is strictly
    // shorter than its own and within the limit.
    const auto offer = [&](unsigned from, __m128 vector, int k) __attribute__((always_inline))
    {
        const unsigned neighbour = static_cast<unsigned>(from + candidates.steps[k]);
        const Voxel& target = cells[neighbour];
        const float offered = squaredLength(_mm_add_ps(vector, candidates.offsets[k ^ 1]));
        if (squaredLength(loadDistance(target)) > offered && offered <= limitSquared &&
            propagates(target.getMaterialId()) && relaxed.insert(neighbour))
            relax(neighbour);
    };

    if (firstStep) {
        // The initial front: every cell an initial vector may shorten.
        const unsigned* const frontCells = fronts[slab].begin();
        const std::size_t count = fronts[slab].size();
        for (std::size_t i = 0; i < count; ++i) {
            if (i + prefetchDistance < count)
                prefetchNeighbourhood(frontCells[i + prefetchDistance]);
            relax(frontCells[i]);
        }
        return;
    }

    const unsigned earlier = parity ^ 1u;
    const ChangeList& changed = relaxedSteps[2 * slab + earlier].changes;
    const std::size_t count = changed.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + prefetchDistance < count)
            prefetchNeighbourhood(changed[i + prefetchDistance].cell);
        const unsigned cell = changed[i].cell;
        const __m128 vector = loadDistance(cells[cell]);
        bool inside[6];
        const unsigned x = candidates.locate(cell, inside);
        if (inside[0])
            offer(cell, vector, 0);
        if (inside[1])
            offer(cell, vector, 1);
        if (inside[2])
            offer(cell, vector, 2);
        if (inside[3])
            offer(cell, vector, 3);
        // Neighbours beyond the slab's planes are the other slab's to offer.
        if (x > x0)
            offer(cell, vector, 4);
        if (x + 1 < x1)
            offer(cell, vector, 5);
    }
    // The cells the slabs on either side changed next to this one.
    if (slab > 0)
        for (unsigned cell : relaxedSteps[2 * (slab - 1) + earlier].lastPlane)
            offer(cell, loadDistance(cells[cell]), 5);
    if (slab + 1 < relaxesFromChanges.size())
        for (unsigned cell : relaxedSteps[2 * (slab + 1) + earlier].firstPlane)
            offer(cell, loadDistance(cells[cell]), 4);
}

} // namespace Operations
} // namespace Core
