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
    // The steps in bytes, so that a neighbour's record is one addition away.
    std::ptrdiff_t byteSteps[6];
    __m128 offsets[6];
    // The offsets back from the neighbours, offsets[k ^ 1], one component
    // per register: directions 0 to 3 in the lanes of [0], 4 and 5 in the
    // low lanes of [1], whose high lanes are zeros.
    __m128 backX[2], backY[2], backZ[2];
    float limitSquared;
    unsigned sizeX, sizeY, sizeZ, planeSize;
    FixedDivisor byPlane, byRow;

    // The coordinates of a cell.
    __attribute__((always_inline)) void coordinates(unsigned cell, unsigned& x, unsigned& y,
                                                    unsigned& z) const
    {
        x = byPlane.divide(cell);
        const unsigned inPlane = cell - x * planeSize;
        y = byRow.divide(inPlane);
        z = inPlane - y * sizeZ;
    }

    // Bit k set when the face neighbour of the cell at x, y, z in direction
    // k lies inside the volume.
    __attribute__((always_inline)) unsigned insideAt(unsigned x, unsigned y, unsigned z) const
    {
        return unsigned(z > 0) | unsigned(z + 1 < sizeZ) << 1 | unsigned(y > 0) << 2 |
               unsigned(y + 1 < sizeY) << 3 | unsigned(x > 0) << 4 | unsigned(x + 1 < sizeX) << 5;
    }

    // The vector of a cell's neighbour in direction k, as lanes.
    __attribute__((always_inline)) __m128 neighbour(const Model::Automaton::Voxel& cell,
                                                    int k) const
    {
        return loadDistance(*reinterpret_cast<const Model::Automaton::Voxel*>(
            reinterpret_cast<const char*>(&cell) + byteSteps[k]));
    }

    // For a cell with all six face neighbours inside the volume, whose
    // vector is given as lanes: bit k set when the neighbour in direction k
    // would take it, that is when the vector plus the step back from the
    // neighbour is strictly shorter than the neighbour's own and within the
    // limit; the neighbours' own squared lengths go to own[k], those of the
    // vector plus the steps back to offered[k]. The lengths are the scalar
    // rule's, lane by lane, so the answer is the same as offering the
    // vector to each neighbour in turn.
    __attribute__((always_inline)) unsigned offers(const Model::Automaton::Voxel& cell,
                                                   __m128 vector, float (&own)[8],
                                                   float (&offered)[8]) const
    {
        const auto row = [&](int k) __attribute__((always_inline))
        {
            return _mm_loadu_ps(reinterpret_cast<const float*>(
                reinterpret_cast<const char*>(cell.getDistanceComponents()) + byteSteps[k]));
        };
        const auto lengths = [](__m128 x, __m128 y, __m128 z) __attribute__((always_inline))
        {
            return _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z));
        };
        // The neighbours' vectors, one register per component (the field
        // after each vector is loaded with it and dropped).
        const __m128 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        const __m128 t0 = _mm_unpacklo_ps(r0, r1), t1 = _mm_unpacklo_ps(r2, r3);
        const __m128 t2 = _mm_unpackhi_ps(r0, r1), t3 = _mm_unpackhi_ps(r2, r3);
        const __m128 ownA =
            lengths(_mm_movelh_ps(t0, t1), _mm_movehl_ps(t1, t0), _mm_movelh_ps(t2, t3));
        const __m128 r4 = row(4), r5 = row(5);
        const __m128 low = _mm_unpacklo_ps(r4, r5);
        const __m128 zero = _mm_setzero_ps();
        const __m128 ownB = lengths(_mm_movelh_ps(low, zero), _mm_movehl_ps(zero, low),
                                    _mm_movelh_ps(_mm_unpackhi_ps(r4, r5), zero));
        const __m128 vx = _mm_shuffle_ps(vector, vector, _MM_SHUFFLE(0, 0, 0, 0));
        const __m128 vy = _mm_shuffle_ps(vector, vector, _MM_SHUFFLE(1, 1, 1, 1));
        const __m128 vz = _mm_shuffle_ps(vector, vector, _MM_SHUFFLE(2, 2, 2, 2));
        const __m128 offeredA =
            lengths(_mm_add_ps(vx, backX[0]), _mm_add_ps(vy, backY[0]), _mm_add_ps(vz, backZ[0]));
        const __m128 offeredB =
            lengths(_mm_add_ps(vx, backX[1]), _mm_add_ps(vy, backY[1]), _mm_add_ps(vz, backZ[1]));
        const __m128 limit = _mm_set1_ps(limitSquared);
        const __m128 takenA =
            _mm_and_ps(_mm_cmpgt_ps(ownA, offeredA), _mm_cmple_ps(offeredA, limit));
        const __m128 takenB =
            _mm_and_ps(_mm_cmpgt_ps(ownB, offeredB), _mm_cmple_ps(offeredB, limit));
        _mm_storeu_ps(own, ownA);
        _mm_storeu_ps(own + 4, ownB);
        _mm_storeu_ps(offered, offeredA);
        _mm_storeu_ps(offered + 4, offeredB);
        return static_cast<unsigned>(_mm_movemask_ps(takenA)) |
               (static_cast<unsigned>(_mm_movemask_ps(takenB)) & 3u) << 4;
    }

    // The shortest vector plus offset, among the neighbours whose bit is set
    // in from, that is within the limit and strictly shorter than best (the
    // cell's own squared length): the first of equally short ones wins, and
    // a NaN never does. Returns whether there is one, in chosen. A neighbour
    // whose bit is set in checked as well is looked at only if look(step)
    // says so, step being its index's distance from the cell. The candidate
    // from direction known (none when negative) is given, with its length,
    // as the caller computed it the same way.
    template <typename Look>
    __attribute__((always_inline)) bool
    shortest(const Model::Automaton::Voxel& cell, unsigned from, unsigned checked, const Look& look,
             float best, __m128& chosen, int known = -1, __m128 knownCandidate = __m128(),
             float knownLength = 0) const
    {
        bool taken = false;
        const auto consider = [&](int k) __attribute__((always_inline))
        {
            __m128 candidate;
            float length;
            if (k == known) {
                candidate = knownCandidate;
                length = knownLength;
            } else {
                if (!((from >> k) & 1u))
                    return;
                if (((checked >> k) & 1u) && !look(steps[k]))
                    return;
                candidate = _mm_add_ps(neighbour(cell, k), offsets[k]);
                length = squaredLength(candidate);
            }
            if (best > length && length <= limitSquared) {
                best = length;
                chosen = candidate;
                taken = true;
            }
        };
        consider(0);
        consider(1);
        consider(2);
        consider(3);
        consider(4);
        consider(5);
        return taken;
    }

    bool shortest(const Model::Automaton::Voxel& cell, unsigned from, float best,
                  __m128& chosen) const
    {
        return shortest(
            cell, from, 0u, [](std::ptrdiff_t) { return true; }, best, chosen);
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
// while its neighbourhood is still in the caches, looking only at the
// neighbours the step before relaxed (see relaxFromChanges).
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
        unsigned x, y, z;
        candidates.coordinates(cell, x, y, z);
        __m128 chosen;
        if (!candidates.shortest(own, candidates.insideAt(x, y, z),
                                 squaredLength(loadDistance(own)), chosen))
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
    CellIndexSet& relaxed = step.relaxed;
    relaxed.clear();
    // A neighbour of this slab that the step before did not relax kept its
    // vector since the step in which it last changed (or since the start).
    // Its vector was offered to the cell being relaxed then, or, initial,
    // could not shorten it (the cell was in the initial front otherwise,
    // relaxed with every neighbour in the first step). The cell took it or
    // something shorter if it was shorter than its own, and a cell's vector
    // never grows, so that neighbour cannot give it a shorter one now: it
    // is left out, which leaves the result as it is.
    const CellIndexSet& before = relaxedSteps[2 * slab + (parity ^ 1u)].relaxed;
    const bool filtered = !firstStep;

    // Local copies of everything the loops read (see relaxSlab).
    const Relaxation::Candidates candidates = candidatesWithin(limitSquared);
    const Voxel* const cells = candidates.cells;
    const unsigned sizeX = candidates.sizeX, sizeY = candidates.sizeY, sizeZ = candidates.sizeZ;
    const unsigned plane = candidates.planeSize;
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

    const CellIndexSet::TrackedBits earlierRelaxed = before.trackedBits();
    // Relaxes a cell in the plane x whose neighbours in the directions of
    // inside (the bits of Candidates::insideAt) lie inside the volume; best
    // is its own squared length.
    const auto relaxAt = [&](unsigned cell, unsigned x, unsigned inside, float best, int known,
                             __m128 knownCandidate, float knownLength)
        __attribute__((always_inline))
    {
        const Voxel& own = cells[cell];
        unsigned newMaterial = 0;
        if (!rule(own, newMaterial))
            return;
        // Neighbours beyond the slab's planes are always looked at.
        const unsigned checked =
            filtered ? 0x0fu | unsigned(x > x0) << 4 | unsigned(x + 1 < x1) << 5 : 0u;
        const std::uint64_t* const words = earlierRelaxed.words;
        const std::ptrdiff_t offset = std::ptrdiff_t(cell) - std::ptrdiff_t(earlierRelaxed.first);
        const auto look = [ words, offset ](std::ptrdiff_t step) __attribute__((always_inline))
        {
            const std::size_t at = static_cast<std::size_t>(offset + step);
            return ((words[at >> 6] >> (at & 63u)) & 1u) != 0;
        };
        __m128 chosen = _mm_setzero_ps();
        if (!candidates.shortest(own, inside, checked, look, best, chosen, known, knownCandidate,
                                 knownLength))
            return;
        storeChange(step.changes, cell, newMaterial, chosen);
        if (x == x0)
            step.firstPlane.push_back(cell);
        if (x + 1 == x1)
            step.lastPlane.push_back(cell);
    };
    const auto relax = [&](unsigned cell) __attribute__((always_inline))
    {
        unsigned x, y, z;
        candidates.coordinates(cell, x, y, z);
        relaxAt(cell, x, candidates.insideAt(x, y, z), squaredLength(loadDistance(cells[cell])), -1,
                __m128(), 0.0f);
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
        // The initial front: every cell an initial vector may shorten. Each
        // is relaxed, so the next step looks at all of them.
        const unsigned* const frontCells = fronts[slab].begin();
        const std::size_t count = fronts[slab].size();
        for (std::size_t i = 0; i < count; ++i) {
            if (i + prefetchDistance < count)
                prefetchNeighbourhood(frontCells[i + prefetchDistance]);
            relaxed.insert(frontCells[i]);
            relax(frontCells[i]);
        }
        return;
    }

    // What a changed cell's offers and the relaxations they start read: the
    // records from two below to two above the cell in its own column, and
    // from one below to one above in the four columns next to it (a cell
    // relaxed there reads its own column one step on along z at most). Of
    // those four, only the two further on in memory (y + 1 and x + 1) are
    // fetched: the changes come in about ascending order, so the columns
    // behind the cell were read a moment ago, when the cells changed there
    // made their offers.
    const std::ptrdiff_t record = sizeof(Voxel);
    const std::ptrdiff_t nz = sizeZ, np = plane;
    const std::ptrdiff_t aheadY = (nz - 1) * record, aheadX = (np - 1) * record;
    const auto fetch = [&](unsigned cell) __attribute__((always_inline))
    {
        const char* const at = reinterpret_cast<const char*>(cells + cell);
        // Five records, 140 bytes, reach at most four cache lines.
        const char* const own = at - 2 * record;
        __builtin_prefetch(own);
        __builtin_prefetch(own + 63);
        __builtin_prefetch(own + 127);
        __builtin_prefetch(own + 5 * record - 1);
        // Three records, 84 bytes, reach at most three.
        const auto side = [&](std::ptrdiff_t step) __attribute__((always_inline))
        {
            const char* const first = at + step;
            __builtin_prefetch(first);
            __builtin_prefetch(first + 63);
            __builtin_prefetch(first + 3 * record - 1);
        };
        side(aheadY);
        side(aheadX);
    };

    const unsigned earlier = parity ^ 1u;
    const ChangeList& changed = relaxedSteps[2 * slab + earlier].changes;
    const std::size_t count = changed.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + prefetchDistance < count)
            fetch(changed[i + prefetchDistance].cell);
        const unsigned cell = changed[i].cell;
        const __m128 vector = loadDistance(cells[cell]);
        unsigned x, y, z;
        candidates.coordinates(cell, x, y, z);
        // 0 < z < sizeZ - 1 and the same for y, with unsigned wrap-around
        // (no cell passes when a side is shorter than three).
        if (z - 1 < sizeZ - 2 && y - 1 < sizeY - 2 && x > x0 && x + 1 < x1) {
            // Inside the slab and away from the volume's faces: the neighbour
            // in direction k, one step from this cell's coordinates, has all
            // its neighbours inside but perhaps the next one on along k.
            const auto farInside = [&](int k) __attribute__((always_inline))
            {
                switch (k) {
                case 0:
                    return z > 1;
                case 1:
                    return z + 2 < sizeZ;
                case 2:
                    return y > 1;
                case 3:
                    return y + 2 < sizeY;
                case 4:
                    return x > 1;
                default:
                    return x + 2 < sizeX;
                }
            };
            float own[8], offered[8];
            const unsigned taken = candidates.offers(cells[cell], vector, own, offered);
            // One branch per direction rather than a walk over the bits:
            // each neighbour's address is then known before its test ends.
            const auto offerInside = [&](int k) __attribute__((always_inline))
            {
                if (!((taken >> k) & 1u))
                    return;
                const unsigned neighbour = static_cast<unsigned>(cell + candidates.steps[k]);
                if (!propagates(cells[neighbour].getMaterialId()) || !relaxed.insert(neighbour))
                    return;
                // The neighbour sees this cell in direction k ^ 1, with the
                // candidate just offered.
                relaxAt(neighbour, x + (k == 5) - (k == 4),
                        farInside(k) ? 0x3fu : 0x3fu & ~(1u << k), own[k], k ^ 1,
                        _mm_add_ps(vector, candidates.offsets[k ^ 1]), offered[k]);
            };
            offerInside(0);
            offerInside(1);
            offerInside(2);
            offerInside(3);
            offerInside(4);
            offerInside(5);
            continue;
        }
        const unsigned inside = candidates.insideAt(x, y, z);
        if (inside & 1u)
            offer(cell, vector, 0);
        if (inside & 2u)
            offer(cell, vector, 1);
        if (inside & 4u)
            offer(cell, vector, 2);
        if (inside & 8u)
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
