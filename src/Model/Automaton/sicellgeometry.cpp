/*
 * Works out where atoms, bond ends and cube corners lie from one table of offsets that is turned
 * as a whole. A position is the cell's own origin plus the point of the atom's site, and a bond
 * end adds the vector of the slot. The table and the cell origins are turned separately, so both
 * must get the same angles or the sites no longer fit together across cells.
 */
#include "Model/Automaton/sicellgeometry.h"

#include "Model/Automaton/siatom.h"
#include "Model/Automaton/sicell.h"

#include <cmath>

namespace Model {
namespace Automaton {

namespace {

// Built on first use, so that geometries made while other translation units
// are still being initialised see the finished table.
const std::array<SiPoint, SiCellGeometry::pointCount>& unturnedPoints()
{
    // Slot k of sublattice A and slot 3 - k of sublattice B hold opposite vectors, as the pairing
    // of bonds demands: slot 0 of A is (q, -q, -q) and slot 3 of B is (-q, q, q).
    static const std::array<SiPoint, SiCellGeometry::pointCount> table = [] {
        const float a = SiCellGeometry::latticeConstant;
        const float q = a * 0.25f;
        const float h = a * 0.5f;
        const float t = a * 0.75f;
        return std::array<SiPoint, SiCellGeometry::pointCount>{{
            // sites
            {0, 0, 0},
            {h, h, 0},
            {q, q, q},
            {t, t, q},
            {h, 0, h},
            {0, h, h},
            {t, q, t},
            {q, t, t},
            // corners
            {0, 0, 0},
            {0, 0, a},
            {0, a, 0},
            {0, a, a},
            {a, 0, 0},
            {a, 0, a},
            {a, a, 0},
            {a, a, a},
            // sublattice A bonds, slots 0 to 3
            {q, -q, -q},
            {-q, q, -q},
            {-q, -q, q},
            {q, q, q},
            // sublattice B bonds, slots 0 to 3
            {-q, -q, -q},
            {q, q, -q},
            {q, -q, q},
            {-q, q, q},
        }};
    }();
    return table;
}

double degreesToRadians()
{
    // The arc cosine of 0 is a quarter turn in radians, so a ninetieth of it is one degree.
    static const double factor = std::acos(0.0) / 90.0;
    return factor;
}

} // namespace

SiCellGeometry::SiCellGeometry() : points(unturnedPoints()) {}

// Turns the points as they now stand, so repeated calls add up.
void SiCellGeometry::rotate(float angleX, float angleY, float angleZ)
{
    const Turn turn(angleX, angleY, angleZ);
    for (SiPoint& point : points)
        rotatePoint(point, turn);
}

SiCellGeometry::Turn::Turn(float angleX, float angleY, float angleZ)
{
    const float angles[3] = {angleX, angleY, angleZ};
    for (int axis = 0; axis < 3; ++axis) {
        about[axis] = std::fabs(angles[axis]) > 1e-6f;
        const double theta = about[axis] ? angles[axis] * degreesToRadians() : 0.0;
        cosine[axis] = std::cos(theta);
        sine[axis] = std::sin(theta);
    }
}

void SiCellGeometry::rotatePoint(SiPoint& point, float angleX, float angleY, float angleZ)
{
    rotatePoint(point, Turn(angleX, angleY, angleZ));
}

// Each axis works on the coordinates the one before has turned, so the order matters. The helper
// values nx and ny keep the old coordinate alive until its last use. Rounding to float happens
// once, at the end. A turn of 45 degrees about z takes (1.4, 0, 0) to about (0.99, 0.99, 0).
void SiCellGeometry::rotatePoint(SiPoint& point, const Turn& turn)
{
    double x = point[0];
    double y = point[1];
    double z = point[2];
    if (turn.about[0]) {
        const double c = turn.cosine[0];
        const double s = turn.sine[0];
        const double ny = y * c - z * s;
        z = y * s + z * c;
        y = ny;
    }
    if (turn.about[1]) {
        const double c = turn.cosine[1];
        const double s = turn.sine[1];
        const double nx = z * s + x * c;
        z = z * c - x * s;
        x = nx;
    }
    if (turn.about[2]) {
        const double c = turn.cosine[2];
        const double s = turn.sine[2];
        const double nx = x * c - y * s;
        y = x * s + y * c;
        x = nx;
    }
    point = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

void SiCellGeometry::getAtomPosition(const SiAtom& atom, SiPoint& position) const
{
    const SiCell* cell = atom.getCell();
    // The site is found by searching the cell for this atom; an atom its cell does not hold is
    // treated like one without a cell.
    const int site = cell ? cell->getSiteIndex(&atom) : -1;
    if (site < 0) {
        position = {0, 0, 0};
        return;
    }
    const SiPoint& origin = cell->getOrigin();
    const SiPoint& offset = points[static_cast<unsigned>(site)];
    position = {origin[0] + offset[0], origin[1] + offset[1], origin[2] + offset[2]};
}

void SiCellGeometry::getBondEnd(const SiAtom& atom, unsigned k, SiPoint& end) const
{
    const SiCell* cell = atom.getCell();
    const int site = cell ? cell->getSiteIndex(&atom) : -1;
    if (site < 0) {
        end = {0, 0, 0};
        return;
    }
    getAtomPosition(atom, end);
    if (k >= SiAtom::slotCount)
        return;
    // Before any turn, slot 1 of site 3 uses point 21: from (1.05, 1.05, 0.35) by (0.35, 0.35,
    // -0.35) to (1.4, 1.4, 0), which is site 0 of the neighbour at i + 1, j + 1.
    const SiPoint& bond = points[(isSublatticeB(site) ? firstBondB : firstBondA) + k];
    end = {end[0] + bond[0], end[1] + bond[1], end[2] + bond[2]};
}

std::vector<float> SiCellGeometry::getCellCorners() const
{
    std::vector<float> corners;
    corners.reserve(24);
    for (int i = firstCorner; i < firstCorner + 8; ++i)
        corners.insert(corners.end(), points[static_cast<unsigned>(i)].begin(),
                       points[static_cast<unsigned>(i)].end());
    return corners;
}

} // namespace Automaton
} // namespace Model
