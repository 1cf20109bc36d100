#pragma once

#include "Model/Automaton/clipregion.h"
#include "Model/Automaton/voxel.h"
#include "Model/Geometry/bsptree.h"
#include "Model/Geometry/colorscale.h"
#include "Model/Geometry/facearrays.h"
#include "Model/Geometry/quadface.h"
#include "Util/vector3d.h"

#include <QMutex>
#include <boost/shared_ptr.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace Model {
namespace Materials {
class MaterialFactory;
}

namespace Automaton {

class TotalVolume;

// TotalVolumePainter: turns the cells of one cell volume into drawable faces
// and draws them with the fixed-function pipeline. Every volume embeds one,
// built last in the volume's constructor and destroyed first in its
// destructor. The painter keeps the direct cubic faces of the visible range
// (opaque and translucent apart, the translucent ones also in a BSP tree for
// back-to-front blending), the faces of empty cells when asked for, the
// material colour map and the clip region. Building faces is plain C++ over
// the cells, cut into x slabs that run on the global thread pool; only the
// drawing needs an OpenGL context.
class TotalVolumePainter
{
public:
    // One x slab of a rebuild: the columns [begin, end).
    struct Slab
    {
        unsigned begin;
        unsigned end;
    };

    // Cells whose colour alpha lies above this are opaque; from
    // translucentAlpha up to it they are translucent; below, invisible.
    static constexpr float opaqueAlpha = 0.99607843f;
    static constexpr float translucentAlpha = 0.003921569f;

    explicit TotalVolumePainter(TotalVolume* volume);
    TotalVolumePainter(const TotalVolumePainter&) = delete;
    TotalVolumePainter& operator=(const TotalVolumePainter&) = delete;
    ~TotalVolumePainter();

    void paintVolume(bool renderObjects, bool renderEdges, Util::Vector3D eye);
    void drawForPicking();
    // Rebuilds what the painter draws from the volume's cells. Takes the
    // volume's cell mutex itself, so the caller must not hold it.
    void update();
    // Applies the material colours, or the selection highlight, to the faces.
    void recolor();

    // Stores the mode (0 direct faces, 1 marching cubes, 2 octree, 3
    // particle-count field); a change rebuilds the direct faces at once.
    void setRenderMode(int mode);
    int getRenderMode() const { return renderMode; }
    void setHidden(bool value) { hidden = value; }
    bool isHidden() const { return hidden; }
    void setRenderEmptyVoxels(bool value) { renderEmptyVoxels = value; }
    bool getRenderEmptyVoxels() const { return renderEmptyVoxels; }

    // The view options of the particle-count field and of the silicon-lattice
    // view: the field's distribution (0 N-type count, 1 P-type count, 2 P
    // minus N), the mode of its colour scale and the five lattice flags.
    // Setting them rebuilds nothing; the caller calls update.
    void setFieldMode(int mode) { fieldMode = mode; }
    int getFieldMode() const { return fieldMode; }
    void setColorScaleMode(int mode) { fieldColorScale.setMode(mode); }
    int getColorScaleMode() const { return fieldColorScale.getMode(); }
    ColorScale getColorScale() const { return fieldColorScale; }
    void setRenderSiAtoms(bool value) { latticeFlags.siAtoms = value; }
    bool getRenderSiAtoms() const { return latticeFlags.siAtoms; }
    void setRenderSurfaceAtomsOnly(bool value) { latticeFlags.surfaceAtomsOnly = value; }
    bool getRenderSurfaceAtomsOnly() const { return latticeFlags.surfaceAtomsOnly; }
    void setRenderSiLinks(bool value) { latticeFlags.siLinks = value; }
    bool getRenderSiLinks() const { return latticeFlags.siLinks; }
    void setRenderSiUnitCells(bool value) { latticeFlags.siUnitCells = value; }
    bool getRenderSiUnitCells() const { return latticeFlags.siUnitCells; }
    void setRenderSiUnitCellOutlines(bool value) { latticeFlags.siUnitCellOutlines = value; }
    bool getRenderSiUnitCellOutlines() const { return latticeFlags.siUnitCellOutlines; }

    // The visible range [minimum, maximum) per axis, in cells. Setting it
    // also sets the six planes of the clip region; it rebuilds nothing.
    void setCutPlanes(const unsigned int minimum[3], const unsigned int maximum[3]);
    void getCutPlanes(unsigned int minimum[3], unsigned int maximum[3]);
    ClipRegion* getClipRegion() { return &clipRegion; }

    TotalVolume* getVolume() const { return volume; }
    const std::vector<Geometry::QuadFace>& getOpaqueFaces() const { return opaqueFaces; }
    // The opaque faces as the vertex arrays they are drawn from.
    const std::vector<Geometry::FaceArrays>& getOpaqueFaceArrays() const { return opaqueArrays; }
    const std::vector<Geometry::QuadFace>& getTranslucentFaces() const { return translucentFaces; }
    const std::vector<Geometry::QuadFace>& getEmptyCellFaces() const { return emptyCellFaces; }
    boost::shared_ptr<Geometry::BSPTree> getTranslucentTree() const { return translucentTree; }
    // Material id to colour, as of the last rebuild: the catalogue and id 0.
    const std::map<int, std::array<float, 4>>& getColorMap() const { return colorMap; }

