/*
 * Drives a distance-spreading cellular automaton over a voxel volume. runPasses is the path of
 * control: it locks the cells, lets each slab build its initial front, then alternates a
 * processing pass and a completion pass until the steps or the work run out. Processing reads the
 * voxels and only queues results, in change lists and in new fronts or hand-off sets; completion
 * merges the hand-offs, writes the changes and swaps the fronts. That split is what lets slabs
 * read each other's border planes without seeing half-finished updates. The voxels pointer is set
 * only while runPasses holds the lock.
 */
#include "Core/Operations/abstractdistancecountingautomatonbase.h"

#include "Core/Operations/cellchangelog.h"
#include "Core/Operations/distancerelaxation.h"

#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/voxellock.h"

#include <QMutexLocker>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Core {
namespace Operations {

const double AbstractDistanceCountingAutomatonBase::distanceFactor =
    (1.0 + std::sqrt(2.0)) / std::sqrt(2.0);

// The base reads the sizes and cell sizes from the volume once, so it keeps no track of later
// changes to them. neighbourOffsets stays all zero here, which is why a subclass has to call
// computeNeighbourOffsets before running.
AbstractDistanceCountingAutomatonBase::AbstractDistanceCountingAutomatonBase(
    Model::Automaton::TotalVolume* volume)
    : volume(volume), threadCount(1), slabWidth(0), sizeX(volume->getSizeX()),
      sizeY(volume->getSizeY()), sizeZ(volume->getSizeZ()), cellSizeX(volume->getCellSizeX()),
      cellSizeY(volume->getCellSizeY()), cellSizeZ(volume->getCellSizeZ()), neighbourOffsets(),
      voxels(nullptr), pushOnlyImprovableNeighbours(false), completesInit(false),
      planeSize(sizeY * sizeZ), cellCount(planeSize * sizeX), stepParity(0),
      firstStep(true), propagationFirst{0, 0, 0, 0}, propagationFew(false), propagationSmallIds(0),
      setsPrepared(false)
{
    // A pool limited to 0 or fewer threads still runs one.
    const int poolThreads = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    // Integer division: 10 planes on 4 threads give a width of 2, while 3 planes on 8 threads give
    // 0 and fall back to one slab of 3 planes with threadCount 1.
    slabWidth = sizeX / static_cast<unsigned>(poolThreads);
    threadCount = poolThreads;
    if (slabWidth == 0) {
        slabWidth = sizeX;
        threadCount = 1;
    }
    slabBounds = computeSlabBounds(sizeX, threadCount);

    const std::size_t t = static_cast<std::size_t>(threadCount);
    fronts.resize(t);
    newFronts.resize(t);
    toPrevious.resize(t);
    toNext.resize(t);
    // QMutex can be neither copied nor moved, so the mutexes sit in a plain array instead of a
    // resizable container.
    slabMutexes.reset(new QMutex[t]);
    changes.resize(t);
    relaxedSteps.resize(2 * t);
    // Slabs start out on the front-based path of processSlab and completeSlab; a nonzero entry
    // switches completeSlab and hasWork to the relaxedSteps lists.
    relaxesFromChanges.assign(t, 0);
    faceRings.resize(t);
    passRunner.reset(new Util::SlabPassRunner(static_cast<unsigned>(t)));

    divideByPlane.set(planeSize);
    divideByRow.set(sizeZ);
}

AbstractDistanceCountingAutomatonBase::~AbstractDistanceCountingAutomatonBase() = default;

std::vector<AbstractDistanceCountingAutomatonBase::SlabBounds>
AbstractDistanceCountingAutomatonBase::computeSlabBounds(unsigned sizeX, int threadCount)
{
    return Util::SlabPassRunner::computeSlabBounds(sizeX, threadCount);
}

unsigned AbstractDistanceCountingAutomatonBase::toStepCount(double steps)
{
    // Written so that NaN fails the first test.
    if (!(steps >= 1.0))
        return 0;
    // Converting a double beyond the range of unsigned is undefined in C++, so large values and
    // infinity are caught before the cast.
    if (steps >= static_cast<double>(std::numeric_limits<unsigned>::max()))
        return std::numeric_limits<unsigned>::max();
    return static_cast<unsigned>(steps);
}

// For distance 10 and cell size 3 the quotient 3.33 rounds up to 4 cells, times about 1.707 gives
// 6.83, hence 6 steps. A distance of 0 gives no steps, and a positive distance over a zero cell
// size becomes infinite and ends at the largest count.
unsigned AbstractDistanceCountingAutomatonBase::getDistanceStepCount(float distance,
                                                                     float smallestCellSize)
{
    const float cells = std::ceil(distance / smallestCellSize);
    return toStepCount(static_cast<double>(cells) * distanceFactor);
}

void AbstractDistanceCountingAutomatonBase::run(unsigned steps)
{
    runPasses(steps, true);
}

void AbstractDistanceCountingAutomatonBase::computeNeighbourOffsets()
{
    // Opposite directions sit in pairs, so k ^ 1 turns a direction around: 4 (x-1) becomes 5
    // (x+1). candidatesWithin and pushImprovableNeighbours rely on this, and the index steps used
    // elsewhere follow the same order.
    static const int table[6][3] = {{0, 0, -1}, {0, 0, 1},  {0, -1, 0},
                                    {0, 1, 0},  {-1, 0, 0}, {1, 0, 0}};
    for (int k = 0; k < 6; ++k) {
        neighbourOffsets[k][0] = static_cast<float>(table[k][0]) * cellSizeX;
        neighbourOffsets[k][1] = static_cast<float>(table[k][1]) * cellSizeY;
        neighbourOffsets[k][2] = static_cast<float>(table[k][2]) * cellSizeZ;
    }
}

float AbstractDistanceCountingAutomatonBase::getSmallestCellSize() const
{
    return std::min(cellSizeX, std::min(cellSizeY, cellSizeZ));
}

// Tells each slab's sets which planes they cover. The slab bounds stay fixed after construction,
// so one call serves all later runs.
void AbstractDistanceCountingAutomatonBase::prepareSets()
{
    for (std::size_t k = 0; k < slabBounds.size(); ++k) {
        CellIndexSet::setSlabPlanes(slabBounds[k].first, slabBounds[k].second, sizeX, planeSize,
                                    fronts[k], newFronts[k], toPrevious[k], toNext[k]);
        for (unsigned parity = 0; parity < 2; ++parity)
            relaxedSteps[2 * k + parity].relaxed.setPlanes(slabBounds[k].first,
                                                           slabBounds[k].second, planeSize);
    }
    setsPrepared = true;
}

void AbstractDistanceCountingAutomatonBase::runPasses(unsigned steps, bool withFinalPass)
{
    if (sizeX == 0 || sizeY == 0 || sizeZ == 0)
        return;
    if (!setsPrepared)
        prepareSets();
    // The lookup is rebuilt from the set on every run, so materials added by a subclass after the
    // base constructor, or between runs, take effect.
    propagationLookup.assign(propagationMaterials.begin(), propagationMaterials.end());
    propagationFew = !propagationLookup.empty() && propagationLookup.size() <= 4;
    propagationSmallIds = 0;
    // Ids 1, 3 and 70 set bits 1 and 3 only; shifting a 64-bit value by 64 or more would be
    // undefined, hence the test.
    for (unsigned id : propagationLookup)
        if (id < 64)
            propagationSmallIds |= std::uint64_t(1) << id;
    // Ids 2 and 5 become {2, 5, 2, 2}: the repeats cannot change the outcome of
    // isPropagationMaterial. With no ids or more than four the array is zeroed and goes unread
    // there, since propagationFew is false.
    for (std::size_t k = 0; k < 4; ++k)
        propagationFirst[k] = propagationFew && k < propagationLookup.size()
                                  ? propagationLookup[k]
                                  : (propagationFew ? propagationLookup[0] : 0);

    // The lock lasts until the end of the function, so the pointer taken from it is valid for all
    // passes below and is reset before the lock goes.
    Model::Automaton::VoxelLock cells(*volume);
    voxels = cells.get();

    // Every pass, and each half of every step, is its own round of slab tasks:
    // the caller's wait between the two halves keeps each step a synchronous
    // update without any task waiting for another.
    passRunner->run(slabBounds,
                    [this](unsigned x0, unsigned x1, unsigned k) { initSlab(x0, x1, k); });
    if (completesInit)
        passRunner->run(slabBounds, [this](unsigned x0, unsigned x1, unsigned k) {
            completeInitSlab(x0, x1, k);
        });
    // Both are reset per run: the first step has no earlier change list to start from, so hasWork
    // must look at the fronts that initialisation built.
    firstStep = true;
    stepParity = 0;
    for (unsigned step = 0; step < steps; ++step) {
        // Stepping on with nothing left to relax would change nothing.
        if (!hasWork())
            break;
        passRunner->run(slabBounds,
                        [this](unsigned x0, unsigned x1, unsigned k) { processSlab(x0, x1, k); });
        passRunner->run(slabBounds,
                        [this](unsigned x0, unsigned x1, unsigned k) { completeSlab(x0, x1, k); });
        firstStep = false;
        // Flipping the parity turns the change lists just written into the ones the next step
        // reads, without copying them.
        stepParity ^= 1u;
    }
    if (withFinalPass)
        passRunner->run(slabBounds,
                        [this](unsigned x0, unsigned x1, unsigned k) { finalizeSlab(x0, x1, k); });
    voxels = nullptr;
}

// Packs the geometry and the distance limit into one struct for the vectorised relaxation. It
// copies the voxels pointer, so the result is usable only while the cells are locked.
Relaxation::Candidates
AbstractDistanceCountingAutomatonBase::candidatesWithin(float limitSquared) const
{
    Relaxation::Candidates candidates;
    candidates.cells = voxels;
    // Signed copies are needed here: negating the unsigned sizes would wrap round to huge positive
    // steps.
    const std::ptrdiff_t nz = sizeZ;
    const std::ptrdiff_t plane = planeSize;
    const std::ptrdiff_t steps[6] = {-1, 1, -nz, nz, -plane, plane};
    for (int k = 0; k < 6; ++k) {
        candidates.steps[k] = steps[k];
        // _mm_set_ps takes its arguments from the highest lane down, so x ends up in lane 0 and
        // the unused top lane is 0.
        candidates.offsets[k] = _mm_set_ps(0.0f, neighbourOffsets[k][2], neighbourOffsets[k][1],
                                           neighbourOffsets[k][0]);
    }
    for (int k = 0; k < 6; ++k)
        candidates.byteSteps[k] = steps[k] * std::ptrdiff_t(sizeof(Model::Automaton::Voxel));
    // Holds the offsets by which a neighbour would see this cell, regrouped by axis: rows 0 to 2
    // are x, y, z for directions 0 to 3, rows 3 to 5 the same for directions 4 and 5. Direction 5
    // (x+1) thus lands in lane 1 of rows 3 to 5 with the offset of direction 4, minus cellSizeX in
    // x. The two spare lanes of the second group stay 0.
    float back[6][4] = {};
    for (int k = 0; k < 6; ++k)
        for (int axis = 0; axis < 3; ++axis)
            back[axis + (k < 4 ? 0 : 3)][k & 3] = neighbourOffsets[k ^ 1][axis];
    for (int group = 0; group < 2; ++group) {
        candidates.backX[group] = _mm_loadu_ps(back[3 * group]);
        candidates.backY[group] = _mm_loadu_ps(back[3 * group + 1]);
        candidates.backZ[group] = _mm_loadu_ps(back[3 * group + 2]);
    }
    candidates.limitSquared = limitSquared;
    candidates.sizeX = sizeX;
    candidates.sizeY = sizeY;
    candidates.sizeZ = sizeZ;
    candidates.planeSize = planeSize;
    candidates.byPlane = divideByPlane;
    candidates.byRow = divideByRow;
    return candidates;
}

// Called between passes by the thread that started them, so it reads the slabs' sets without
// taking their mutexes.
bool AbstractDistanceCountingAutomatonBase::hasWork() const
{
    for (std::size_t k = 0; k < fronts.size(); ++k) {
        // After the first step a slab relaxing from changes has work when a
        // step changed a cell; the neighbours' changes count in their slabs.
        const bool work = relaxesFromChanges[k] && !firstStep
                              ? !relaxedSteps[2 * k + (stepParity ^ 1u)].changes.empty()
                              : !fronts[k].empty();
        if (work)
            return true;
    }
    return false;
}

void AbstractDistanceCountingAutomatonBase::initSlab(unsigned x0, unsigned x1, unsigned slab)
{
    initSlabCells(x0, x1, slab, [this, slab](unsigned cell, unsigned, unsigned, unsigned) {
        initCell(cell, slab);
    });
}

void AbstractDistanceCountingAutomatonBase::finalizeSlab(unsigned x0, unsigned x1, unsigned slab)
{
    // Cell indexes run as x * planeSize + y * sizeZ + z, so a slab of whole x planes is one
    // unbroken index range.
    const unsigned end = x1 * planeSize;
    for (unsigned cell = x0 * planeSize; cell < end; ++cell)
        finalizeCell(cell, slab);
}

// The hand-off sets are emptied only now because the neighbouring slabs read them during the
// previous completion pass. The change list likewise still holds the entries that were last
// written.
CellIndexSet& AbstractDistanceCountingAutomatonBase::startProcessing(unsigned slab)
{
    toNext[slab].clear();
    toPrevious[slab].clear();
    changes[slab].clear();
    CellIndexSet& newFront = newFronts[slab];
    newFront.clear();
    // A no-op for fronts built here; a replaced initSlab may leave its front
    // unsorted.
    fronts[slab].seal();
    return newFront;
}

void AbstractDistanceCountingAutomatonBase::completeInitSlab(unsigned, unsigned, unsigned) {}

void AbstractDistanceCountingAutomatonBase::processSlab(unsigned x0, unsigned x1, unsigned slab)
{
    // Held for the whole pass, since this slab's hand-off sets are filled here and completeSlab of
    // the neighbours reads them under the same mutex.
    QMutexLocker lock(&slabMutexes[slab]);
    CellIndexSet& newFront = startProcessing(slab);
    const CellIndexSet& front = fronts[slab];
    const unsigned* cells = front.begin();
    const std::size_t count = front.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Front cells lie far apart in memory; fetch the neighbourhoods of the
        // cells a little ahead while this one is worked on.
        if (i + prefetchDistance < count)
            prefetchNeighbourhood(cells[i + prefetchDistance]);
        processCell(cells[i], static_cast<int>(x0), static_cast<int>(x1), newFront, slab);
    }
}

