/*
 * Changes the cut counters of all cells in the columns a mask does not spare. The constructor
 * turns the mask, whose size may differ from the volume's, into one flag per volume column. cut,
 * uncut and runClear each pass an action to run, which locks the cells and spreads runColumns over
 * x slabs. During a run columnMask is only read and each column belongs to one slab, so the slabs
 * need no locking among themselves.
 */
#include "Core/Operations/Visualization/cutcellvolume.h"

#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/voxel.h"
#include "Util/slabpassrunner.h"

#include <QThreadPool>

#include <algorithm>
#include <cstddef>

namespace Core {
namespace Operations {

using Model::Automaton::Voxel;

std::vector<CutCellVolume::Slab> CutCellVolume::splitIntoSlabs(unsigned sizeX, unsigned threads)
{
    std::vector<Slab> slabs;
    if (threads == 0)
        return slabs;
    const unsigned width = sizeX / threads;
    const unsigned wider = sizeX % threads;
    // Seven columns on four threads give width 1, so no slabs are made even though three of them
    // would be two wide.
    if (width <= 1)
        return slabs;
    slabs.reserve(threads);
    unsigned first = 0;
    for (unsigned k = 0; k < threads; ++k) {
        // Ten columns on four threads give width 2 and wider 2, hence the slabs [0, 3), [3, 6),
        // [6, 8) and [8, 10).
        const unsigned end = first + width + (k < wider ? 1 : 0);
        slabs.push_back(Slab{first, end});
        first = end;
    }
    return slabs;
}

// The thread count is kept at 1 or more because the body divides by it.
CutCellVolume::CutCellVolume(Model::Automaton::TotalVolume* volume, const CutMask& mask)
    : volume(volume), sizeX(volume->getSizeX()), sizeY(volume->getSizeY()),
      sizeZ(volume->getSizeZ()), columnMask(std::size_t(sizeX) * sizeY, false),
      threadCount(unsigned(std::max(1, QThreadPool::globalInstance()->maxThreadCount())))
{
    // With more threads than columns the count falls to 1. splitIntoSlabs then returns one slab
    // over the full width, or none for fewer than two columns.
    if (sizeX / threadCount == 0)
        threadCount = 1;
    if (mask.width <= 0 || mask.height <= 0 ||
        mask.bits.size() != std::size_t(mask.width) * std::size_t(mask.height))
        return;
    const unsigned columns = std::min(sizeX, unsigned(mask.width));
    const unsigned rows = std::min(sizeY, unsigned(mask.height));
    // Only the overlap of mask and volume is copied, and the two have different strides: with mask
    // height 4 and sizeY 6, column (2, 1) is read from bit 9 and stored at 13.
    for (unsigned x = 0; x < columns; ++x)
        for (unsigned y = 0; y < rows; ++y)
            columnMask[std::size_t(x) * sizeY + y] =
                mask.bits[std::size_t(x) * std::size_t(mask.height) + y];
}

void CutCellVolume::cut()
{
    run(Action::Cut);
}

// Reverses a cut only when built with the same mask. Counts raised by other cuts remain.
void CutCellVolume::uncut()
{
    run(Action::Uncut);
}

void CutCellVolume::runClear()
{
    run(Action::Clear);
}

void CutCellVolume::runColumns(Action action, unsigned first, unsigned end, Voxel* cells) const
{
    for (unsigned x = first; x < end; ++x) {
        for (unsigned y = 0; y < sizeY; ++y) {
            const std::size_t column = std::size_t(x) * sizeY + y;
            if (columnMask[column])
                continue;
            Voxel* cell = cells + column * sizeZ;
            Voxel* const last = cell + sizeZ;
            switch (action) {
            case Action::Cut:
                for (; cell != last; ++cell)
                    cell->incrementCutCount();
                break;
            case Action::Uncut:
                for (; cell != last; ++cell)
                    cell->decrementCutCount();
                break;
            case Action::Clear:
                for (; cell != last; ++cell)
                    cell->clearCutCount();
                break;
            }
        }
    }
}

void CutCellVolume::run(Action action)
{
    Voxel* cells = volume->lockVoxels();
    const std::vector<Slab> slabs = splitIntoSlabs(sizeX, threadCount);
    if (slabs.empty()) {
        runColumns(action, 0, sizeX, cells);
    } else {
        std::vector<Util::SlabPassRunner::SlabBounds> bounds;
        bounds.reserve(slabs.size());
        for (const Slab& slab : slabs)
            bounds.emplace_back(slab.begin, slab.end);
        Util::SlabPassRunner runner(unsigned(bounds.size()));
        // The lambda refers to locals of this method, and cells belongs to the lock, so the pass
        // must be over before unlockVoxels.
        runner.run(bounds, [&](unsigned first, unsigned end, unsigned) {
            runColumns(action, first, end, cells);
        });
    }
    volume->unlockVoxels();
}

} // namespace Operations
} // namespace Core
