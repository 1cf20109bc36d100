#include "Model/Automaton/totalvolume.h"

#include "Model/Automaton/silattice.h"

#include <QMutexLocker>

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

} // namespace

TotalVolume::TotalVolume(unsigned sizeX, unsigned sizeY, unsigned sizeZ, float cellSizeX,
                         float cellSizeY, float cellSizeZ, Util::Vector3D position,
                         const std::vector<unsigned>& materialIds)
    : sizeX(sizeX), sizeY(sizeY), sizeZ(sizeZ), cellSizeX(cellSizeX), cellSizeY(cellSizeY),
      cellSizeZ(cellSizeZ), position(position), bottomMaskHeight(0), bottomMaskWidth(0),
      topMaskHeight(0), topMaskWidth(0), painter(this)
{
    const std::size_t count = checkedCellCount(sizeX, sizeY, sizeZ);
    voxels.reserve(count);
    const std::size_t given = std::min(count, materialIds.size());
    for (std::size_t i = 0; i < given; ++i)
        voxels.emplace_back(materialIds[i]);
    // Cells the caller gave no id for start empty.
    voxels.resize(count);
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
    std::vector<unsigned> ids(voxels.size());
    {
        QMutexLocker lock(&voxelMutex);
        for (std::size_t i = 0; i < ids.size(); ++i)
            ids[i] = voxels[i].getMaterialId();
    }
    return new TotalVolume(sizeX, sizeY, sizeZ, cellSizeX, cellSizeY, cellSizeZ, position, ids);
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
        std::unique_ptr<std::uint32_t[]> field(
            new std::uint32_t[voxels.size() * particleCountersPerCell]());
        found = ownedFields.emplace(name, std::move(field)).first;
    }
    setProperty(name, QVariant::fromValue(static_cast<void*>(found->second.get())));
    return found->second.get();
}

} // namespace Automaton
} // namespace Model
