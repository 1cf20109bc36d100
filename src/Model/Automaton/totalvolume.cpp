#include "Model/Automaton/totalvolume.h"

#include "Model/Automaton/silattice.h"

#include "Util/slabpassrunner.h"

#include <QMutexLocker>
#include <QThreadPool>

#include <algorithm>
#include <cstring>

#include <limits>
#include <new>

namespace Model {
namespace Automaton {

namespace {

// Volumes hold fewer than 2^32 cells; a product that would not fit is refused
// as an allocation failure rather than wrapped around to a smaller array.
std::size_t checkedCellCount(unsigned x, unsigned y, unsigned z)
{
    const unsigned long long limit = std::numeric_limits<std::uint32_t>::max();
    const unsigned long long xy = static_cast<unsigned long long>(x) * y;
    if (z != 0 && xy > limit / z)
        throw std::bad_alloc();
    return static_cast<std::size_t>(xy * z);
}

// Below this many cells a build is over before pool threads would start.
const std::size_t slabBuildThreshold = std::size_t(1) << 18;

// Runs fill(first, end) over the cell index ranges of the x slabs the
// automata use, one slab per thread of the global pool, so that each range
// of fresh memory is first touched by a thread working on it.
template <typename Fill>
void fillInSlabs(unsigned sizeX, std::size_t planeCells, std::size_t cellCount, const Fill& fill)
{
    const int threads =
        cellCount < slabBuildThreshold ? 1 : QThreadPool::globalInstance()->maxThreadCount();
    const std::vector<Util::SlabPassRunner::SlabBounds> bounds =
        Util::SlabPassRunner::computeSlabBounds(sizeX, threads);
    Util::SlabPassRunner runner(static_cast<unsigned>(bounds.size()));
    runner.run(bounds, [&](unsigned x0, unsigned x1, unsigned) {
        fill(std::size_t(x0) * planeCells, std::size_t(x1) * planeCells);
    });
}

} // namespace

TotalVolume::TotalVolume(unsigned sizeX, unsigned sizeY, unsigned sizeZ, float cellSizeX,
                         float cellSizeY, float cellSizeZ, Util::Vector3D position,
                         const std::vector<unsigned>& materialIds)
    : sizeX(sizeX), sizeY(sizeY), sizeZ(sizeZ), cellSizeX(cellSizeX), cellSizeY(cellSizeY),
      cellSizeZ(cellSizeZ), position(position), bottomMaskHeight(0), bottomMaskWidth(0),
      topMaskHeight(0), topMaskWidth(0), painter(this)
{
    const std::size_t count = checkedCellCount(sizeX, sizeY, sizeZ);
    voxels = Util::LargePageBuffer<Voxel>(count);
    Voxel* cells = voxels.data();
    // Cells the caller gave no id for start empty.
    const std::size_t given = std::min(count, materialIds.size());
    const unsigned* ids = materialIds.data();
    fillInSlabs(sizeX, std::size_t(sizeY) * sizeZ, count, [=](std::size_t first, std::size_t end) {
        const std::size_t idsEnd = std::min(end, given);
        std::size_t i = first;
        for (; i < idsEnd; ++i)
            new (cells + i) Voxel(ids[i]);
        for (; i < end; ++i)
            new (cells + i) Voxel(0);
    });
}

TotalVolume::TotalVolume(const TotalVolume& shape, const Voxel* sourceCells)
    : sizeX(shape.sizeX), sizeY(shape.sizeY), sizeZ(shape.sizeZ), cellSizeX(shape.cellSizeX),
      cellSizeY(shape.cellSizeY), cellSizeZ(shape.cellSizeZ), position(shape.position),
      bottomMaskHeight(0), bottomMaskWidth(0), topMaskHeight(0), topMaskWidth(0), painter(this)
{
    const std::size_t count = checkedCellCount(sizeX, sizeY, sizeZ);
    voxels = Util::LargePageBuffer<Voxel>(count);
    Voxel* cells = voxels.data();
    fillInSlabs(sizeX, std::size_t(sizeY) * sizeZ, count, [=](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i)
            new (cells + i) Voxel(sourceCells[i].getMaterialId());
    });
}

TotalVolume::~TotalVolume() = default;

void TotalVolume::draw(bool renderObjects, bool renderEdges, Util::Vector3D eye)
{
    painter.paintVolume(renderObjects, renderEdges, eye);
}

void TotalVolume::drawForPicking()
{
    painter.drawForPicking();
}

TotalVolume* TotalVolume::clone()
{
    // Only the material ids carry over; the new cells are built straight from
    // these, in slabs, without a list of ids in between.
    QMutexLocker lock(&voxelMutex);
    return new TotalVolume(*this, voxels.data());
}

void TotalVolume::translate(Util::Vector3D offset)
{
    position.x += offset.x;
    position.y += offset.y;
    position.z += offset.z;
    position.w += offset.w;
}

Voxel* TotalVolume::lockVoxels()
{
    voxelMutex.lock();
    return voxels.data();
}

void TotalVolume::unlockVoxels()
{
    voxelMutex.unlock();
}

void TotalVolume::createSiLattice()
{
    siLattice.reset(new SiLattice(this));
    siLattice->build();
}

void TotalVolume::setTopMask(const std::vector<bool>& bits, int width, int height)
{
    topMask = bits;
    topMaskWidth = width;
    topMaskHeight = height;
}

void TotalVolume::setBottomMask(const std::vector<bool>& bits, int width, int height)
{
    bottomMask = bits;
    bottomMaskWidth = width;
    bottomMaskHeight = height;
}

void TotalVolume::getTopMaskSize(int& width, int& height) const
{
    width = topMaskWidth;
    height = topMaskHeight;
}

void TotalVolume::getBottomMaskSize(int& width, int& height) const
{
    width = bottomMaskWidth;
    height = bottomMaskHeight;
}

void TotalVolume::clearTopMask()
{
    topMask.assign(topMask.size(), false);
}

void TotalVolume::clearBottomMask()
{
    bottomMask.assign(bottomMask.size(), false);
}

void TotalVolume::setProperty(const QString& name, const QVariant& value)
{
    properties.insert(name, value);
}

QVariant TotalVolume::getProperty(const QString& name) const
{
    return properties.value(name);
}

QList<QString> TotalVolume::getPropertyNames() const
{
    return properties.keys();
}

std::uint32_t* TotalVolume::getOrCreateParticleCountField(const QString& name)
{
    auto found = ownedFields.find(name);
    if (found == ownedFields.end()) {
        Util::LargePageBuffer<std::uint32_t> field(voxels.size() * particleCountersPerCell);
        std::memset(field.data(), 0, field.size() * sizeof(std::uint32_t));
        found = ownedFields.emplace(name, std::move(field)).first;
    }
    setProperty(name, QVariant::fromValue(static_cast<void*>(found->second.data())));
    return found->second.data();
}

} // namespace Automaton
} // namespace Model
