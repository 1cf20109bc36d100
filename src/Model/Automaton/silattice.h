#pragma once

#include "Model/Automaton/sicellgeometry.h"
#include "Util/vector3d.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <map>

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

    // Takes the volume's sizes and position and derives the number of unit
    // cells per axis; builds nothing yet.
    explicit SiLattice(TotalVolume* volume);
    SiLattice(const SiLattice&) = delete;
    SiLattice& operator=(const SiLattice&) = delete;
    ~SiLattice();

    // Makes, classifies and links the unit cells over the volume's current
    // cells, starting every cell's atom count from 0. Takes the volume's cell
    // mutex while it reads the cells, so the caller must not hold it.
    void build();

    // Key of the neighbour of cell i, j, k in a forward direction, 0 when
    // that would leave the lattice or the code is not a direction.
    int getNeighbourCellKey(int i, int j, int k, int direction) const;
    int getCellKey(int i, int j, int k) const { return k + nk * (j + nj * i); }

    const SiCellGeometry* getCellGeometry() const { return &geometry; }
    const CellMap& getCells() const { return cells; }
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
    // Sets each atom's cell index and state and counts the silicon atoms
    // into their cells; true when any atom lies in a silicon cell.
    bool classifyAtoms(SiCell& cell);
    // True when any site of a cell with this origin lies in a silicon cell.
    bool touchesSilicon(const SiPoint& cellOrigin) const;
    // Index of the volume cell holding the point, -1 outside the volume.
    int getVoxelIndexAt(const SiPoint& point) const;
    void linkCells();

    AtomList virtualAtoms;
    CellMap cells;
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
