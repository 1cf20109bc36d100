#pragma once

#include <cstdint>
#include <vector>

class ClipRegion;

namespace Model {
namespace Automaton {

class SiAtom;
class TotalVolume;

// SiLatticePainter: draws the silicon lattice of one cell volume: a small
// sphere per atom coloured by its bonds, the bond lines, the unit-cell
// outlines and translucent unit-cell boxes, each behind its own switch, and
// atoms and bonds only at the surface when asked. Everything drawn is
// gathered from the lattice when the buffers are built (during the
// painter's update, with the view's context current): a repaint never reads
// the live lattice, which a batch run may be etching meanwhile. Geometry is
// kept in vertex buffer objects; the lattice's positions are drawn relative
// to the volume, and tested against the clip region in cell indices.
class SiLatticePainter
{
public:
    // One sphere to draw: volume-local position and colour.
    struct AtomInstance
    {
        float position[3];
        std::uint8_t color[3];
    };

    SiLatticePainter(TotalVolume* volume, ClipRegion* clipRegion);
    SiLatticePainter(const SiLatticePainter&) = delete;
    SiLatticePainter& operator=(const SiLatticePainter&) = delete;
    ~SiLatticePainter();

    void buildCellBoxBuffers();
    void buildBondBuffers();
    void draw();
    void drawCellBoxes();

    static bool isSurfaceAtom(const SiAtom& atom);
    // The colour of an atom's sphere by its bond and second-neighbour counts.
    static void atomColor(const SiAtom& atom, std::uint8_t rgb[3]);

    bool getRenderSiAtoms() const { return renderSiAtoms; }
    void setRenderSiAtoms(bool value) { renderSiAtoms = value; }
    bool getRenderSurfaceAtomsOnly() const { return renderSurfaceAtomsOnly; }
    void setRenderSurfaceAtomsOnly(bool value) { renderSurfaceAtomsOnly = value; }
    bool getRenderSiLinks() const { return renderSiLinks; }
    void setRenderSiLinks(bool value) { renderSiLinks = value; }
    bool getRenderSiUnitCells() const { return renderSiUnitCells; }
    void setRenderSiUnitCells(bool value) { renderSiUnitCells = value; }
    bool getRenderSiUnitCellOutlines() const { return renderSiUnitCellOutlines; }
    void setRenderSiUnitCellOutlines(bool value) { renderSiUnitCellOutlines = value; }

    // What the last build gathered, as drawn.
    const std::vector<float>& getCellBoxVertices() const { return cellBoxVertices; }
    const std::vector<float>& getCellOutlineVertices() const { return cellOutlineVertices; }
    const std::vector<float>& getSphereVertices() const { return sphereVertices; }
    const std::vector<float>& getLinkVertices() const { return linkVertices; }
    const std::vector<float>& getCellBoxOrigins() const { return cellBoxOrigins; }
    const std::vector<AtomInstance>& getAtomInstances() const { return atomInstances; }

private:
    // The point relative to the volume, and whether the clip region holds it.
    void toLocal(const float world[3], float local[3]) const;
    bool isVisible(const float local[3]) const;
    static void deleteBuffer(unsigned& buffer);
    static unsigned makeBuffer(const std::vector<float>& data);

    TotalVolume* volume;
    ClipRegion* clipRegion;
    std::vector<float> cellBoxVertices;
    std::vector<float> cellOutlineVertices;
    std::vector<float> sphereVertices;
    std::vector<float> linkVertices;
    std::vector<float> cellBoxOrigins;
    std::vector<AtomInstance> atomInstances;
    bool renderSiUnitCells;
    bool renderSiUnitCellOutlines;
    bool renderSiAtoms;
    bool renderSurfaceAtomsOnly;
    bool renderSiLinks;
    unsigned outlineBuffer;
    unsigned cellBoxBuffer;
    unsigned sphereBuffer;
    unsigned linkBuffer;
};

} // namespace Automaton
} // namespace Model
