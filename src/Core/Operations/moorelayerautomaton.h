#pragma once

#include "Core/Operations/cellindexset.h"
#include "Core/Operations/columnslabs.h"
#include "Model/Automaton/voxel.h"
#include "Util/slabpassrunner.h"

#include <QMutex>

#include <cstdint>
#include <memory>
#include <vector>

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model

namespace Core {
namespace Operations {

// MooreLayerAutomaton: grows a set of changed cells by whole layers through
// the 26 cells of the 3 x 3 x 3 cube around each cell, the work shared by the
// Moore-neighbourhood deposition and etching. Target cells are the ones a run
// may change (empty cells for the deposition, cells of the etched material
// for the etching); source cells seed the first layer (any material for the
// deposition, empty cells for the etching). Layer 1 is every target touching
// a source, layer k + 1 every target touching layer k that is in no earlier
// layer; step k writes layer k. A run stops after its step count or as soon
// as no layer is left, so a step costs what its layer holds, not the volume.
//
// A per-cell role map, built once per run, replaces the material tests of
// the steps: it records which targets already belong to a layer, so a front
// holds exactly one layer and each changed cell is written once. The slabs
// hand the cells they find beyond their x borders to their neighbours as the
// distance automata do, every step being two task batches (collect, apply).
class MooreLayerAutomaton
{
public:
    using SlabBounds = ColumnSlabs::SlabBounds;

    ~MooreLayerAutomaton();

    MooreLayerAutomaton(const MooreLayerAutomaton&) = delete;
    MooreLayerAutomaton& operator=(const MooreLayerAutomaton&) = delete;

    // The whole run; takes the volume's cell mutex, so the caller must not
    // hold it.
    void run();
    void simulate() { run(); }

    unsigned getThreadCount() const { return threadCount; }
    // The slabs of the last run (one when the volume is too thin for slabs of
    // two columns).
    const std::vector<SlabBounds>& getSlabBounds() const { return slabBounds; }
    // The steps the last run took: the layers it wrote.
    unsigned getStepsRun() const { return stepsRun; }

protected:
    // Targets are cells holding targetMaterial; sources are empty cells when
    // sourcesAreEmpty, non-empty cells otherwise. Each layer gets
    // writtenMaterial.
    MooreLayerAutomaton(Model::Automaton::TotalVolume* volume, unsigned targetMaterial,
                        bool sourcesAreEmpty, unsigned writtenMaterial, unsigned steps);

    // The roles of the cells during a run.
    enum Role : std::uint8_t
    {
        Other = 0,
        Source = 1,
        Target = 2,
        // A target that belongs to a layer already.
        Layered = 3
    };

    // Role map of the slab's cells from their materials.
    void classifySlab(unsigned x0, unsigned x1, unsigned slab);
    // Layer 1 of the slab: the targets with a source among their 26 neighbours.
    void initSlab(unsigned x0, unsigned x1, unsigned slab);
    // Marks the cells of the slab's front as layered.
    void claimFront(unsigned slab);
    // Phase 1 of a step: the unlayered targets around the front, into the
    // next front or the hand-off sets of the neighbouring slabs.
    void stepSlab(unsigned x0, unsigned x1, unsigned slab);
    void pushNeighbours(unsigned cell, int x0, int x1, CellIndexSet& nextFront, unsigned slab);
    // Phase 2 of a step: take over the hand-offs, write the front's cells,
    // make the next front current.
    void completeSlab(unsigned slab);
    void applyChanges(unsigned slab);

    Model::Automaton::TotalVolume* volume;
    unsigned material;
    unsigned steps;
    unsigned threadCount;
    std::vector<CellIndexSet> fronts;
    std::vector<CellIndexSet> lowerHandOffs;
    std::vector<CellIndexSet> upperHandOffs;
    std::unique_ptr<QMutex[]> slabMutexes;
    unsigned sizeX;
    unsigned sizeY;
    unsigned sizeZ;
    Model::Automaton::Voxel* voxels;
    unsigned strideY;
    unsigned strideZ;

private:
    // The 3 x 3 dilation of the plane's sources, one byte per cell (0 or 1).
    void dilatePlane(unsigned x, std::uint8_t* out, std::uint8_t* rows) const;

    unsigned targetMaterial;
    bool sourcesAreEmpty;
    unsigned planeSize;
    std::vector<SlabBounds> slabBounds;
    std::vector<CellIndexSet> nextFronts;
    std::vector<std::uint8_t> roles;
    int offsets[26][3];
    std::ptrdiff_t deltas[26];
    std::unique_ptr<Util::SlabPassRunner> passRunner;
    unsigned stepsRun;
};

} // namespace Operations
} // namespace Core