void AbstractDistanceCountingAutomatonBase::completeSlab(unsigned, unsigned, unsigned slab)
{
    // On this path the completion half has only the queued changes to write: no hand-off sets are
    // merged and no fronts are swapped.
    if (relaxesFromChanges[slab]) {
        writeChanges(relaxedSteps[2 * slab + stepParity].changes, slab);
        return;
    }
    // newFront already holds the cells this slab queued for itself. For a slab of planes 4 to 7,
    // the lower neighbour's toNext adds cells of plane 4 and the upper neighbour's toPrevious adds
    // cells of plane 7.
    CellIndexSet& newFront = newFronts[slab];
    if (slab > 0) {
        QMutexLocker lock(&slabMutexes[slab - 1]);
        for (unsigned cell : toNext[slab - 1])
            newFront.insert(cell);
    }
    if (slab + 1 < static_cast<unsigned>(threadCount)) {
        QMutexLocker lock(&slabMutexes[slab + 1]);
        for (unsigned cell : toPrevious[slab + 1])
            newFront.insert(cell);
    }
    applyChanges(slab);
    // Sealing has to follow both merges, because the next processing pass walks the front as an
    // array. After the swap the old front serves as the next newFront and is emptied by
    // startProcessing.
    newFront.seal();
    std::swap(fronts[slab], newFronts[slab]);
}

