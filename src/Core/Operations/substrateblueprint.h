#pragma once

#include "Util/vector3d.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model

// SubstrateBlueprint: what a new substrate is made of: a cell volume of the given
// size and corner, holding either a box or a sphere of one material. The
// box and the sphere are clipped to the volume. Used by the create-substrate
// operation and by the substrate step of batch process lists.
class SubstrateBlueprint
{
public:
    static SubstrateBlueprint sphere(std::uint32_t materialId, std::uint32_t sizeX,
                                     std::uint32_t sizeY, std::uint32_t sizeZ,
                                     const Util::Vector3D& corner, std::uint32_t centerX,
                                     std::uint32_t centerY, std::uint32_t centerZ,
                                     std::uint32_t radius);
    static SubstrateBlueprint box(std::uint32_t materialId, std::uint32_t sizeX,
                                  std::uint32_t sizeY, std::uint32_t sizeZ,
                                  const Util::Vector3D& corner, std::uint32_t deltaX,
                                  std::uint32_t deltaY, std::uint32_t deltaZ,
                                  std::uint32_t boxSizeX, std::uint32_t boxSizeY,
                                  std::uint32_t boxSizeZ);

    // The cell count sizeX * sizeY * sizeZ, taken in 64 bits.
    std::uint64_t getCellCount() const;

    // Sets the cell vector: every cell empty (0) but those of the box or the
    // sphere, which get the material id. False, with the vector left empty,
    // when the cells cannot be allocated (more than 2^32 - 1 cells, which no
    // volume can hold, or not enough memory).
    bool fillCells();
    // Fills the cells and makes the volume from them; an empty pointer when
    // the cells or the volume cannot be allocated.
    boost::shared_ptr<Model::Automaton::TotalVolume> buildVolume();

    const std::vector<std::uint32_t>& getCells() const { return cells; }

    std::uint32_t materialId;
    std::uint32_t sizeX;
    std::uint32_t sizeY;
    std::uint32_t sizeZ;
    std::uint32_t boxSizeX;
    std::uint32_t boxSizeY;
    std::uint32_t boxSizeZ;
    std::uint32_t boxDeltaX;
    std::uint32_t boxDeltaY;
    std::uint32_t boxDeltaZ;
    std::uint32_t radius;
    std::uint32_t centerX;
    std::uint32_t centerY;
    std::uint32_t centerZ;
    bool spherical;
    float cellSizeX;
    float cellSizeY;
    float cellSizeZ;
    Util::Vector3D corner;

private:
    SubstrateBlueprint();
    void fillSphere();
    void fillBox();

    std::vector<std::uint32_t> cells;
};
