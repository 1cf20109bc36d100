#include "Model/Automaton/totalvolumepainter.h"

#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/voxel.h"
#include "Model/Materials/materialfactory.h"
#include "Util/colorpalette.h"
#include "Util/slabpassrunner.h"

#include <QMutexLocker>
#include <QThreadPool>

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

namespace Model {
namespace Automaton {

using Geometry::BSPTree;
using Geometry::QuadFace;

namespace {

// Runs work(i) for every slab i on the global thread pool and returns when
// all of them are done.
template <typename Slabs, typename Work> void runSlabs(const Slabs& slabs, const Work& work)
{
    std::vector<Util::SlabPassRunner::SlabBounds> bounds;
    bounds.reserve(slabs.size());
    for (const auto& slab : slabs)
        bounds.emplace_back(slab.begin, slab.end);
    Util::SlabPassRunner runner(static_cast<unsigned>(bounds.size()));
    runner.run(bounds, [&](unsigned, unsigned, unsigned slab) { work(slab); });
}

// Ids up to this bound are looked up in flat tables during slab passes;
// larger ids (possible only for hand-edited catalogues) go through the map.
const std::size_t denseIdLimit = 65536;

const float emptyCellColor[4] = {0.8f, 0.8f, 0.8f, 1.0f};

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

// Appends the parts to the end of the list in order, releasing each part.
void appendParts(std::vector<QuadFace>& list, std::vector<std::vector<QuadFace>>& parts)
{
    // A lone part is taken over as it is, unless it holds much unused room.
    if (list.empty() && parts.size() == 1 &&
        parts[0].capacity() - parts[0].size() <= parts[0].size() / 4) {
        list.swap(parts[0]);
        return;
    }
    std::size_t total = list.size();
    for (const std::vector<QuadFace>& part : parts)
        total += part.size();
    list.reserve(total);
    for (std::vector<QuadFace>& part : parts) {
        list.insert(list.end(), part.begin(), part.end());
        std::vector<QuadFace>().swap(part);
    }
}

} // namespace

const float TotalVolumePainter::unknownMaterialColor[4] = {0.5f, 0.5f, 0.5f, 1.0f};

TotalVolumePainter::TotalVolumePainter(TotalVolume* volume)
    : materialFactory(Materials::MaterialFactory::getInstance()), volume(volume),
      renderEmptyVoxels(false), hidden(false), selectionSeen(!volume->isSelected()), renderMode(3),
      cellSizeX(volume->getCellSizeX()), cellSizeY(volume->getCellSizeY()),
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
    std::vector<Slab> slabs;
    if (threads == 0 || end <= begin)
        return slabs;
    const unsigned width = (end - begin) / threads;
    if (width == 0)
        return slabs;
    slabs.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) {
        const unsigned first = begin + i * width;
        slabs.push_back(Slab{first, i + 1 == threads ? end : first + width});
    }
    return slabs;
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
    colorMap.clear();
    const std::vector<Materials::Material> materials = materialFactory->getMaterials();
    for (const Materials::Material& material : materials) {
        const float* rgba = material.getColor();
        colorMap[material.getId()] = {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    colorMap[0] = {0.0f, 0.0f, 0.0f, 0.0f};

    // The flat tables cover the ids of the catalogue up to denseIdLimit; ids
    // without an entry take the colour of unknown materials.
    std::size_t size = 1;
    for (const auto& entry : colorMap) {
        if (entry.first >= 0 && std::size_t(entry.first) < denseIdLimit)
            size = std::max(size, std::size_t(entry.first) + 1);
    }
    const std::array<float, 4> unknown = {unknownMaterialColor[0], unknownMaterialColor[1],
                                          unknownMaterialColor[2], unknownMaterialColor[3]};
    colorLookup.kinds.assign(size, Opaque);
    colorLookup.colors.assign(size, unknown);
    for (const auto& entry : colorMap) {
        if (entry.first < 0 || std::size_t(entry.first) >= size)
            continue;
        const float alpha = entry.second[3];
        colorLookup.kinds[entry.first] =
            alpha > opaqueAlpha ? Opaque : (alpha >= translucentAlpha ? Translucent : Invisible);
        colorLookup.colors[entry.first] = entry.second;
    }
}

const float* TotalVolumePainter::colorOf(std::uint32_t materialId) const
{
    if (materialId < colorLookup.colors.size())
        return colorLookup.colors[materialId].data();
    if (materialId <= std::uint32_t(std::numeric_limits<int>::max())) {
        const auto found = colorMap.find(int(materialId));
        if (found != colorMap.end())
            return found->second.data();
    }
    return unknownMaterialColor;
}

TotalVolumePainter::CellKind TotalVolumePainter::kindOfRareId(std::uint32_t materialId) const
{
    const float alpha = colorOf(materialId)[3];
    return alpha > opaqueAlpha ? Opaque : (alpha >= translucentAlpha ? Translucent : Invisible);
}

void TotalVolumePainter::rebuildFaces()
{
    // Everything goes first, so that a rebuild that fails half-way leaves
    // nothing that refers to faces it did not finish.
    std::vector<QuadFace>().swap(opaqueFaces);
    std::vector<QuadFace>().swap(translucentFaces);
    std::vector<Geometry::FaceArrays>().swap(opaqueArrays);
    opaqueArrayStarts.clear();
    translucentTree.reset();
    rebuildColorMap();
    CellLock lock(volume);
    const Voxel* cells = lock.get();
    const std::vector<Slab> slabs = splitIntoSlabs(visibleMin[0], visibleMax[0], threadCount());
    if (slabs.empty()) {
        buildFaces(visibleMin[0], visibleMax[0], opaqueFaces, translucentFaces, cells);
        opaqueArrays.resize(1);
        opaqueArrays[0].assign(opaqueFaces);
        opaqueArrayStarts.assign(1, 0);
    } else {
        std::vector<std::vector<QuadFace>> opaqueParts(slabs.size());
        std::vector<std::vector<QuadFace>> translucentParts(slabs.size());
        std::vector<Geometry::FaceArrays> arrays(slabs.size());
        runSlabs(slabs, [&](std::size_t i) {
            buildFaces(slabs[i].begin, slabs[i].end, opaqueParts[i], translucentParts[i], cells);
            arrays[i].assign(opaqueParts[i]);
        });
        opaqueArrayStarts.assign(slabs.size(), 0);
        for (std::size_t i = 1; i < slabs.size(); ++i)
            opaqueArrayStarts[i] = opaqueArrayStarts[i - 1] + opaqueParts[i - 1].size();
        opaqueArrays.swap(arrays);
        appendParts(opaqueFaces, opaqueParts);
        appendParts(translucentFaces, translucentParts);
    }
    translucentTree = BSPTree::buildBSPTree(translucentFaces);
    // Freshly built faces carry the plain material colours, so a selected
    // volume is highlighted at its next paint, whenever it was selected.
    selectionSeen = false;
}

void TotalVolumePainter::rebuildEmptyCellFaces()
{
    std::vector<QuadFace>().swap(emptyCellFaces);
    CellLock lock(volume);
    const Voxel* cells = lock.get();
    std::vector<Slab> slabs = splitIntoSlabs(visibleMin[0], visibleMax[0], threadCount());
    if (slabs.empty() && visibleMin[0] < visibleMax[0])
        slabs.push_back(Slab{visibleMin[0], visibleMax[0]});
    std::vector<std::vector<QuadFace>> parts(slabs.size());
    runSlabs(slabs, [&](std::size_t i) {
        buildEmptyCellFaces(slabs[i].begin, slabs[i].end, parts[i], cells);
    });
    appendParts(emptyCellFaces, parts);
}

void TotalVolumePainter::addFace(std::vector<QuadFace>& faces, unsigned x, unsigned y, unsigned z,
                                 int faceIndex, const float* color, int materialId) const
{
    float vertices[4][3];
    for (int k = 0; k < 4; ++k) {
        const float* corner = QuadFace::corners[faceIndex][k];
        vertices[k][0] = (float(x) + corner[0]) * cellSizeX;
        vertices[k][1] = (float(y) + corner[1]) * cellSizeY;
        vertices[k][2] = (float(z) + corner[2]) * cellSizeZ;
    }
    faces.emplace_back(vertices[0], vertices[1], vertices[2], vertices[3], faceIndex, color, color,
                       materialId);
}

inline bool TotalVolumePainter::invisibleRun(const PlaneWindow& window, std::size_t at)
{
    std::uint64_t codes;
    std::memcpy(&codes, window.currentCodes + at, sizeof(codes));
    return codes == 0;
}

inline bool TotalVolumePainter::solidRun(const PlaneWindow& window, std::size_t at)
{
    const std::uint64_t solid = 0x0101010101010101ull * Opaque;
    auto word = [](const std::uint8_t* p) {
        std::uint64_t value;
        std::memcpy(&value, p, sizeof(value));
        return value;
    };
    const std::uint8_t* current = window.currentCodes + at;
    return word(current) == solid && word(current - 1) == solid && word(current + 1) == solid &&
           word(current - window.rowLength) == solid && word(current + window.rowLength) == solid &&
           word(window.previousCodes + at) == solid && word(window.nextCodes + at) == solid;
}

void TotalVolumePainter::fillPlane(unsigned x, std::uint8_t* codes, std::uint32_t* ids,
                                   const Voxel* cells) const
{
    const std::size_t sizeY = std::size_t(rowStride);
    const std::size_t sizeZ = std::size_t(columnStride);
    for (unsigned y = visibleMin[1]; y < visibleMax[1]; ++y) {
        const Voxel* column = cells + (x * sizeY + y) * sizeZ;
        for (unsigned z = visibleMin[2]; z < visibleMax[2]; ++z) {
            const Voxel& cell = column[z];
            const std::uint32_t id = cell.getMaterialId();
            // Empty cells are Invisible through the colour of id 0.
            *codes++ = cell.isCut() ? std::uint8_t(Invisible) : std::uint8_t(kindOf(id));
            *ids++ = id;
        }
    }
}

inline bool TotalVolumePainter::findVisibleFacesOfOpaqueCell(const PlaneWindow& window, unsigned y,
                                                             unsigned z, std::size_t at,
                                                             bool visible[6]) const
{
    const std::uint8_t* current = window.currentCodes;
    // A neighbour outside the visible range never hides a face.
    visible[0] = z == visibleMin[2] || current[at - 1] != Opaque;
    visible[1] = z >= visibleMax[2] - 1 || current[at + 1] != Opaque;
    visible[2] = y == visibleMin[1] || current[at - window.rowLength] != Opaque;
    visible[3] = y >= visibleMax[1] - 1 || current[at + window.rowLength] != Opaque;
    visible[4] = !window.previousCodes || window.previousCodes[at] != Opaque;
    visible[5] = !window.nextCodes || window.nextCodes[at] != Opaque;
    return visible[0] || visible[1] || visible[2] || visible[3] || visible[4] || visible[5];
}

inline bool TotalVolumePainter::findVisibleFacesOfTranslucentCell(const PlaneWindow& window,
                                                                  unsigned y, unsigned z,
                                                                  std::size_t at,
                                                                  bool visible[6]) const
{
    const std::uint32_t own = window.currentIds[at];
    // Besides uncut opaque neighbours, cells of the same material, cut or
    // not, hide the faces between them.
    auto hides = [own](const std::uint8_t* codes, const std::uint32_t* ids, std::size_t i) {
        return codes[i] == Opaque || ids[i] == own;
    };
    const std::uint8_t* codes = window.currentCodes;
    const std::uint32_t* ids = window.currentIds;
    const std::size_t row = window.rowLength;
    visible[0] = z == visibleMin[2] || !hides(codes, ids, at - 1);
    visible[1] = z >= visibleMax[2] - 1 || !hides(codes, ids, at + 1);
    visible[2] = y == visibleMin[1] || !hides(codes, ids, at - row);
    visible[3] = y >= visibleMax[1] - 1 || !hides(codes, ids, at + row);
    visible[4] = !window.previousCodes || !hides(window.previousCodes, window.previousIds, at);
    visible[5] = !window.nextCodes || !hides(window.nextCodes, window.nextIds, at);
    return visible[0] || visible[1] || visible[2] || visible[3] || visible[4] || visible[5];
}

void TotalVolumePainter::buildFaces(unsigned xBegin, unsigned xEnd, std::vector<QuadFace>& opaque,
                                    std::vector<QuadFace>& translucent, const Voxel* cells) const
{
    if (xBegin >= xEnd || visibleMin[1] >= visibleMax[1] || visibleMin[2] >= visibleMax[2])
        return;
    const std::size_t rowLength = visibleMax[2] - visibleMin[2];
    const std::size_t planeSize = std::size_t(visibleMax[1] - visibleMin[1]) * rowLength;
    std::vector<std::uint8_t> codeStorage(3 * planeSize);
    std::vector<std::uint32_t> idStorage(3 * planeSize);
    std::uint8_t* codes[3];
    std::uint32_t* ids[3];
    for (int i = 0; i < 3; ++i) {
        codes[i] = codeStorage.data() + i * planeSize;
        ids[i] = idStorage.data() + i * planeSize;
    }
    bool havePrevious = xBegin > visibleMin[0];
    if (havePrevious)
        fillPlane(xBegin - 1, codes[0], ids[0], cells);
    fillPlane(xBegin, codes[1], ids[1], cells);

    for (unsigned x = xBegin; x < xEnd; ++x) {
        const bool haveNext = x + 1 < visibleMax[0];
        if (haveNext)
            fillPlane(x + 1, codes[2], ids[2], cells);
        const PlaneWindow window = {havePrevious ? codes[0] : nullptr,
                                    codes[1],
                                    haveNext ? codes[2] : nullptr,
                                    havePrevious ? ids[0] : nullptr,
                                    ids[1],
                                    haveNext ? ids[2] : nullptr,
                                    rowLength};
        std::size_t at = 0;
        for (unsigned y = visibleMin[1]; y < visibleMax[1]; ++y) {
            const bool innerRow =
                havePrevious && haveNext && y > visibleMin[1] && y + 1 < visibleMax[1];
            for (unsigned z = visibleMin[2]; z < visibleMax[2]; ++z, ++at) {
                // Runs of cells that are not drawn, or lie inside a solid
                // body, have no faces: skip such runs eight cells at a time.
                if (z + 8 < visibleMax[2] &&
                    (invisibleRun(window, at) ||
                     (innerRow && z > visibleMin[2] && solidRun(window, at)))) {
                    z += 7;
                    at += 7;
                    continue;
                }
                const std::uint8_t code = window.currentCodes[at];
                if (code == Invisible)
                    continue;
                bool visible[6];
                std::vector<QuadFace>* target;
                if (code == Opaque) {
                    if (!findVisibleFacesOfOpaqueCell(window, y, z, at, visible))
                        continue;
                    target = &opaque;
                } else {
                    if (!findVisibleFacesOfTranslucentCell(window, y, z, at, visible))
                        continue;
                    target = &translucent;
                }
                const std::uint32_t id = window.currentIds[at];
                const float* color = colorOf(id);
                for (int face = 0; face < 6; ++face) {
                    if (visible[face])
                        addFace(*target, x, y, z, face, color, int(id));
                }
            }
        }
        std::uint8_t* oldestCodes = codes[0];
        codes[0] = codes[1];
        codes[1] = codes[2];
        codes[2] = oldestCodes;
        std::uint32_t* oldestIds = ids[0];
        ids[0] = ids[1];
        ids[1] = ids[2];
        ids[2] = oldestIds;
        havePrevious = true;
    }
}

void TotalVolumePainter::buildEmptyCellFaces(unsigned xBegin, unsigned xEnd,
                                             std::vector<QuadFace>& faces, const Voxel* cells) const
{
    const std::size_t sizeY = std::size_t(rowStride);
    const std::size_t sizeZ = std::size_t(columnStride);
    for (unsigned x = xBegin; x < xEnd; ++x) {
        for (unsigned y = visibleMin[1]; y < visibleMax[1]; ++y) {
            const std::size_t column = (x * sizeY + y) * sizeZ;
            for (unsigned z = visibleMin[2]; z < visibleMax[2]; ++z) {
                if (cells[column + z].getMaterialId() != 0)
                    continue;
                for (int face = 0; face < 6; ++face)
                    addFace(faces, x, y, z, face, emptyCellColor, 0);
            }
        }
    }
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
            const float* color = colorOf(std::uint32_t(face.getMaterialId()));
            face.setFillColor(color);
            face.setOutlineColor(color);
        }
    };
    for (QuadFace& face : opaqueFaces)
        apply(face);
    for (QuadFace& face : translucentFaces)
        apply(face);
    if (translucentTree) {
        std::vector<BSPTree*> pending{translucentTree.get()};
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
    for (std::size_t i = 0; i < opaqueArrays.size(); ++i) {
        const std::size_t end =
            i + 1 < opaqueArrays.size() ? opaqueArrayStarts[i + 1] : opaqueFaces.size();
        opaqueArrays[i].updateColors(opaqueFaces.data() + opaqueArrayStarts[i],
                                     end - opaqueArrayStarts[i]);
    }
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
    drawTranslucentFaces(translucentTree, eye);
    glEnable(GL_COLOR_MATERIAL);
    drawMasks();
    glPopAttrib();

    glPopMatrix();
}

void TotalVolumePainter::drawDirectFaces(bool renderEdges, bool withEmptyCells)
{
    for (const Geometry::FaceArrays& part : opaqueArrays)
        part.draw(false);
    if (!renderEdges)
        return;
    glPushAttrib(0xFFFFF);
    glDisable(GL_LIGHTING);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glPolygonOffset(-1, -1);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth(1);
    for (const Geometry::FaceArrays& part : opaqueArrays)
        part.draw(true);
    drawFaceBlock(translucentFaces, true);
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