void AbstractDistanceCountingAutomatonBase::applyChanges(unsigned slab)
{
    writeChanges(changes[slab], slab);
}

// The log is not owned and has to outlive the runs that use it. Resetting it to the slab count
// gives each slab its own place to note changes from its own task.
void AbstractDistanceCountingAutomatonBase::setChangeLog(CellChangeLog* log)
{
    changeLog = log;
    if (changeLog)
        changeLog->reset(slabBounds.size());
}

void AbstractDistanceCountingAutomatonBase::writeChanges(const ChangeList& list, unsigned slab)
{
    // All notes are taken in a loop of their own before the first write, so the log gets the
    // material from before the step.
    if (changeLog)
        for (const CellChange& change : list)
            changeLog->note(slab, change.cell, voxels[change.cell].getMaterialId());
    // The writes wait on the caches far more than the relaxation's reads
    // do: fetched twice as far ahead, and the line where the written fields
    // end as well as the one where they start.
    const std::size_t ahead = 2 * prefetchDistance;
    // Byte offset, within a record, of the last byte of the third distance component. A record may
    // straddle two cache lines, so its start and this byte are fetched separately.
    const std::ptrdiff_t lastWrittenByte =
        reinterpret_cast<const char*>(voxels->getDistanceComponents() + 3) -
        reinterpret_cast<const char*>(voxels) - 1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i + ahead < list.size()) {
            const char* const record = reinterpret_cast<const char*>(voxels + list[i + ahead].cell);
            __builtin_prefetch(record, 1);
            __builtin_prefetch(record + lastWrittenByte, 1);
        }
        const CellChange& change = list[i];
        Model::Automaton::Voxel& voxel = voxels[change.cell];
        voxel.setMaterialId(change.materialId);
        voxel.setDistance(change.distanceX, change.distanceY, change.distanceZ);
    }
}

