#pragma once

#include "Model/Automaton/sicellgeometry.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace Model {
namespace Automaton {

class SiAtom;

// SiCell: one diamond-cubic unit cell of the silicon lattice, owning its
// eight atoms in site order. The cell makes the bonds between its own atoms;
// SiCell::link bonds it to a forward neighbour. The atoms point back at the
// cell, so a cell cannot be copied.
class SiCell
{
public:
    static constexpr int atomsPerCell = 8;

    // Forward neighbour directions understood by link.
    static constexpr int directionI = 10;  // i + 1
    static constexpr int directionK = 11;  // k + 1
    static constexpr int directionIK = 15; // i + 1, k + 1
    static constexpr int directionIJ = 19; // i + 1, j + 1
    static constexpr int directionJK = 20; // j + 1, k + 1
    static constexpr int directionJ = 22;  // j + 1

    explicit SiCell(const SiPoint& origin);
    SiCell(const SiCell&) = delete;
    SiCell& operator=(const SiCell&) = delete;

    // Site index 0 to 7 of the atom in this cell, -1 when it is not one of
    // the cell's atoms.
    int getAtomIndex(const boost::shared_ptr<SiAtom>& atom) const;
    int getSiteIndex(const SiAtom* atom) const;

    // Makes the bonds to the neighbour in the given direction; any other
    // code does nothing.
    void link(SiCell& other, int direction);

    // Turns the origin about x, then y, then z (degrees).
    void rotate(float angleX, float angleY, float angleZ);
    void translate(const SiPoint& offset);

    const std::vector<boost::shared_ptr<SiAtom>>& getAtoms() const { return atoms; }
    const boost::shared_ptr<SiAtom>& getAtom(int site) const
    {
        return atoms[static_cast<unsigned>(site)];
    }
    const SiPoint& getOrigin() const { return origin; }
    float getOriginX() const { return origin[0]; }
    float getOriginY() const { return origin[1]; }
    float getOriginZ() const { return origin[2]; }

private:
    void createAtoms();

    std::vector<boost::shared_ptr<SiAtom>> atoms;
    SiPoint origin;
};

} // namespace Automaton
} // namespace Model
