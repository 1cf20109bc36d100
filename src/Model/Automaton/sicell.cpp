/*
 * Makes the eight atoms of a unit cell and ties them by a fixed bond pattern, first inside the
 * cell and later to its forward neighbours. SiAtom::bond fills both ends, so a pair of cells needs
 * linking from one side only. Moving or turning a cell changes just its origin, since the atoms
 * store no positions.
 */
#include "Model/Automaton/sicell.h"

#include "Model/Automaton/siatom.h"

#include <boost/make_shared.hpp>

namespace Model {
namespace Automaton {

namespace {

// The slot is that of the first atom; the partner uses 3 - slot. The entry {0, 3, 2} fills slot 3
// of atom 0 and slot 0 of atom 2.
struct Bond
{
    int atom;
    unsigned slot;
    int partner;
};

// Bonds between the atoms of one cell.
constexpr Bond innerBonds[] = {{0, 3, 2}, {1, 2, 2}, {1, 3, 3}, {2, 2, 4},
                               {2, 3, 5}, {4, 3, 6}, {5, 3, 7}};

} // namespace

SiCell::SiCell(const SiPoint& origin) : origin(origin)
{
    createAtoms();
}

void SiCell::createAtoms()
{
    atoms.clear();
    atoms.reserve(atomsPerCell);
    // The order of creation is the site index that the bond tables and the points of
    // SiCellGeometry rely on.
    for (int site = 0; site < atomsPerCell; ++site)
        atoms.push_back(boost::make_shared<SiAtom>(this, false));
    for (const Bond& b : innerBonds)
        SiAtom::bond(atoms[b.atom].get(), atoms[b.partner].get(), b.slot);
}

int SiCell::getAtomIndex(const boost::shared_ptr<SiAtom>& atom) const
{
    return getSiteIndex(atom.get());
}

int SiCell::getSiteIndex(const SiAtom* atom) const
{
    if (!atom)
        return -1;
    for (int site = 0; site < static_cast<int>(atoms.size()); ++site)
        if (atoms[site].get() == atom)
            return site;
    return -1;
}

void SiCell::link(SiCell& other, int direction)
{
    auto bond = [&](int atom, unsigned slot, int partner) {
        SiAtom::bond(atoms[atom].get(), other.atoms[partner].get(), slot);
    };
    // The six directions make nine bonds. With the seven inside a cell that is 16 per cell, which
    // fills its 8 x 4 slots when the neighbours on every side are linked.
    switch (direction) {
    case directionI:
        bond(3, 2, 5);
        bond(6, 1, 5);
        break;
    case directionK:
        bond(6, 3, 1);
        bond(7, 2, 1);
        break;
    case directionIK:
        bond(6, 2, 0);
        break;
    case directionIJ:
        bond(3, 1, 0);
        break;
    case directionJK:
        bond(7, 3, 0);
        break;
    case directionJ:
        bond(3, 3, 4);
        bond(7, 1, 4);
        break;
    default:
        break;
    }
}

void SiCell::rotate(float angleX, float angleY, float angleZ)
{
    SiCellGeometry::rotatePoint(origin, angleX, angleY, angleZ);
}

void SiCell::translate(const SiPoint& offset)
{
    origin = {origin[0] + offset[0], origin[1] + offset[1], origin[2] + offset[2]};
}

} // namespace Automaton
} // namespace Model
