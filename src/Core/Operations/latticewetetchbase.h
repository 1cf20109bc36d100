#pragma once

#include "Core/Operations/wetetchparameters.h"
#include "Model/Automaton/sicellgeometry.h"
#include "Util/vector3d.h"

#include <QMutex>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Model {
namespace Automaton {
class SiAtom;
class SiCell;
class SiLattice;
class TotalVolume;
class Voxel;
} // namespace Automaton
} // namespace Model
namespace Util {
class SlabPassRunner;
}

namespace Core {
namespace Operations {

// LatticeWetEtchBase: the machinery the two wet etches of the silicon lattice
// share. The volume is cut into slabs of whole x planes, one per thread of the
// global pool; every atom belongs to the slab of its cell. The set-up brings
// back the atoms of silicon cells, gives each slab a front of its exposed
// atoms and closes the open bonds that face another material or the outside
// with virtual fixed atoms. Each pass then judges the front atoms against the
// lattice as it stood at the start of the pass (all slabs, wait), and only
// then removes the condemned atoms, empties cells whose last atom went and
// takes over the partners the neighbouring slabs handed over (all slabs,
// wait). A subclass supplies the judgement.
class LatticeWetEtchBase
{
public:
    virtual ~LatticeWetEtchBase();
    LatticeWetEtchBase(const LatticeWetEtchBase&) = delete;
    LatticeWetEtchBase& operator=(const LatticeWetEtchBase&) = delete;

    // The whole etch under the volume's cell mutex. The volume's lattice must
    // match its cells; a volume without a lattice gets one first.
    void run();
    // The same, under the name every process step's simulation answers to.
    void simulate() { run(); }

    // 4 * depth rounded to the nearest whole number, halves upward; 0 for
    // NaN and anything that rounds below 1.
    static std::uint64_t getPassCount(double depth);

    std::uint64_t getPassesRun() const { return passesRun; }
    unsigned getSlabCount() const { return slabCount; }
    // How many atoms the last run removed.
    std::uint64_t getRemovedAtomCount() const { return removedAtoms; }
    // How many atoms the last run's set-up took, and whether it took every
    // atom of the lattice that lies in a cell.
    std::uint64_t getAtomsTaken() const { return atomsTaken; }
    bool tookEveryAtom() const { return walkedEveryAtom; }

    // Wall-clock seconds of the last run's phases: the set-up, the judging
    // halves of all passes (the etch rules), the applying halves (removals,
    // cell counts, hand-offs, front sorting) and the final clearing.
    struct PhaseTimes
    {
        double setup = 0;
        double judging = 0;
        double applying = 0;
        double finishing = 0;
    };
    const PhaseTimes& getPhaseTimes() const { return phaseTimes; }

protected:
    enum class Verdict
    {
        stays,
        // Stays, but the judgement changed it (its mass).
        staysChanged,
        removed
    };

    LatticeWetEtchBase(Model::Automaton::TotalVolume* volume, const WetEtchParameters& parameters);

    // Judges one front atom in state 1 during the first half of a pass. It
    // may read every atom but write only the atom itself (its mass). A pass
    // that removes and changes nothing ends the etch, since every later pass
    // would find the same.
    virtual Verdict judge(Model::Automaton::SiAtom& atom, unsigned slab) = 0;
    // Called for every atom the set-up takes. A subclass that prepares
    // atoms sets preparesEveryAtom, so that its set-up takes every atom of
    // a silicon cell rather than only those that can take part.
    virtual void prepareAtom(Model::Automaton::SiAtom&) {}
    bool preparesEveryAtom = false;
    // Called after both halves of every pass.
    virtual void afterPass() {}

private:
    struct Slab;
    // A lattice atom with the key of its unit cell and its site there.
    struct AtomPlace
    {
        Model::Automaton::SiAtom* atom;
        int key;
        int site;
        bool operator<(const AtomPlace& other) const { return atom < other.atom; }
        bool operator==(const AtomPlace& other) const { return atom == other.atom; }
    };

    void initSlabs();
    // True when the cells have the classes the lattice's etch record
    // holds, so that the set-up may take only the atoms it marks.
    bool recordMatchesCells();
    void sortIntoSlabs(unsigned chunk, bool everyAtom);
    // After the passes: marks the atoms the run had on a front or removed
    // in the lattice's etch record.
    void recordTouchedAtoms(bool everyAtom);
    void resetStates(unsigned slab);
    void initSlab(unsigned slab);
    void classifyAtom(const AtomPlace& place, unsigned slab);
    void addVirtualAtom(Model::Automaton::SiAtom& atom, unsigned k, unsigned slab);
    // The cell at the end of bond k, -1 outside the volume.
    int getCellAtBondEnd(const AtomPlace& place, unsigned k) const;
    // One pass; false when it neither removed nor changed an atom.
    bool stepSlabs();
    void judgeSlab(unsigned slab);
    void applySlab(unsigned slab);
    void handOffNeighbours(const AtomPlace& place, unsigned slab);
    void finalizeSlabs();
    void clearSlab(unsigned slab);
    unsigned slabOfCell(int cell) const;
    template <typename Work> void runOnSlabs(const Work& work);

    Model::Automaton::TotalVolume* volume;
    double depth;
    unsigned sizeX;
    unsigned sizeY;
    unsigned sizeZ;
    float cellSizeX;
    float cellSizeY;
    float cellSizeZ;
    Model::Automaton::Voxel* voxels;
    boost::shared_ptr<Model::Automaton::SiLattice> lattice;
    Util::Vector3D latticePosition;
    unsigned slabCount;
    unsigned slabWidth;
    unsigned planeSize;
    std::vector<std::unique_ptr<Slab>> slabs;
    // The key offset of the partner in slot k of each site.
    int partnerKeyOffsets[8][4];
    bool walkedEveryAtom;
    // The classes of the etch record, kept up to date as cells empty.
    std::uint8_t* cellClasses;
    std::uint64_t atomsTaken;
    std::unique_ptr<Util::SlabPassRunner> runner;
    std::vector<std::pair<unsigned, unsigned>> runnerBounds;
    std::uint64_t passesRun;
    std::uint64_t removedAtoms;
    PhaseTimes phaseTimes;
};

} // namespace Operations
} // namespace Core