    // The x slabs a rebuild of the columns [begin, end) runs on with the given
    // number of threads: one per thread, the last one taking the remainder;
    // no slab at all when there are fewer columns than threads.
    static std::vector<Slab> splitIntoSlabs(unsigned begin, unsigned end, unsigned threads);
    // The colour drawn for a cell whose material the catalogue does not hold.
    static const float unknownMaterialColor[4];

private:
    // The kind of a cell's colour. The slab builder also uses it as the code
    // of a cell for the neighbour tests, with cut cells counted as Invisible.
    enum CellKind : std::uint8_t
    {
        Invisible = 0,
        Translucent = 1,
        Opaque = 2
    };

    // Read-only view of the colour map for the slab tasks: kind and colour by
    // material id without touching the map for the ids of the catalogue.
    struct ColorLookup
    {
        std::vector<std::uint8_t> kinds;
        std::vector<std::array<float, 4>> colors;
    };

    void rebuildFaces();
    void rebuildColorMap();
    void rebuildEmptyCellFaces();

    // The codes and material ids of the visible (y, z) rectangle in three
    // neighbouring x planes. The slab builder keeps this window instead of
    // reading neighbours from cells spread over three planes of the volume,
    // so that it reads every cell once, in order.
    struct PlaneWindow
    {
        // Null in the first and in the last visible plane respectively.
        const std::uint8_t* previousCodes;
        const std::uint8_t* currentCodes;
        const std::uint8_t* nextCodes;
        const std::uint32_t* previousIds;
        const std::uint32_t* currentIds;
        const std::uint32_t* nextIds;
        std::size_t rowLength; // cells of one visible z row
    };

    // True when the eight cells from position at on in the window's current
    // plane, and all their neighbours, are uncut opaque cells. The caller
    // makes sure that every neighbour lies inside the window.
    static bool solidRun(const PlaneWindow& window, std::size_t at);
    // True when the eight cells from position at on are not drawn at all.
    static bool invisibleRun(const PlaneWindow& window, std::size_t at);
    void buildFaces(unsigned xBegin, unsigned xEnd, std::vector<Geometry::QuadFace>& opaque,
                    std::vector<Geometry::QuadFace>& translucent, const Voxel* cells) const;
    void fillPlane(unsigned x, std::uint8_t* codes, std::uint32_t* ids, const Voxel* cells) const;
    // Fill the six visibility flags in face-index order for the cell at (y, z) of the
    // window's current plane (at position at); true when any is set.
    bool findVisibleFacesOfOpaqueCell(const PlaneWindow& window, unsigned y, unsigned z,
                                      std::size_t at, bool visible[6]) const;
    bool findVisibleFacesOfTranslucentCell(const PlaneWindow& window, unsigned y, unsigned z,
                                           std::size_t at, bool visible[6]) const;
    void buildEmptyCellFaces(unsigned xBegin, unsigned xEnd, std::vector<Geometry::QuadFace>& faces,
                             const Voxel* cells) const;
    unsigned threadCount() const;

    const float* colorOf(std::uint32_t materialId) const;
    CellKind kindOf(std::uint32_t materialId) const
    {
        return materialId < colorLookup.kinds.size() ? CellKind(colorLookup.kinds[materialId])
                                                     : kindOfRareId(materialId);
    }
    CellKind kindOfRareId(std::uint32_t materialId) const;
    void addFace(std::vector<Geometry::QuadFace>& faces, unsigned x, unsigned y, unsigned z,
                 int faceIndex, const float* color, int materialId) const;

    void drawDirectFaces(bool renderEdges, bool withEmptyCells);
    void drawFaceBlock(const std::vector<Geometry::QuadFace>& faces, bool outline) const;
    void drawTranslucentFaces(const boost::shared_ptr<Geometry::BSPTree>& tree,
                              const Util::Vector3D& eye);
    void drawMasks();
    void drawMaskQuads(const std::vector<bool>& mask, int width, int height, float level);

    boost::shared_ptr<Materials::MaterialFactory> materialFactory;
    TotalVolume* volume;
    bool renderEmptyVoxels;
    bool hidden;
    bool selectionSeen;
    int renderMode;
    float cellSizeX;
    float cellSizeY;
    float cellSizeZ;
    QMutex optionsMutex;
    unsigned int visibleMin[3];
    unsigned int visibleMax[3];
    ClipRegion clipRegion;
    std::map<int, std::array<float, 4>> colorMap;
    ColorLookup colorLookup;
    std::vector<Geometry::QuadFace> opaqueFaces;
    std::vector<Geometry::QuadFace> translucentFaces;
    std::vector<Geometry::QuadFace> emptyCellFaces;
    boost::shared_ptr<Geometry::BSPTree> translucentTree;
    // The opaque faces as vertex arrays, one part per slab of the last
    // rebuild, drawn in order; part i holds the faces from opaqueArrayStarts[i].
    std::vector<Geometry::FaceArrays> opaqueArrays;
    std::vector<std::size_t> opaqueArrayStarts;
    int rowStride;
    int columnStride;

    struct LatticeFlags
    {
        bool siAtoms = false;
        bool surfaceAtomsOnly = true;
        bool siLinks = false;
        bool siUnitCells = false;
        bool siUnitCellOutlines = false;
    };
    int fieldMode = 2;
    ColorScale fieldColorScale{0.0f, 1.0f, 0};
    LatticeFlags latticeFlags;
};

} // namespace Automaton
} // namespace Model
