#include "Model/Automaton/totalvolumepainter.h"

#include "Model/Automaton/directfacesbuilder.h"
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
    explicit CellLock(TotalVolume* volume) : volume(volume), cells(volume->lockVoxels()) {}
    ~CellLock() { volume->unlockVoxels(); }
    CellLock(const CellLock&) = delete;
    CellLock& operator=(const CellLock&) = delete;
    const Voxel* get() const { return cells; }

private:
    TotalVolume* volume;
    const Voxel* cells;
};

} // namespace

const float* const TotalVolumePainter::unknownMaterialColor =
    MaterialColorTable::unknownMaterialColor;

TotalVolumePainter::TotalVolumePainter(TotalVolume* volume)
    : materialFactory(Materials::MaterialFactory::getInstance()), volume(volume),
      renderEmptyVoxels(false), hidden(false), selectionSeen(!volume->isSelected()),
      mergedFacesDrawn(true), renderMode(3), cellSizeX(volume->getCellSizeX()),
      cellSizeY(volume->getCellSizeY()),
      cellSizeZ(volume->getCellSizeZ()), visibleMin{0, 0, 0}, visibleMax{volume->getSizeX(),
                                                                         volume->getSizeY(),
                                                                         volume->getSizeZ()},
      rowStride(static_cast<int>(volume->getSizeY())),
      columnStride(static_cast<int>(volume->getSizeZ()))
{
}

TotalVolumePainter::~TotalVolumePainter() = default;

// ---------------------------------------------------------------------------
// Building

std::vector<TotalVolumePainter::Slab>
TotalVolumePainter::splitIntoSlabs(unsigned begin, unsigned end, unsigned threads)
{
    return SurfaceBuilder::splitIntoSlabs(begin, end, threads);
}

// The slab tasks run on the global pool, so its thread count (the number of
// logical processors unless configured otherwise) sets the number of slabs.
unsigned TotalVolumePainter::threadCount() const
{
    return static_cast<unsigned>(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
}

void TotalVolumePainter::update()
{
    rebuildFaces();
    if (renderEmptyVoxels)
        rebuildEmptyCellFaces();
}

void TotalVolumePainter::setRenderMode(int mode)
{
    if (mode == renderMode)
        return;
    renderMode = mode;
    rebuildFaces();
}

void TotalVolumePainter::setCutPlanes(const unsigned int minimum[3], const unsigned int maximum[3])
{
    QMutexLocker lock(&optionsMutex);
    for (int axis = 0; axis < 3; ++axis) {
        visibleMin[axis] = minimum[axis];
        visibleMax[axis] = maximum[axis];
    }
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
    return request;
}

const SurfaceBuilder& TotalVolumePainter::builderFor(int mode)
{
    // Marching cubes (1), octree (2) and the particle-count field (3) draw
    // the direct faces until their builders exist.
    static const DirectFacesBuilder directFaces;
    switch (mode) {
    default:
        return directFaces;
    }
}

void TotalVolumePainter::rebuildFaces()
{
    // Everything goes first, so that a rebuild that fails half-way leaves
    // nothing that refers to faces it did not finish.
    surface.clear();
    rebuildColorMap();
    CellLock lock(volume);
    builderFor(renderMode).build(makeRequest(lock.get()), surface);
    // Freshly built faces carry the plain material colours, so a selected
    // volume is highlighted at its next paint, whenever it was selected.
    selectionSeen = false;
}

void TotalVolumePainter::rebuildEmptyCellFaces()
{
    std::vector<QuadFace>().swap(emptyCellFaces);
    CellLock lock(volume);
    DirectFacesBuilder::buildEmptyCellFaces(makeRequest(lock.get()), emptyCellFaces);
}

void TotalVolumePainter::recolor()
{
    rebuildColorMap();
    const bool selected = volume->isSelected();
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
    const auto updateArrays = [](std::vector<Geometry::FaceArrays>& arrays,
                                 const std::vector<std::size_t>& starts,
                                 const std::vector<QuadFace>& faces) {
        for (std::size_t i = 0; i < arrays.size() && i < starts.size(); ++i) {
            const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : faces.size();
            arrays[i].updateColors(faces.data() + starts[i], end - starts[i]);
        }
    };
    updateArrays(surface.opaqueArrays, surface.opaqueArrayStarts, surface.opaqueFaces);
    updateArrays(surface.mergedOpaqueArrays, surface.mergedArrayStarts, surface.mergedOpaqueFaces);
}

// ---------------------------------------------------------------------------
// Drawing

void TotalVolumePainter::paintVolume(bool renderObjects, bool renderEdges, Util::Vector3D eye)
{
    if (hidden)
        return;
    const bool selected = volume->isSelected();
    if (selected != selectionSeen) {
        selectionSeen = selected;
        recolor();
    }

    const Util::Vector3D position = volume->getPosition();
    glPushMatrix();
    glTranslated(position.x, position.y, position.z);
    if (!renderObjects) {
        glPopMatrix();
        return;
    }

    // Every mode draws the direct faces for now: they are rebuilt in every
    // mode, and a volume that was never doped looks the same in mode 3.
    drawDirectFaces(renderEdges, renderMode == 0 && renderEmptyVoxels);

    glPushAttrib(0xFFFFF);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_COLOR_MATERIAL);
    drawTranslucentFaces(surface.translucentTree, eye);
    glEnable(GL_COLOR_MATERIAL);
    drawMasks();
    glPopAttrib();

    glPopMatrix();
}

void TotalVolumePainter::drawDirectFaces(bool renderEdges, bool withEmptyCells)
{
    // The fill pass draws the merged quads: the same surface in far fewer
    // vertices. The edge pass below still outlines every cell face.
    for (const Geometry::FaceArrays& part :
         mergedFacesDrawn ? surface.mergedOpaqueArrays : surface.opaqueArrays)
        part.draw(false);
    if (!renderEdges)
        return;
    glPushAttrib(0xFFFFF);
    glDisable(GL_LIGHTING);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glPolygonOffset(-1, -1);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth(1);
    for (const Geometry::FaceArrays& part : surface.opaqueArrays)
        part.draw(true);
    drawFaceBlock(surface.translucentFaces, true);
    if (withEmptyCells)
        drawFaceBlock(emptyCellFaces, true);
    glPopAttrib();
}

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
    BSPTree::walkBackToFront(tree, eye, [](const std::vector<QuadFace>& faces) {
        glBegin(GL_QUADS);
        for (const QuadFace& face : faces) {
            glNormal3fv(face.getNormal());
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
    const unsigned columns = std::min(unsigned(width), volume->getSizeX());
    const unsigned rows = std::min(unsigned(height), volume->getSizeY());
    glDisable(GL_CULL_FACE);
    glColor4f(0.2f, 0.8f, 0.2f, 0.3f);
    glBegin(GL_QUADS);
    for (unsigned x = 0; x < columns; ++x) {
        for (unsigned y = 0; y < rows; ++y) {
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