// Materials are tested as they stood at the start of the step, since the changes are still queued.
// With a slab of planes 4 to 7, a cell at x = 7 puts its x+1 neighbour into toNext; at the
// volume's outer faces the bounds tests leave nothing to hand off.
void AbstractDistanceCountingAutomatonBase::pushNeighbours(unsigned cell, int x0, int x1,
                                                           CellIndexSet& newFront, unsigned slab)
{
    unsigned x, y, z;
    getCellCoordinates(cell, x, y, z);
    const auto push = [this](unsigned neighbour, CellIndexSet& target) {
        if (isPropagationMaterial(voxels[neighbour].getMaterialId()))
            target.insert(neighbour);
    };
    // The neighbour order z-1, z+1, y-1, y+1, x-1, x+1; only the x steps can
    // leave the slab.
    if (z > 0)
        push(cell - 1, newFront);
    if (z + 1 < sizeZ)
        push(cell + 1, newFront);
    if (y > 0)
        push(cell - sizeZ, newFront);
    if (y + 1 < sizeY)
        push(cell + sizeZ, newFront);
    if (x > 0)
        push(cell - planeSize, static_cast<int>(x) - 1 < x0 ? toPrevious[slab] : newFront);
    if (x + 1 < sizeX)
        push(cell + planeSize, static_cast<int>(x) + 1 >= x1 ? toNext[slab] : newFront);
}

