/*
 * Keeps both ends of a bond in step and counts neighbours from the four slots. Filling and
 * emptying go through releaseSlot, which clears slot k together with the partner's slot 3 - k. The
 * counting methods read the partners' slots and states as they stand, so their numbers hold only
 * until an atom is bonded, let go or given another state.
 */
#include "Model/Automaton/siatom.h"

namespace Model {
namespace Automaton {

SiAtom::SiAtom(SiCell* cell, bool fixed)
    : voxelIndex(-1), state(fixed ? stateFixed : stateSilicon), mass(0.0f), bonds{}, cell(cell)
{
}

SiAtom::~SiAtom()
{
    unlink();
}

void SiAtom::bond(SiAtom* a, SiAtom* b, unsigned k)
{
    if (k >= slotCount || !a || !b)
        return;
    // Bonding the same pair again changes nothing. A different old partner must be let go first,
    // or its back slot would go on pointing at an atom that no longer points at it.
    if (a->bonds[k] != b)
        a->releaseSlot(k);
    if (b->bonds[3 - k] != a)
        b->releaseSlot(3 - k);
    a->bonds[k] = b;
    b->bonds[3 - k] = a;
}

void SiAtom::unlink()
{
    for (unsigned k = 0; k < slotCount; ++k)
        releaseSlot(k);
}

void SiAtom::releaseSlot(unsigned k)
{
    SiAtom* partner = bonds[k];
    if (!partner)
        return;
    if (partner->bonds[3 - k] == this)
        partner->bonds[3 - k] = nullptr;
    bonds[k] = nullptr;
}

int SiAtom::getPresentPartnerCount() const
{
    int count = 0;
    for (const SiAtom* partner : bonds)
        if (partner && partner->state != stateAbsent)
            ++count;
    return count;
}

int SiAtom::getBondCount() const
{
    return state == stateFixed ? 4 : getPresentPartnerCount();
}

int SiAtom::getSecondNeighbourCount() const
{
    int count = 0;
    for (const SiAtom* partner : bonds) {
        if (!partner)
            continue;
        // The 1 taken off is this atom, which the partner counts among its own while this atom is
        // not absent: a partner with four present partners adds 3.
        if (partner->state == stateSilicon)
            count += partner->getPresentPartnerCount() - 1;
        else if (partner->state == stateFixed)
            count += 3;
    }
    return count;
}

void SiAtom::countNeighbourTypes(unsigned& surface, unsigned& bulk) const
{
    surface = 0;
    bulk = 0;
    for (const SiAtom* partner : bonds) {
        if (!partner)
            continue;
        if (partner->state == stateFixed || partner->getPresentPartnerCount() >= 4)
            ++bulk;
        else
            ++surface;
    }
}

void SiAtom::countSecondNeighbourTypes(int& surface, int& bulk) const
{
    surface = 0;
    bulk = 0;
    for (unsigned j = 0; j < slotCount; ++j) {
        const SiAtom* partner = bonds[j];
        if (!partner)
            continue;
        for (unsigned m = 0; m < slotCount; ++m) {
            const SiAtom* second = partner->bonds[m];
            // Slot 3 - j of the partner leads back here: for a partner in slot 0 that is its slot
            // 3.
            if (m == 3 - j || !second || second->state == stateAbsent)
                continue;
            if (second->state == stateFixed || second->getPresentPartnerCount() >= 4)
                ++bulk;
            else
                ++surface;
        }
    }
}

} // namespace Automaton
} // namespace Model
