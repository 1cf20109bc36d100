/*
 * Turns the cells of a volume into a surface and paints it with fixed-function OpenGL. A rebuild
 * empties the old surface, refreshes the colour table, locks the cells and lets the builder for
 * the current render mode fill the surface; the face passes then draw from that stored result
 * without going back to the cells. Each paint draws opaque parts first and blended ones after
 * them. A change of selection is noticed at the next paint and recolours the stored faces in
 * place, while marching cubes triangles resolve their colours as they are drawn. Rebuilding takes
 * the cell mutex, so the calling thread must not already hold it.
 */
#include "Model/Automaton/totalvolumepainter.h"

#include "Model/Automaton/directfacesbuilder.h"
#include "Model/Automaton/fieldfacesbuilder.h"
#include "Model/Automaton/marchingcubesbuilder.h"
#include "Model/Automaton/octreebuilder.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/voxel.h"
#include "Model/Materials/materialfactory.h"
#include "Util/colorpalette.h"

#include <QMutexLocker>
#include <QThreadPool>

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>

namespace Model {
namespace Automaton {

using Geometry::BSPTree;
using Geometry::QuadFace;

namespace {

// Holds the volume's cell mutex for one scope, on every path out of it.
class CellLock
{
public:
    // The mutex is non-recursive: inside the scope of a CellLock nothing may lock the cells again,
    // whether through a second CellLock, clone or createSiLattice, or the thread waits for itself.
    explicit CellLock(TotalVolume* volume) : volume(volume), cells(volume->lockVoxels()) {}
    ~CellLock() { volume->unlockVoxels(); }
    CellLock(const CellLock&) = delete;
    CellLock& operator=(const CellLock&) = delete;
    // Valid only while this object lives; the pointer is const because the painter reads cells and
    // does not change them.
    const Voxel* get() const { return cells; }

private:
    TotalVolume* volume;
    const Voxel* cells;
};

} // namespace

const float* const TotalVolumePainter::unknownMaterialColor =
    MaterialColorTable::unknownMaterialColor;

// Runs while the volume itself is still being constructed and reads its sizes, so it depends on
// the painter being the volume's last member. selectionSeen starts as the opposite of the real
// selection state, which makes the first visible paint recolour. The lattice painter is given the
// address of clipRegion, so later changes to the region are made in place.
TotalVolumePainter::TotalVolumePainter(TotalVolume* volume)
    : materialFactory(Materials::MaterialFactory::getInstance()), volume(volume),
      renderEmptyVoxels(false), hidden(false), selectionSeen(!volume->isSelected()),
      mergedFacesDrawn(true), renderMode(3), cellSizeX(volume->getCellSizeX()),
      cellSizeY(volume->getCellSizeY()),
      cellSizeZ(volume->getCellSizeZ()), visibleMin{0, 0, 0}, visibleMax{volume->getSizeX(),
                                                                         volume->getSizeY(),
                                                                         volume->getSizeZ()},
      rowStride(static_cast<int>(volume->getSizeY())),
      columnStride(static_cast<int>(volume->getSizeZ())), latticePainter(volume, &clipRegion),
      trianglesIndexed(true), triangleColorsSelected(false)
{
}

TotalVolumePainter::~TotalVolumePainter() = default;

// ---------------------------------------------------------------------------
// Building

std::vector<TotalVolumePainter::Slab>
TotalVolumePainter::splitIntoSlabs(unsigned begin, unsigned end, unsigned threads)
{
    // Ten columns on 4 threads give a width of 2 and the slabs [0,2), [2,4), [4,6) and [6,10): the
    // last takes the remainder. Three columns on 4 threads give a width of 0 and hence an empty
    // list.
    return SurfaceBuilder::splitIntoSlabs(begin, end, threads);
}

// The slab tasks run on the global pool, so its thread count (the number of
// logical processors unless configured otherwise) sets the number of slabs.
unsigned TotalVolumePainter::threadCount() const
{
    // Kept at 1 or more, because splitIntoSlabs returns no slab for zero threads and a negative
    // count would turn into a huge unsigned one.
    return static_cast<unsigned>(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
}

// Each rebuild locks the cells for itself and lets go before the next one starts, so the cells are
// free again between these steps. The faces come first, which also refreshes the colour table that
// the request for the empty-cell faces points to.
void TotalVolumePainter::update()
{
    rebuildFaces();
    if (renderEmptyVoxels)
        rebuildEmptyCellFaces();
    latticePainter.buildCellBoxBuffers();
    latticePainter.buildBondBuffers();
}

void TotalVolumePainter::setRenderMode(int mode)
{
    // Setting the mode already in use costs nothing, so this can't serve to force a rebuild.
    if (mode == renderMode)
        return;
    renderMode = mode;
    // Only the surface depends on the builder chosen here; empty-cell faces and lattice buffers
    // stay as the last update left them.
    rebuildFaces();
}

// Stores the range and its planes only; faces already built keep their old range until the next
// rebuild. Bounds are cell indices, minimum included and maximum excluded, not lengths.
void TotalVolumePainter::setCutPlanes(const unsigned int minimum[3], const unsigned int maximum[3])
{
    QMutexLocker lock(&optionsMutex);
    for (int axis = 0; axis < 3; ++axis) {
        visibleMin[axis] = minimum[axis];
        visibleMax[axis] = maximum[axis];
    }
    // The region is refilled in place because the lattice painter holds its address. Read as ax +
    // by + cz + d, the planes are zero or negative inside the range: for x from 2 to 5 they are -x
    // + 2 and x - 5, and both are at most zero exactly between those values.
    clipRegion.clear();
    clipRegion.addPlane(-1, 0, 0, float(minimum[0]));
    clipRegion.addPlane(1, 0, 0, -float(maximum[0]));
    clipRegion.addPlane(0, -1, 0, float(minimum[1]));
    clipRegion.addPlane(0, 1, 0, -float(maximum[1]));
    clipRegion.addPlane(0, 0, -1, float(minimum[2]));
    clipRegion.addPlane(0, 0, 1, -float(maximum[2]));
}

void TotalVolumePainter::getCutPlanes(unsigned int minimum[3], unsigned int maximum[3])
{
    QMutexLocker lock(&optionsMutex);
    for (int axis = 0; axis < 3; ++axis) {
        minimum[axis] = visibleMin[axis];
        maximum[axis] = visibleMax[axis];
    }
}

void TotalVolumePainter::rebuildColorMap()
{
    colorTable.rebuild(*materialFactory);
}

// The request borrows everything it points to: the cells, which need the caller's CellLock to
// outlive the build, and this painter's colour table, which must have been rebuilt beforehand. The
// field pointer stays null unless the caller sets it.
SurfaceRequest TotalVolumePainter::makeRequest(const Voxel* cells) const
{
    SurfaceRequest request;
    request.cells = cells;
    request.sizeY = static_cast<unsigned>(rowStride);
    request.sizeZ = static_cast<unsigned>(columnStride);
    for (int axis = 0; axis < 3; ++axis) {
        request.visibleMin[axis] = visibleMin[axis];
        request.visibleMax[axis] = visibleMax[axis];
    }
    request.cellSize[0] = cellSizeX;
    request.cellSize[1] = cellSizeY;
    request.cellSize[2] = cellSizeZ;
    request.colors = &colorTable;
    request.threads = threadCount();
    request.sizeX = volume->getSizeX();
    return request;
}

// The builders are const and shared by all painters, each made once on the first call, so they
// can't carry anything from one build to the next. Modes other than 1, 2 and 3 get the direct
// faces.
const SurfaceBuilder& TotalVolumePainter::builderFor(int mode)
{
    static const DirectFacesBuilder directFaces;
    static const MarchingCubesBuilder marchingCubes;
    static const OctreeBuilder octree;
    static const FieldFacesBuilder fieldFaces;
    switch (mode) {
    case 1:
        return marchingCubes;
    case 2:
        return octree;
    case 3:
        return fieldFaces;
    default:
        return directFaces;
    }
}

void TotalVolumePainter::rebuildFaces()
{
    // Everything goes first, so that a rebuild that fails half-way leaves
    // nothing that refers to faces it did not finish.
    surface.clear();
    // Must come before the build, since the request hands the builder this table to colour the
    // faces with.
    rebuildColorMap();
    CellLock lock(volume);
    SurfaceRequest request = makeRequest(lock.get());
    if (renderMode == 3) {
        // The request gets the address of the painter's own field, so the counter pointers have to
        // be in place before build reads them.
        loadParticleFields();
        request.field = &field;
    }
    builderFor(renderMode).build(request, surface);
    // The range of values is known only once the build has gone through the field, so the scale is
    // set afterwards.
    if (renderMode == 3) {
        field.scale.setMax(surface.fieldMaximum);
        field.scale.setMin(surface.fieldMinimum);
    }
    // The triangles take their colours afresh at their next paint.
    triangleColorsOf.clear();
    // Freshly built faces carry the plain material colours, so a selected
    // volume is highlighted at its next paint, whenever it was selected.
    selectionSeen = false;
}

// The counters random-walk doping left in the volume, read afresh at every
// build of the field.
void TotalVolumePainter::loadParticleFields()
{
    // Yields null for a missing property and for a value that can't be turned into a pointer. The
    // address is borrowed: for fields made by getOrCreateParticleCountField the volume owns the
    // memory.
    auto pointerOf = [](const QVariant& value) -> const std::uint32_t* {
        if (!value.isValid())
            return nullptr;
        if (value.userType() == QMetaType::VoidStar)
            return static_cast<const std::uint32_t*>(value.value<void*>());
        // A copy, because QVariant::convert changes the variant it is called on.
        QVariant converted = value;
        if (!converted.convert(QMetaType::VoidStar))
            return nullptr;
        return static_cast<const std::uint32_t*>(converted.value<void*>());
    };
    nProperty = volume->getProperty(QStringLiteral("Random Walk Particle Count Type N"));
    pProperty = volume->getProperty(QStringLiteral("Random Walk Particle Count Type P"));
    // Presence and pointer are kept apart: a property that exists but holds no usable address
    // gives present as true with null counters, so one can't stand in for the other.
    field.nPresent = nProperty.isValid();
    field.pPresent = pProperty.isValid();
    field.nCounters = pointerOf(nProperty);
    field.pCounters = pointerOf(pProperty);
}

void TotalVolumePainter::rebuildEmptyCellFaces()
{
    // Swapping with a temporary releases the old memory before the new faces are built; clear
    // alone would keep the capacity.
    std::vector<QuadFace>().swap(emptyCellFaces);
    CellLock lock(volume);
    DirectFacesBuilder::buildEmptyCellFaces(makeRequest(lock.get()), emptyCellFaces);
}

// Changes colours only and leaves the geometry alone, so it needs neither the cells nor their
// mutex.
void TotalVolumePainter::recolor()
{
    // Marching cubes take their colours when they are drawn.
    if (renderMode == 1)
        return;
    if (renderMode == 3) {
        recolorField();
        return;
    }
    rebuildColorMap();
    const bool selected = volume->isSelected();
    // Highlighting starts from the colour the face holds now, whereas deselecting fetches the
    // plain colour from the table by material id. That is why the table is rebuilt first and why
    // no copy of the plain colour is needed here.
    auto apply = [this, selected](QuadFace& face) {
        if (selected) {
            Util::ColorPalette::highlightColor(face.getFillColor());
            Util::ColorPalette::highlightColor(face.getOutlineColor());
        } else {
            const float* color = colorTable.colorOf(std::uint32_t(face.getMaterialId()));
            face.setFillColor(color);
            face.setOutlineColor(color);
        }
    };
    for (QuadFace& face : surface.opaqueFaces)
        apply(face);
    for (QuadFace& face : surface.mergedOpaqueFaces)
        apply(face);
    for (QuadFace& face : surface.translucentFaces)
        apply(face);
    // The blended pass of mode 0 paints from the faces in the tree nodes, not from the list, so
    // these need the new colour too. The explicit stack keeps a deep, lopsided tree from
    // exhausting the call stack; the visiting order is irrelevant, as each face is coloured on its
    // own.
    if (surface.translucentTree) {
        std::vector<BSPTree*> pending{surface.translucentTree.get()};
        while (!pending.empty()) {
            BSPTree* node = pending.back();
            pending.pop_back();
            for (QuadFace& face : node->getFaces())
                apply(face);
            if (node->getFrontChild())
                pending.push_back(node->getFrontChild().get());
            if (node->getBackChild())
                pending.push_back(node->getBackChild().get());
        }
    }
    // Comes last, because the vertex arrays take their colours from the faces just changed.
    updateArrayColors();
}

// Field faces keep the colour they were built with as their outline colour.
void TotalVolumePainter::recolorField()
{
    const bool selected = volume->isSelected();
    for (std::vector<QuadFace>* list :
         {&surface.opaqueFaces, &surface.mergedOpaqueFaces, &surface.translucentFaces}) {
        for (QuadFace& face : *list) {
            // Only the fill is highlighted. The outline is the one remaining copy of the colour
            // derived from the field, which the material table can't supply, so highlighting it as
            // well would leave nothing to go back to.
            if (selected)
                Util::ColorPalette::highlightColor(face.getFillColor());
            else
                face.setFillColor(face.getOutlineColor());
        }
    }
    updateArrayColors();
}

void TotalVolumePainter::updateArrayColors()
{
    const auto update = [](std::vector<Geometry::FaceArrays>& arrays,
                           const std::vector<std::size_t>& starts,
                           const std::vector<QuadFace>& faces) {
        // Array i covers the faces from its start up to the next start, or to the end of the list
        // for the last one. With starts 0, 10, 14 and 20 faces the arrays cover 10, 4 and 6 faces.
        // The list must therefore keep the order in which joinParts recorded the starts. Builds
        // without merging leave no merged starts, and the loop does nothing.
        for (std::size_t i = 0; i < arrays.size() && i < starts.size(); ++i) {
            const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : faces.size();
            arrays[i].updateColors(faces.data() + starts[i], end - starts[i]);
        }
    };
    // Arrays still to be laid out will take the new colours from the faces.
    if (!surface.opaqueArraysPending)
        update(surface.opaqueArrays, surface.opaqueArrayStarts, surface.opaqueFaces);
    update(surface.mergedOpaqueArrays, surface.mergedArrayStarts, surface.mergedOpaqueFaces);
}

// ---------------------------------------------------------------------------
// Drawing

void TotalVolumePainter::paintVolume(bool renderObjects, bool renderEdges, Util::Vector3D eye)
{
    // Returning before the selection check leaves a change made while hidden pending, and the
    // first visible paint picks it up.
    if (hidden)
        return;
    const bool selected = volume->isSelected();
    // After a rebuild selectionSeen is false, so a selected volume is highlighted here, while an
    // unselected one already has its plain colours and skips the work.
    if (selected != selectionSeen) {
        selectionSeen = selected;
        recolor();
    }

    const Util::Vector3D position = volume->getPosition();
    glPushMatrix();
    glTranslated(position.x, position.y, position.z);
    if (!renderObjects) {
        // The matrix stack must be balanced on this way out as well.
        glPopMatrix();
        return;
    }

    // Opaque surfaces go first, with depth writes on, so that the blended pass below can be tested
    // against them.
    switch (renderMode) {
    case 0:
        latticePainter.draw();
        drawDirectFaces(renderEdges, renderEmptyVoxels);
        break;
    case 1:
        drawTriangles();
        break;
    case 2:
        drawOctreeFaces(renderEdges, true);
        break;
    default:
        drawFieldFaces(renderEdges, true);
        break;
    }

    glPushAttrib(0xFFFFF);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended faces must not write depth, or a near one drawn early would hide those behind it
    // that are drawn later.
    glDepthMask(GL_FALSE);
    latticePainter.drawCellBoxes();
    switch (renderMode) {
    case 0:
        // While GL_COLOR_MATERIAL is on, the tracked material follows glColor and the glMaterialfv
        // calls in drawTranslucentFaces would have no effect on it.
        glDisable(GL_COLOR_MATERIAL);
        drawTranslucentFaces(surface.translucentTree, eye);
        glEnable(GL_COLOR_MATERIAL);
        break;
    case 1:
        // The triangles were drawn whole in the first pass; only the cell boxes and masks are
        // blended in this mode.
        break;
    case 2:
        drawOctreeFaces(renderEdges, false);
        break;
    default:
        drawFieldFaces(renderEdges, false);
        break;
    }
    drawMasks();
    glPopAttrib();

    glPopMatrix();
}

void TotalVolumePainter::drawDirectFaces(bool renderEdges, bool withEmptyCells)
{
    // The fill pass draws the merged quads: the same surface in far fewer
    // vertices. The edge pass below still outlines every cell face.
    if (renderEdges || !mergedFacesDrawn)
        surface.layOutOpaqueArrays();
    // With edges off and merged quads in use, the cell-face arrays are not read, so their layout
    // stays postponed and costs nothing.
    for (const Geometry::FaceArrays& part :
         mergedFacesDrawn ? surface.mergedOpaqueArrays : surface.opaqueArrays)
        part.draw(false);
    if (!renderEdges)
        return;
    glPushAttrib(0xFFFFF);
    glDisable(GL_LIGHTING);
    // The offset has to be enabled for lines, since the quads are rasterised as outlines; the
    // negative values pull them towards the viewer so that they don't flicker against the filled
    // faces.
    glEnable(GL_POLYGON_OFFSET_LINE);
    glPolygonOffset(-1, -1);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth(1);
    for (const Geometry::FaceArrays& part : surface.opaqueArrays)
        part.draw(true);
    drawFaceBlock(surface.translucentFaces, true);
    // Empty cells appear as outlines only; no pass fills them.
    if (withEmptyCells)
        drawFaceBlock(emptyCellFaces, true);
    glPopAttrib();
}

namespace {

// The state of an edge pass: lines slightly in front of the faces, unlit.
void beginEdgePass()
{
    glPushAttrib(0xFFFFF);
    glDisable(GL_LIGHTING);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glPolygonOffset(-1, -1);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth(1);
}

} // namespace

// Called twice per paint, once for each value of opaque. The edges of translucent faces thus
// belong to the blended pass and are drawn over their own fills.
void TotalVolumePainter::drawOctreeFaces(bool renderEdges, bool opaque)
{
    glPushMatrix();
    if (opaque) {
        for (const Geometry::FaceArrays& part : surface.opaqueArrays)
            part.draw(false);
    } else {
        drawFaceBlock(surface.translucentFaces, false);
    }
    if (renderEdges) {
        beginEdgePass();
        if (opaque) {
            for (const Geometry::FaceArrays& part : surface.opaqueArrays)
                part.draw(true);
        } else {
            drawFaceBlock(surface.translucentFaces, true);
        }
        glPopAttrib();
    }
    glPopMatrix();
}

void TotalVolumePainter::drawFieldFaces(bool renderEdges, bool opaque)
{
    glPushMatrix();
    if (!opaque) {
        // Blended in list order, without edges.
        drawFaceBlock(surface.translucentFaces, false);
        glPopMatrix();
        return;
    }
    // Merged quads when the build made them (no field to colour the cells).
    const bool merged = mergedFacesDrawn && !surface.mergedOpaqueArrays.empty();
    if (renderEdges || !merged)
        surface.layOutOpaqueArrays();
    for (const Geometry::FaceArrays& part :
         merged ? surface.mergedOpaqueArrays : surface.opaqueArrays)
        part.draw(false);
    if (renderEdges) {
        // The field's edges take the fill colours.
        beginEdgePass();
        for (const Geometry::FaceArrays& part : surface.opaqueArrays)
            part.draw(false);
        // Edges of translucent faces are drawn here, in the opaque pass, because the blended call
        // returns before reaching any edges; their fills are blended later.
        drawFaceBlock(surface.translucentFaces, false);
        glPopAttrib();
    }
    glPopMatrix();
}

// The triangles' colours come from the catalogue at every paint, so a
// changed material colour or selection shows without a rebuild; the colour
// arrays are refilled only when they changed. Each slab's mesh is drawn with
// every vertex once.
void TotalVolumePainter::drawTriangles()
{
    // Decides for both ways of drawing, indexed or in list order, and guards the access to the
    // first triangle further down.
    if (surface.triangles.empty())
        return;
    rebuildColorMap();
    const bool selected = volume->isSelected();
    const std::map<int, std::array<float, 4>>& colors = colorTable.getColorMap();
    // The cache is keyed on the plain catalogue colours plus the selection state. rebuildFaces
    // empties the key, so new geometry gets new arrays even when no colour has changed.
    if (triangleColorsOf.empty() || selected != triangleColorsSelected ||
        colors != triangleColorsOf) {
        // Highlighting works on a copy, so that the plain colours can be stored as the key below
        // and compared with the catalogue at the next paint.
        std::map<int, std::array<float, 4>> shown = colors;
        if (selected) {
            for (auto& entry : shown)
                Util::ColorPalette::highlightColor(entry.second.data());
        }
        const std::vector<MarchingCubesSlab>& slabs = surface.marchingCubesSlabs;
        triangleColors.resize(slabs.size());
        trianglesIndexed = true;
        for (std::size_t i = 0; i < slabs.size() && trianglesIndexed; ++i) {
            const std::vector<std::uint32_t>& materials = slabs[i].mesh.materials;
            std::vector<float>& out = triangleColors[i];
            out.resize(3 * materials.size());
            // Runs of one material look their colour up once.
            std::uint32_t last = 0;
            // Null until the first lookup. Comparing with last alone would not do, since 0 may be
            // the id of the very first vertex.
            const float* color = nullptr;
            for (std::size_t v = 0; v < materials.size(); ++v) {
                if (!color || materials[v] != last) {
                    const auto found = shown.find(int(materials[v]));
                    if (found == shown.end()) {
                        // Such a vertex keeps the colour of the vertex drawn
                        // before it, which only drawing the list in order
                        // gives.
                        trianglesIndexed = false;
                        break;
                    }
                    last = materials[v];
                    color = found->second.data();
                }
                // Three of the four components are copied, without alpha: vertex v fills the
                // floats 3v to 3v + 2, matching the tightly packed colour pointer below.
                std::copy(color, color + 3, out.data() + 3 * v);
            }
        }
        if (!trianglesIndexed) {
            // Drops the half-filled slab arrays and keeps a single one for the whole list, with
            // nine floats per triangle: 2 triangles take 18.
            triangleColors.assign(1, std::vector<float>());
            std::vector<float>& out = triangleColors[0];
            out.reserve(surface.triangles.size() * 9);
            // Carried across triangle borders. If only material 3 is known, vertices of materials
            // 7, 3, 9 get the unknown colour, the colour of 3, and the colour of 3 again.
            const float* previous = unknownMaterialColor;
            for (const Triangle& triangle : surface.triangles) {
                for (const TriangleVertex& vertex : triangle.vertices) {
                    const auto found = shown.find(int(vertex.materialId));
                    if (found != shown.end())
                        previous = found->second.data();
                    out.insert(out.end(), previous, previous + 3);
                }
            }
        }
        // Recorded once the arrays are complete, so that a refill cut short by an exception isn't
        // taken for a finished one.
        triangleColorsOf = colors;
        triangleColorsSelected = selected;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    if (trianglesIndexed) {
        const std::vector<MarchingCubesSlab>& slabs = surface.marchingCubesSlabs;
        for (std::size_t i = 0; i < slabs.size(); ++i) {
            const TriangleMesh& mesh = slabs[i].mesh;
            if (mesh.indices.empty())
                continue;
            glVertexPointer(3, GL_FLOAT, 0, mesh.positions.data());
            glNormalPointer(GL_FLOAT, 0, mesh.normals.data());
            // Colour array i belongs to slab i, and the mesh's indices address its positions,
            // normals and colours alike, so the three must stay equally long.
            glColorPointer(3, GL_FLOAT, 0, triangleColors[i].data());
            glDrawElements(GL_TRIANGLES, GLsizei(mesh.indices.size()), GL_UNSIGNED_INT,
                           mesh.indices.data());
        }
    } else {
        const Triangle* triangles = surface.triangles.data();
        // Positions and normals are interleaved in the vertices, hence the stride, while colours
        // are packed, hence 0. Stepping by one vertex across the whole list requires a Triangle to
        // consist of exactly its three vertices.
        const GLsizei stride = GLsizei(sizeof(TriangleVertex));
        glVertexPointer(3, GL_FLOAT, stride, triangles->vertices[0].position);
        glNormalPointer(GL_FLOAT, stride, triangles->vertices[0].normal);
        glColorPointer(3, GL_FLOAT, 0, triangleColors[0].data());
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(surface.triangles.size() * 3));
    }
    // Switched off again so that later array draws don't read through pointers left over from this
    // surface.
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// The outline flag picks the colour only; whether quads appear filled or as lines depends on the
// polygon mode the caller has set. Alpha is passed along, so blending works if the caller enabled
// it.
void TotalVolumePainter::drawFaceBlock(const std::vector<QuadFace>& faces, bool outline) const
{
    if (faces.empty())
        return;
    glBegin(GL_QUADS);
    for (const QuadFace& face : faces) {
        glNormal3fv(face.getNormal());
        glColor4fv(outline ? face.getOutlineColor() : face.getFillColor());
        for (int k = 0; k < 4; ++k)
            glVertex3fv(face.getVertex(k));
    }
    glEnd();
}

void TotalVolumePainter::drawTranslucentFaces(const boost::shared_ptr<BSPTree>& tree,
                                              const Util::Vector3D& eye)
{
    static const float specular[4] = {1, 1, 1, 1};
    // Blending depends on the order and depth writes are off, so the nodes have to arrive farthest
    // first as seen from the eye.
    BSPTree::walkBackToFront(tree, eye, [](const std::vector<QuadFace>& faces) {
        glBegin(GL_QUADS);
        for (const QuadFace& face : faces) {
            glNormal3fv(face.getNormal());
            // Set per face inside the glBegin block, which OpenGL permits for materials. Under
            // lighting the alpha comes from the diffuse material, so the fill colour also carries
            // the transparency.
            glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, face.getFillColor());
            glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
            for (int k = 0; k < 4; ++k)
                glVertex3fv(face.getVertex(k));
        }
        glEnd();
    });
}

void TotalVolumePainter::drawMasks()
{
    int width = 0;
    int height = 0;
    volume->getBottomMaskSize(width, height);
    // The masks float five cell heights outside the volume, below its bottom and above its top,
    // clear of the surface itself.
    drawMaskQuads(volume->getBottomMask(), width, height, -5.0f);
    volume->getTopMaskSize(width, height);
    drawMaskQuads(volume->getTopMask(), width, height, float(volume->getSizeZ()) + 5.0f);
}

void TotalVolumePainter::drawMaskQuads(const std::vector<bool>& mask, int width, int height,
                                       float level)
{
    if (mask.empty())
        return;
    const float z = level * cellSizeZ;
    // A mask larger than the volume is cut to the volume's columns and rows; a smaller one covers
    // only its own part.
    const unsigned columns = std::min(unsigned(width), volume->getSizeX());
    const unsigned rows = std::min(unsigned(height), volume->getSizeY());
    // Masks are single sheets and have to be visible from above and below.
    glDisable(GL_CULL_FACE);
    glColor4f(0.2f, 0.8f, 0.2f, 0.3f);
    glBegin(GL_QUADS);
    for (unsigned x = 0; x < columns; ++x) {
        for (unsigned y = 0; y < rows; ++y) {
            // Bits are stored column by column, with the mask's own height as the stride even when
            // the rows are clipped: at height 4, the bit for x 2, y 1 is number 9.
            if (!mask[std::size_t(x) * unsigned(height) + y])
                continue;
            glVertex3f(float(x) * cellSizeX, float(y) * cellSizeY, z);
            glVertex3f(float(x + 1) * cellSizeX, float(y) * cellSizeY, z);
            glVertex3f(float(x + 1) * cellSizeX, float(y + 1) * cellSizeY, z);
            glVertex3f(float(x) * cellSizeX, float(y + 1) * cellSizeY, z);
        }
    }
    glEnd();
    glEnable(GL_CULL_FACE);
}

// Draws the bounding box of the whole volume, whatever the cut planes, with a different colour for
// each of its six sides: red for y = 0, yellow for the largest y, magenta and green for x, cyan
// and blue for z. The corners run counter-clockwise seen from outside, which keeps the sides
// facing the viewer when back faces are culled.
void TotalVolumePainter::drawForPicking()
{
    const Util::Vector3D position = volume->getPosition();
    const float x1 = float(volume->getSizeX()) * cellSizeX;
    const float y1 = float(volume->getSizeY()) * cellSizeY;
    const float z1 = float(volume->getSizeZ()) * cellSizeZ;
    glPushMatrix();
    glTranslated(position.x, position.y, position.z);
    glBegin(GL_QUADS);
    glColor3f(1, 0, 0);
    glVertex3f(0, 0, 0);
    glVertex3f(x1, 0, 0);
    glVertex3f(x1, 0, z1);
    glVertex3f(0, 0, z1);
    glColor3f(1, 1, 0);
    glVertex3f(0, y1, 0);
    glVertex3f(0, y1, z1);
    glVertex3f(x1, y1, z1);
    glVertex3f(x1, y1, 0);
    glColor3f(1, 0, 1);
    glVertex3f(0, 0, 0);
    glVertex3f(0, 0, z1);
    glVertex3f(0, y1, z1);
    glVertex3f(0, y1, 0);
    glColor3f(0, 1, 0);
    glVertex3f(x1, 0, 0);
    glVertex3f(x1, y1, 0);
    glVertex3f(x1, y1, z1);
    glVertex3f(x1, 0, z1);
    glColor3f(0, 1, 1);
    glVertex3f(0, 0, 0);
    glVertex3f(0, y1, 0);
    glVertex3f(x1, y1, 0);
    glVertex3f(x1, 0, 0);
    glColor3f(0, 0, 1);
    glVertex3f(0, 0, z1);
    glVertex3f(x1, 0, z1);
    glVertex3f(x1, y1, z1);
    glVertex3f(0, y1, z1);
    glEnd();
    glPopMatrix();
}

} // namespace Automaton
} // namespace Model
