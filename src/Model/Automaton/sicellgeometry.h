#pragma once

#include <array>
#include <vector>

namespace Model {
namespace Automaton {

class SiAtom;

// A point of the lattice: x, y, z in the volume's length units.
using SiPoint = std::array<float, 3>;

// SiCellGeometry: the positions every unit cell of a lattice shares, turned
// once with the lattice instead of being stored per atom. Points 0 to 7 are
// the offsets of the eight atom sites from a cell's origin, 8 to 15 the cube's
// corners, 16 to 19 the bond vectors of slots 0 to 3 for sublattice A (sites
// 0, 1, 4, 5) and 20 to 23 those for sublattice B (sites 2, 3, 6, 7).
class SiCellGeometry
{
public:
    static constexpr float latticeConstant = 1.4f;
    static constexpr int pointCount = 24;
    static constexpr int firstCorner = 8;
    static constexpr int firstBondA = 16;
    static constexpr int firstBondB = 20;

    // The unturned points of a cubic cell of edge 1.4.
    SiCellGeometry();

    // The cosines and sines of a turn about x, then y, then z, worked out
    // once for turning many points alike; angles not above 1e-6 in
    // magnitude are skipped.
    struct Turn
    {
        Turn(float angleX, float angleY, float angleZ);
        bool about[3];
        double cosine[3];
        double sine[3];
    };

    // Turns every point by the angles in degrees, about x, then y, then z.
    void rotate(float angleX, float angleY, float angleZ);
    // Turns one point the same way.
    static void rotatePoint(SiPoint& point, float angleX, float angleY, float angleZ);
    static void rotatePoint(SiPoint& point, const Turn& turn);

    const SiPoint& getPoint(int i) const { return points[static_cast<unsigned>(i)]; }
    // The atom's cell origin plus its site offset; 0, 0, 0 for an atom
    // without a cell.
    void getAtomPosition(const SiAtom& atom, SiPoint& position) const;
    // The atom's position plus the bond vector of slot k of its sublattice;
    // 0, 0, 0 for an atom without a cell, the atom's position for k above 3.
    void getBondEnd(const SiAtom& atom, unsigned k, SiPoint& end) const;
    // The eight corners in order, x, y, z each.
    std::vector<float> getCellCorners() const;

    // Sites with bit 1 of their index set belong to sublattice B.
    static bool isSublatticeB(int site) { return (site & 2) != 0; }

private:
    std::array<SiPoint, pointCount> points;
};

} // namespace Automaton
} // namespace Model