// Works on squared lengths, which order the same as lengths and need no root. With cellSizeX 1, a
// source with vector (0, 0, 0) at x-1 offers (-1, 0, 0) of squared length 1, taken if the cell's
// own is longer and limitSquared is at least 1.
bool AbstractDistanceCountingAutomatonBase::relaxDistance(unsigned cell, float limitSquared,
                                                          unsigned newMaterial, int x0, int x1,
                                                          CellIndexSet& newFront, unsigned slab)
{
    unsigned x, y, z;
    getCellCoordinates(cell, x, y, z);

    const Model::Automaton::Voxel& own = voxels[cell];
    const float ox = own.getDistanceX();
    const float oy = own.getDistanceY();
    const float oz = own.getDistanceZ();
    // The grouping of this sum matters in floating point: pushImprovableNeighbours adds in the
    // same order, so its forecast matches the length computed here exactly.
    float best = (ox * ox + oy * oy) + oz * oz;
    bool taken = false;
    float bx = 0, by = 0, bz = 0;
    const auto consider = [&](unsigned neighbour, int k) {
        const Model::Automaton::Voxel& n = voxels[neighbour];
        const float cx = n.getDistanceX() + neighbourOffsets[k][0];
        const float cy = n.getDistanceY() + neighbourOffsets[k][1];
        const float cz = n.getDistanceZ() + neighbourOffsets[k][2];
        const float length = (cx * cx + cy * cy) + cz * cz;
        // Strictly shorter: the first of equally short candidates wins, and
        // a NaN never does.
        if (best > length && length <= limitSquared) {
            best = length;
            bx = cx;
            by = cy;
            bz = cz;
            taken = true;
        }
    };
    // The neighbour order z-1, z+1, y-1, y+1, x-1, x+1.
    if (z > 0)
        consider(cell - 1, 0);
    if (z + 1 < sizeZ)
        consider(cell + 1, 1);
    if (y > 0)
        consider(cell - sizeZ, 2);
    if (y + 1 < sizeY)
        consider(cell + sizeZ, 3);
    if (x > 0)
        consider(cell - planeSize, 4);
    if (x + 1 < sizeX)
        consider(cell + planeSize, 5);
    // An unchanged cell queues nothing and leaves the front; it is looked at again only if a
    // neighbour pushes it later.
    if (!taken)
        return false;
    // The new vector goes into the list and not into the cell, so cells processed later in this
    // step still read the old one and the result does not depend on their order.
    changes[slab].push_back(CellChange{cell, newMaterial, bx, by, bz});
    if (pushOnlyImprovableNeighbours) {
        const float vector[3] = {bx, by, bz};
        pushImprovableNeighbours(cell, x, y, z, vector, limitSquared, x0, x1, newFront, slab);
    } else {
        pushNeighbours(cell, x0, x1, newFront, slab);
    }
    return true;
}

