#pragma once

namespace Model {
namespace ModelExtraction {

// RectangularCuboidEnvelope: a box of cells of one material, in cell
// coordinates of its volume, with links to the boxes that share a whole face
// with it (0 -x, 1 +x, 2 -y, 3 +y, 4 -z, 5 +z). The same record carries the
// merged beam segments of the cantilever rule, which have no links. Links
// are plain pointers into a set of envelopes that some list keeps alive.
class RectangularCuboidEnvelope
{
public:
    static constexpr int neighbourCount = 6;

    RectangularCuboidEnvelope(int x, int y, int z, int sizeX, int sizeY, int sizeZ, int material);

    int getX() const { return x; }
    int getY() const { return y; }
    int getZ() const { return z; }
    int getSizeX() const { return sizeX; }
    int getSizeY() const { return sizeY; }
    int getSizeZ() const { return sizeZ; }
    int getMaterial() const { return material; }

    // Index 0 to 5; any other index yields null.
    RectangularCuboidEnvelope* getNeighbour(int index) const;
    // Index 0 to 5; any other index changes nothing.
    void setNeighbour(int index, RectangularCuboidEnvelope* envelope);
    int getLinkCount() const { return linkCount; }

private:
    int x;
    int y;
    int z;
    int sizeX;
    int sizeY;
    int sizeZ;
    int material;
    RectangularCuboidEnvelope* neighbours[neighbourCount];
    int linkCount;
};

} // namespace ModelExtraction
} // namespace Model
