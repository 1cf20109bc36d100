#pragma once

#include "Model/Automaton/clipregion.h"
#include "Model/Automaton/materialcolortable.h"
#include "Model/Automaton/particlefield.h"
#include "Model/Automaton/silatticepainter.h"
#include "Model/Automaton/surfacebuilder.h"
#include "Model/Automaton/volumesurface.h"
#include "Model/Automaton/voxel.h"
#include "Model/Geometry/bsptree.h"
#include "Model/Geometry/colorscale.h"
#include "Model/Geometry/facearrays.h"
#include "Model/Geometry/quadface.h"
#include "Util/vector3d.h"

#include <QMutex>
#include <QVariant>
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

// TotalVolumePainter: has the cells of one cell volume turned into a
// surface by the surface builder of its render mode and draws that surface
// with the fixed-function pipeline. Every volume embeds one, built last in
// the volume's constructor and destroyed first in its destructor. The
// painter keeps the surface of the visible range, the faces of empty cells
// when asked for, the material colours and the clip region. The builders
// (SurfaceBuilder) are headless and run their x slabs on the global thread
// pool; only the drawing here needs an OpenGL context.
class TotalVolumePainter
{
public:
    // One x slab of a rebuild: the columns [begin, end).
    using Slab = SurfaceBuilder::Slab;

    // Cells whose colour alpha lies above this are opaque; from
    // translucentAlpha up to it they are translucent; below, invisible.
    static constexpr float opaqueAlpha = MaterialColorTable::opaqueAlpha;
    static constexpr float translucentAlpha = MaterialColorTable::translucentAlpha;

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

    // The particle-count field's mode (0 N-type, 1 P-type, 2 P minus N) and
    // the mode of its colour scale; they take effect at the next update.
    void setFieldMode(int mode) { field.mode = mode; }
    int getFieldMode() const { return field.mode; }
    void setColorScaleMode(int mode) { field.scale.setMode(mode); }
    int getColorScaleMode() const { return field.scale.getMode(); }
    // The field's colour scale with the range of the last build in mode 3.
    ColorScale getColorScale() const { return field.scale; }

    // The lattice view's switches; they take effect at the next update.
    bool getRenderSiAtoms() const { return latticePainter.getRenderSiAtoms(); }
    void setRenderSiAtoms(bool value) { latticePainter.setRenderSiAtoms(value); }
    bool getRenderSurfaceAtomsOnly() const { return latticePainter.getRenderSurfaceAtomsOnly(); }
    void setRenderSurfaceAtomsOnly(bool value) { latticePainter.setRenderSurfaceAtomsOnly(value); }
    bool getRenderSiLinks() const { return latticePainter.getRenderSiLinks(); }
    void setRenderSiLinks(bool value) { latticePainter.setRenderSiLinks(value); }
    bool getRenderSiUnitCells() const { return latticePainter.getRenderSiUnitCells(); }
    void setRenderSiUnitCells(bool value) { latticePainter.setRenderSiUnitCells(value); }
    bool getRenderSiUnitCellOutlines() const
    {
        return latticePainter.getRenderSiUnitCellOutlines();
    }
    void setRenderSiUnitCellOutlines(bool value)
    {
        latticePainter.setRenderSiUnitCellOutlines(value);
    }
    const SiLatticePainter& getLatticePainter() const { return latticePainter; }

    // The visible range [minimum, maximum) per axis, in cells. Setting it
    // also sets the six planes of the clip region; it rebuilds nothing.
    void setCutPlanes(const unsigned int minimum[3], const unsigned int maximum[3]);
    void getCutPlanes(unsigned int minimum[3], unsigned int maximum[3]);
    ClipRegion* getClipRegion() { return &clipRegion; }

    TotalVolume* getVolume() const { return volume; }
    const std::vector<Geometry::QuadFace>& getOpaqueFaces() const { return surface.opaqueFaces; }
    // The opaque faces as the vertex arrays they are drawn from, laid out
    // first when the last rebuild left that for later.
    const std::vector<Geometry::FaceArrays>& getOpaqueFaceArrays()
    {
        surface.layOutOpaqueArrays();
        return surface.opaqueArrays;
    }
    // The opaque faces merged into larger coplanar quads of one material, and
    // their arrays, which the fill pass draws.
    const std::vector<Geometry::QuadFace>& getMergedOpaqueFaces() const
    {
        return surface.mergedOpaqueFaces;
    }
    const std::vector<Geometry::FaceArrays>& getMergedOpaqueFaceArrays() const
    {
        return surface.mergedOpaqueArrays;
    }
    // Whether the fill pass draws the merged quads (the default) or every
    // cell face, as the edge pass does; for comparing the two drawings.
    void setMergedFacesDrawn(bool value) { mergedFacesDrawn = value; }
    const std::vector<Geometry::QuadFace>& getTranslucentFaces() const
    {
        return surface.translucentFaces;
    }
    const std::vector<Geometry::QuadFace>& getEmptyCellFaces() const { return emptyCellFaces; }
    boost::shared_ptr<Geometry::BSPTree> getTranslucentTree() const
    {
        return surface.translucentTree;
    }
    // The marching-cubes triangles of the last build in mode 1.
    const std::vector<Triangle>& getTriangles() const { return surface.triangles; }
    // Material id to colour, as of the last rebuild: the catalogue and id 0.
    const std::map<int, std::array<float, 4>>& getColorMap() const
    {
        return colorTable.getColorMap();
    }

    // The x slabs a rebuild of the columns [begin, end) runs on with the given
    // number of threads: one per thread, the last one taking the remainder;
    // no slab at all when there are fewer columns than threads.
    static std::vector<Slab> splitIntoSlabs(unsigned begin, unsigned end, unsigned threads);
    // The colour drawn for a cell whose material the catalogue does not hold.
    static const float* const unknownMaterialColor;

private:
    // The builder of a render mode's surface.
    static const SurfaceBuilder& builderFor(int mode);
    SurfaceRequest makeRequest(const Voxel* cells) const;

    void rebuildFaces();
    void rebuildColorMap();
    void rebuildEmptyCellFaces();
    unsigned threadCount() const;

    void loadParticleFields();
    void recolorField();
    // Refills the colours of the vertex arrays from their faces.
    void updateArrayColors();

    void drawDirectFaces(bool renderEdges, bool withEmptyCells);
    void drawOctreeFaces(bool renderEdges, bool opaque);
    void drawFieldFaces(bool renderEdges, bool opaque);
    void drawTriangles();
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
    bool mergedFacesDrawn;
    int renderMode;
    float cellSizeX;
    float cellSizeY;
    float cellSizeZ;
    QMutex optionsMutex;
    unsigned int visibleMin[3];
    unsigned int visibleMax[3];
    ClipRegion clipRegion;
    MaterialColorTable colorTable;
    VolumeSurface surface;
    std::vector<Geometry::QuadFace> emptyCellFaces;
    int rowStride;
    int columnStride;
    ParticleField field;
    QVariant nProperty;
    QVariant pProperty;
    SiLatticePainter latticePainter;
    // The colours of the triangles' vertices per slab mesh (or, when some
    // material has no colour, of the list's vertices in order), and the
    // colours they were last drawn in (material id to RGB, and whether
    // highlighted); none until the first paint after a rebuild.
    std::vector<std::vector<float>> triangleColors;
    std::map<int, std::array<float, 4>> triangleColorsOf;
    bool trianglesIndexed;
    bool triangleColorsSelected;
};

} // namespace Automaton
} // namespace Model
