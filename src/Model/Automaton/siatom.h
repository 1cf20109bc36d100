#pragma once

#include <array>

namespace Model {
namespace Automaton {

class SiCell;

// SiAtom: one atom of the silicon lattice. It knows the volume cell it lies
// in, its state and up to four bonded partners. Bonds are symmetric and
// non-owning: slot k of an atom always pairs with slot 3 - k of its partner,
// and an atom empties its partners' back slots when it is freed, so no
// partner is ever left pointing at a freed atom. Atoms are shared through
// boost::shared_ptr and cannot be copied, since partners point at them.
class SiAtom
{
public:
    static constexpr int stateAbsent = 0;
    static constexpr int stateSilicon = 1;
    static constexpr int stateFixed = 3;
    static constexpr unsigned slotCount = 4;

    SiAtom(SiCell* cell, bool fixed);
    SiAtom(const SiAtom&) = delete;
    SiAtom& operator=(const SiAtom&) = delete;
    ~SiAtom();

    // Makes a's slot k and b's slot 3 - k point at each other; k >= 4 does
    // nothing. Partners the two slots held before are let go first.
    static void bond(SiAtom* a, SiAtom* b, unsigned k);
    // Empties every partner's back slot and this atom's own slots.
    void unlink();

    // 4 for a fixed atom, otherwise the number of partners not absent.
    int getBondCount() const;
    // Over the partners: silicon partners add their present partners other
    // than this atom, fixed partners add 3, absent ones nothing.
    int getSecondNeighbourCount() const;
    // Occupied slots split by partner: fixed or fully bonded partners are
    // bulk, the rest surface.
    void countNeighbourTypes(unsigned& surface, unsigned& bulk) const;
    // The same split over the partners' partners, leaving out the slot that
    // points back and second neighbours that are absent.
    void countSecondNeighbourTypes(int& surface, int& bulk) const;

    int getVoxelIndex() const { return voxelIndex; }
    void setVoxelIndex(int index) { voxelIndex = index; }
    int getState() const { return state; }
    void setState(int value) { state = value; }
    float getMass() const { return mass; }
    void setMass(float value) { mass = value; }
    SiAtom* getBond(unsigned k) const { return k < slotCount ? bonds[k] : nullptr; }
    SiCell* getCell() const { return cell; }

private:
    int getPresentPartnerCount() const;
    // Lets go of the partner in slot k, emptying its back slot when that
    // still points at this atom.
    void releaseSlot(unsigned k);

    int voxelIndex;
    int state;
    float mass;
    std::array<SiAtom*, slotCount> bonds;
    SiCell* cell;
};

} // namespace Automaton
} // namespace Model
