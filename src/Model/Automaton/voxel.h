#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Model {
namespace Automaton {

// Voxel: one cell of a cell volume. Besides the material id it carries the
// working fields of the automata: the fixed flag, the distance vector to the
// nearest source, the lattice atom count and the viewing-cut counter.
class Voxel
{
public:
    explicit Voxel(std::uint32_t materialId = 0)
        : materialId(materialId), fixed(false), distanceX(0), distanceY(0), distanceZ(0),
          atomCount(0), cutCount(0)
    {
    }

    std::uint32_t getMaterialId() const { return materialId; }
    void setMaterialId(std::uint32_t id) { materialId = id; }

    bool isFixed() const { return fixed; }
    void setFixed(bool value) { fixed = value; }

    float getDistanceX() const { return distanceX; }
    float getDistanceY() const { return distanceY; }
    float getDistanceZ() const { return distanceZ; }
    void setDistance(float x, float y, float z)
    {
        distanceX = x;
        distanceY = y;
        distanceZ = z;
    }
    // A fixed flag and a distance vector laid out as they lie in a voxel,
    // so that one 16-byte write sets both (with the padding after the flag):
    // the passes that start a step set both in every cell, from a few such
    // states made once.
    struct FixedAndDistance
    {
        FixedAndDistance(bool fixed, float x, float y, float z)
            : fixed(fixed), padding{0, 0, 0}, x(x), y(y), z(z)
        {
        }
        bool fixed;
        unsigned char padding[3];
        float x, y, z;
    };
    void setFixedAndDistance(const FixedAndDistance& state)
    {
        static_assert(offsetof(Voxel, distanceX) - offsetof(Voxel, fixed) ==
                              offsetof(FixedAndDistance, x) &&
                          offsetof(Voxel, distanceZ) - offsetof(Voxel, fixed) ==
                              offsetof(FixedAndDistance, z),
                      "the fields lie as FixedAndDistance has them");
        std::memcpy(reinterpret_cast<unsigned char*>(this) + offsetof(Voxel, fixed), &state,
                    sizeof state);
    }
    // The distance vector's three components side by side (x, y, z), for
    // passes that load them at once.
    const float* getDistanceComponents() const { return &distanceX; }
    void setDistanceX(float x) { distanceX = x; }
    void setDistanceY(float y) { distanceY = y; }
    void setDistanceZ(float z) { distanceZ = z; }

    std::uint32_t getAtomCount() const { return atomCount; }
    void setAtomCount(std::uint32_t count) { atomCount = count; }

    // The cut counter saturates at 255 and never goes below 0.
    void incrementCutCount()
    {
        if (cutCount < 255)
            ++cutCount;
    }
    void decrementCutCount()
    {
        if (cutCount > 0)
            --cutCount;
    }
    void clearCutCount() { cutCount = 0; }
    bool isCut() const { return cutCount > 0; }
    std::uint32_t getCutCount() const { return cutCount; }

private:
    std::uint32_t materialId;
    bool fixed;
    float distanceX;
    float distanceY;
    float distanceZ;
    std::uint32_t atomCount;
    std::uint32_t cutCount;
};

} // namespace Automaton
} // namespace Model