// If the cell takes (-1, 0, 0) with cellSizeX 1, its x+1 neighbour would get (-2, 0, 0), squared
// length 4, and is pushed only if its own is above 4 and limitSquared is at least 4. The neighbour
// may have a shorter vector queued in this same step; comparing with its old one can then push it
// needlessly but cannot miss it.
void AbstractDistanceCountingAutomatonBase::pushImprovableNeighbours(
    unsigned cell, unsigned x, unsigned y, unsigned z, const float (&vector)[3], float limitSquared,
    int x0, int x1, CellIndexSet& newFront, unsigned slab)
{
    // The neighbour in direction k would see this cell in the opposite
    // direction, k ^ 1, and compute its candidate exactly as here. It takes it
    // only if it beats its own vector, which never grows, so a neighbour whose
    // current vector already does at least as well needs no processing.
    const auto push = [&](unsigned neighbour, int k, CellIndexSet& target) {
        const Model::Automaton::Voxel& n = voxels[neighbour];
        if (!isPropagationMaterial(n.getMaterialId()))
            return;
        const int back = k ^ 1;
        const float cx = vector[0] + neighbourOffsets[back][0];
        const float cy = vector[1] + neighbourOffsets[back][1];
        const float cz = vector[2] + neighbourOffsets[back][2];
        const float length = (cx * cx + cy * cy) + cz * cz;
        const float nx = n.getDistanceX();
        const float ny = n.getDistanceY();
        const float nz = n.getDistanceZ();
        if ((nx * nx + ny * ny) + nz * nz > length && length <= limitSquared)
            target.insert(neighbour);
    };
    if (z > 0)
        push(cell - 1, 0, newFront);
    if (z + 1 < sizeZ)
        push(cell + 1, 1, newFront);
    if (y > 0)
        push(cell - sizeZ, 2, newFront);
    if (y + 1 < sizeY)
        push(cell + sizeZ, 3, newFront);
    // As in pushNeighbours, only the x steps can cross into another slab, whose front this task
    // must not touch, so those cells go through the hand-off sets.
    if (x > 0)
        push(cell - planeSize, 4, static_cast<int>(x) - 1 < x0 ? toPrevious[slab] : newFront);
    if (x + 1 < sizeX)
        push(cell + planeSize, 5, static_cast<int>(x) + 1 >= x1 ? toNext[slab] : newFront);
}

} // namespace Operations
} // namespace Core
