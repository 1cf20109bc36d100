#pragma once

#include "Model/Automaton/sicellgeometry.h"
#include "Util/vector3d.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <list>
#include <map>
#include <utility>
#include <vector>

namespace Model {
namespace Automaton {

class SiAtom;
class SiCell;
class TotalVolume;
class Voxel;

// SiLattice: the atomistic silicon crystal laid over a cell volume for the
// lattice etches. Diamond-cubic unit cells of edge 1.4, turned by 45 degrees
// about z, cover the volume's footprint; only unit cells with at least one
// atom in a silicon cell are kept, in a map ordered by cell key
// k + nk * (j + nj * i). Each atom records the volume cell it lies in and a
// state (absent, silicon, fixed), and every silicon cell counts its silicon
// atoms. The lattice also keeps alive the virtual fixed atoms an etch adds.
class SiLattice
{
public:
    using CellMap = std::map<int, boost::shared_ptr<SiCell>>;
    using AtomList = std::list<boost::shared_ptr<SiAtom>>;
    // The stored cells in key order, for walks that need no tree.
    using CellList = std::vector<std::pair<int, SiCell*>>;

    // Where the partner in slot k of the atom at a site lies: its unit
    // cell's offset in i, j, k and its site there.
    struct PartnerPlace
    {
        int di, dj, dk;
        int site;
    };
    static const PartnerPlace& getPartnerPlace(int site, unsigned slot);

    // What the lattice etches keep between runs, so that a set-up need not
    // look at every atom. Bit s of takingPart[key] is set for atom s of the
    // unit cell with that key when the next set-up may have to do something
    // to it: atoms in silicon cells that are short of a bonded partner, and
    // every atom an etch has had on a front or removed. All other atoms are
    // in silicon cells with four present partners or carry the state of
    // their cell already, as long as the cells' classes (0 empty, 1 silicon,
    // 2 any other material) are those in cellClasses, which the etches keep
    // up to date for the cells they empty.
    struct EtchRecord
    {
        std::vector<std::uint8_t> takingPart;
        std::vector<std::uint8_t> cellClasses;
    };
    static std::uint8_t classOf(unsigned materialId)
    {
        return materialId == 0 ? 0 : materialId == 1 ? 1 : 2;
    }

    // Takes the volume's sizes and position and derives the number of unit
    // cells per axis; builds nothing yet.
    explicit SiLattice(TotalVolume* volume);
    SiLattice(const SiLattice&) = delete;
    SiLattice& operator=(const SiLattice&) = delete;
    ~SiLattice();

    // Makes, classifies and links the unit cells over the volume's current
    // cells, starting every cell's atom count from 0, and fills the etch
    // record; the work is shared out over the global pool. Takes the
    // volume's cell mutex while it reads the cells, so the caller must not
    // hold it.
    void build();

    // Key of the neighbour of cell i, j, k in a forward direction, 0 when
    // that would leave the lattice or the code is not a direction.
    int getNeighbourCellKey(int i, int j, int k, int direction) const;
    int getCellKey(int i, int j, int k) const { return k + nk * (j + nj * i); }

    const SiCellGeometry* getCellGeometry() const { return &geometry; }
    const CellMap& getCells() const { return cells; }
    const CellList& getCellList() const { return cellList; }
    EtchRecord& getEtchRecord() { return etchRecord; }
    AtomList& getVirtualAtoms() { return virtualAtoms; }
    const AtomList& getVirtualAtoms() const { return virtualAtoms; }
    TotalVolume* getVolume() const { return volume; }
    unsigned getSizeX() const { return sizeX; }
    unsigned getSizeY() const { return sizeY; }
    unsigned getSizeZ() const { return sizeZ; }
    Util::Vector3D getPosition() const { return position; }
    const SiPoint& getOrigin() const { return origin; }
    int getNi() const { return ni; }
    int getNj() const { return nj; }
    int getNk() const { return nk; }

private:
    struct Chunk;

    // Sets each atom's cell index and state and notes the silicon atoms for
    // the cells' counts; true when any atom lies in a silicon cell.
    bool classifyAtoms(SiCell& cell, Chunk& chunk);
    // True when any site of a cell with this origin lies in a silicon cell.
    bool touchesSilicon(const SiPoint& cellOrigin) const;
    // Index of the volume cell holding the point, -1 outside the volume.
    int getVoxelIndexAt(const SiPoint& point) const;
    // The unit cells with i in [i0, i1), made, classified and kept in the
    // chunk when they touch silicon.
    void makeCells(int i0, int i1, Chunk& chunk);
    // Links the stored cells first to last - 1 of the list to their forward
    // neighbours.
    void linkCells(std::size_t first, std::size_t last);
    // The etch record's atoms short of a present partner, for the stored
    // cells first to last - 1; present holds per key the atoms not absent.
    void markShortAtoms(std::size_t first, std::size_t last,
                        const std::vector<std::uint8_t>& present,
                        const std::vector<std::uint8_t>& inSilicon);

    AtomList virtualAtoms;
    CellMap cells;
    CellList cellList;
    EtchRecord etchRecord;
    TotalVolume* volume;
    unsigned sizeX;
    unsigned sizeY;
    unsigned sizeZ;
    Util::Vector3D position;
    SiPoint origin;
    int ni;
    int nj;
    int nk;
    Voxel* voxels;
    SiCellGeometry geometry;
};

} // namespace Automaton
} // namespace Model
