#pragma once

#include "Model/Automaton/totalvolumepainter.h"
#include "Model/Automaton/voxel.h"
#include "Model/object.h"
#include "Util/largepagebuffer.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Model {
namespace Automaton {

class SiLattice;

// TotalVolume: a box of sizeX x sizeY x sizeZ cells, the object that process
// steps change, the view draws and documents store. The cell at (x, y, z) has
// index (x * sizeY + y) * sizeZ + z. Cells live in one contiguous array
// guarded by a non-recursive mutex: lock, work by index, unlock.
class TotalVolume : public Object
{
public:
    TotalVolume(unsigned sizeX, unsigned sizeY, unsigned sizeZ, float cellSizeX, float cellSizeY,
                float cellSizeZ, Util::Vector3D position, const std::vector<unsigned>& materialIds);
    ~TotalVolume() override;

    int getObjectType() const override { return 1; }
    void draw(bool renderObjects, bool renderEdges, Util::Vector3D eye) override;
    void drawForPicking() override;
    // A new volume with the same sizes, cell sizes, position and material ids;
    // nothing else carries over. The caller owns it.
    TotalVolume* clone() override;
    void translate(Util::Vector3D offset) override;

    unsigned getSizeX() const { return sizeX; }
    unsigned getSizeY() const { return sizeY; }
    unsigned getSizeZ() const { return sizeZ; }
    std::size_t getCellCount() const { return voxels.size(); }
    float getCellSizeX() const { return cellSizeX; }
    float getCellSizeY() const { return cellSizeY; }
    float getCellSizeZ() const { return cellSizeZ; }
    Util::Vector3D getPosition() const { return position; }
    std::size_t index(unsigned x, unsigned y, unsigned z) const
    {
        return (static_cast<std::size_t>(x) * sizeY + y) * sizeZ + z;
    }

    TotalVolumePainter* getPainter() { return &painter; }

    Voxel* lockVoxels();
    void unlockVoxels();

    // Makes and builds a fresh lattice over the current cells. Building takes
    // the cell mutex, so the caller must not hold it.
    void createSiLattice();
    boost::shared_ptr<SiLattice> getSiLattice() const { return siLattice; }

    void setTopMask(const std::vector<bool>& bits, int width, int height);
    void setBottomMask(const std::vector<bool>& bits, int width, int height);
    const std::vector<bool>& getTopMask() const { return topMask; }
    const std::vector<bool>& getBottomMask() const { return bottomMask; }
    void getTopMaskSize(int& width, int& height) const;
    void getBottomMaskSize(int& width, int& height) const;
    void clearTopMask();
    void clearBottomMask();

    void setProperty(const QString& name, const QVariant& value);
    QVariant getProperty(const QString& name) const;
    QList<QString> getPropertyNames() const;

    // The particle-count field stored under a property name: 7 counters per
    // cell in cell order, created zeroed on first use and owned by the volume
    // (freed with it). The property holds the array's address as a void*.
    std::uint32_t* getOrCreateParticleCountField(const QString& name);
    static constexpr int particleCountersPerCell = 7;

private:
    // A volume with the sizes, cell sizes and position of `shape` whose cells
    // copy the material ids of `cells` (as many records as shape has), for
    // clone.
    TotalVolume(const TotalVolume& shape, const Voxel* cells);

    // Constructed in slabs by the constructors, each slab by the task that
    // first touches its memory.
    Util::LargePageBuffer<Voxel> voxels;
    QMutex voxelMutex;
    unsigned sizeX;
    unsigned sizeY;
    unsigned sizeZ;
    float cellSizeX;
    float cellSizeY;
    float cellSizeZ;
    Util::Vector3D position;
    std::vector<bool> topMask;
    std::vector<bool> bottomMask;
    int bottomMaskHeight;
    int bottomMaskWidth;
    int topMaskHeight;
    int topMaskWidth;
    boost::shared_ptr<SiLattice> siLattice;
    QMap<QString, QVariant> properties;
    std::map<QString, Util::LargePageBuffer<std::uint32_t>> ownedFields;
    // Declared last so that it is built after, and destroyed before, all of
    // the volume's other state.
    TotalVolumePainter painter;
};

} // namespace Automaton
} // namespace Model
