#include "Model/Automaton/directfacesbuilder.h"

#include "Model/Automaton/voxel.h"

#include <cstring>

namespace Model {
namespace Automaton {

using Geometry::BSPTree;
using Geometry::QuadFace;

namespace {

const float emptyCellColor[4] = {0.8f, 0.8f, 0.8f, 1.0f};

} // namespace

// One build over the request's cells: the request's values as plain members,
// which the slab tasks only read.
class DirectFacesBuilder::Pass
{
public:
    using CellKind = MaterialColorTable::CellKind;

    explicit Pass(const SurfaceRequest& request)
        : colors(*request.colors), cellSizeX(request.cellSize[0]), cellSizeY(request.cellSize[1]),
          cellSizeZ(request.cellSize[2]), visibleMin{request.visibleMin[0], request.visibleMin[1],
                                                     request.visibleMin[2]},
          visibleMax{request.visibleMax[0], request.visibleMax[1], request.visibleMax[2]},
          rowStride(static_cast<int>(request.sizeY)), columnStride(static_cast<int>(request.sizeZ))
    {
    }

    // Also writes every opaque face into the arrays and hands it to the
    // merger, both of which the caller has emptied for the slab.
    void buildFaces(unsigned xBegin, unsigned xEnd, std::vector<QuadFace>& opaque,
                    std::vector<QuadFace>& translucent, const Voxel* cells,
                    Geometry::FaceArrays& opaqueArrays, CoplanarFaceMerger& merger) const;
    void buildEmptyCellFaces(unsigned xBegin, unsigned xEnd, std::vector<QuadFace>& faces,
                             const Voxel* cells) const;

private:
    static constexpr CellKind Invisible = MaterialColorTable::Invisible;
    static constexpr CellKind Opaque = MaterialColorTable::Opaque;

    // The codes and material ids of the visible (y, z) rectangle in three
    // neighbouring x planes. The builder keeps this window instead of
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
    void fillPlane(unsigned x, std::uint8_t* codes, std::uint32_t* ids, const Voxel* cells) const;
    // Fill the six visibility flags in face-index order for the cell at (y,
    // z) of the window's current plane (at position at); true when any is set.
    bool findVisibleFacesOfOpaqueCell(const PlaneWindow& window, unsigned y, unsigned z,
                                      std::size_t at, bool visible[6]) const;
    bool findVisibleFacesOfTranslucentCell(const PlaneWindow& window, unsigned y, unsigned z,
                                           std::size_t at, bool visible[6]) const;
    void addFace(std::vector<QuadFace>& faces, unsigned x, unsigned y, unsigned z, int faceIndex,
                 const float* color, int materialId) const;

    const MaterialColorTable& colors;
    float cellSizeX;
    float cellSizeY;
    float cellSizeZ;
    unsigned visibleMin[3];
    unsigned visibleMax[3];
    int rowStride;
    int columnStride;
};

void DirectFacesBuilder::build(const SurfaceRequest& request, VolumeSurface& surface) const
{
    const Pass pass(request);
    const Voxel* cells = request.cells;
    const unsigned begin = request.visibleMin[0];
    const unsigned end = request.visibleMax[0];
    std::vector<Slab> slabs = splitIntoSlabs(begin, end, request.threads);
    const bool single = slabs.empty();
    if (single)
        slabs.push_back(Slab{begin, end});
    // Every list and array of an earlier build is refilled in place.
    std::vector<std::vector<QuadFace>>& opaqueParts = surface.opaqueParts;
    std::vector<std::vector<QuadFace>>& translucentParts = surface.translucentParts;
    std::vector<std::vector<QuadFace>>& mergedParts = surface.mergedParts;
    for (auto* parts : {&opaqueParts, &translucentParts, &mergedParts}) {
        parts->resize(slabs.size());
        for (std::vector<QuadFace>& part : *parts)
            part.clear();
    }
    surface.mergers.resize(slabs.size());
    surface.opaqueArrays.resize(slabs.size());
    surface.mergedOpaqueArrays.resize(slabs.size());
    const auto work = [&](std::size_t i) {
        CoplanarFaceMerger& merger = surface.mergers[i];
        merger.reset(slabs[i].begin, slabs[i].end, request.sizeY, request.sizeZ);
        surface.opaqueArrays[i].reset();
        pass.buildFaces(slabs[i].begin, slabs[i].end, opaqueParts[i], translucentParts[i], cells,
                        surface.opaqueArrays[i], merger);
        merger.appendQuads(*request.colors, request.cellSize, mergedParts[i]);
        surface.mergedOpaqueArrays[i].assign(mergedParts[i]);
    };
    if (single)
        work(0);
    else
        runSlabs(slabs, work);
    surface.opaqueArrayStarts.assign(slabs.size(), 0);
    surface.mergedArrayStarts.assign(slabs.size(), 0);
    for (std::size_t i = 1; i < slabs.size(); ++i) {
        surface.opaqueArrayStarts[i] = surface.opaqueArrayStarts[i - 1] + opaqueParts[i - 1].size();
        surface.mergedArrayStarts[i] = surface.mergedArrayStarts[i - 1] + mergedParts[i - 1].size();
    }
    appendParts(surface.opaqueFaces, opaqueParts);
    appendParts(surface.translucentFaces, translucentParts);
    appendParts(surface.mergedOpaqueFaces, mergedParts);
    surface.translucentTree = BSPTree::buildBSPTree(surface.translucentFaces);
}

void DirectFacesBuilder::buildEmptyCellFaces(const SurfaceRequest& request,
                                             std::vector<QuadFace>& faces)
{
    const Pass pass(request);
    const unsigned begin = request.visibleMin[0];
    const unsigned end = request.visibleMax[0];
    std::vector<Slab> slabs = splitIntoSlabs(begin, end, request.threads);
    if (slabs.empty() && begin < end)
        slabs.push_back(Slab{begin, end});
    std::vector<std::vector<QuadFace>> parts(slabs.size());
    runSlabs(slabs, [&](std::size_t i) {
        pass.buildEmptyCellFaces(slabs[i].begin, slabs[i].end, parts[i], request.cells);
    });
    appendParts(faces, parts);
}

void DirectFacesBuilder::Pass::addFace(std::vector<QuadFace>& faces, unsigned x, unsigned y,
                                       unsigned z, int faceIndex, const float* color,
                                       int materialId) const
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
inline bool DirectFacesBuilder::Pass::invisibleRun(const PlaneWindow& window, std::size_t at)
{
    std::uint64_t codes;
    std::memcpy(&codes, window.currentCodes + at, sizeof(codes));
    return codes == 0;
}

inline bool DirectFacesBuilder::Pass::solidRun(const PlaneWindow& window, std::size_t at)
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

void DirectFacesBuilder::Pass::fillPlane(unsigned x, std::uint8_t* codes, std::uint32_t* ids,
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
            *codes++ = cell.isCut() ? std::uint8_t(Invisible) : std::uint8_t(colors.kindOf(id));
            *ids++ = id;
        }
    }
}

inline bool DirectFacesBuilder::Pass::findVisibleFacesOfOpaqueCell(const PlaneWindow& window,
                                                                   unsigned y, unsigned z,
                                                                   std::size_t at,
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

inline bool DirectFacesBuilder::Pass::findVisibleFacesOfTranslucentCell(const PlaneWindow& window,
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

void DirectFacesBuilder::Pass::buildFaces(unsigned xBegin, unsigned xEnd,
                                          std::vector<QuadFace>& opaque,
                                          std::vector<QuadFace>& translucent, const Voxel* cells,
                                          Geometry::FaceArrays& opaqueArrays,
                                          CoplanarFaceMerger& merger) const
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
                const float* color = colors.colorOf(id);
                for (int face = 0; face < 6; ++face) {
                    if (visible[face]) {
                        addFace(*target, x, y, z, face, color, int(id));
                        if (code == Opaque) {
                            opaqueArrays.appendFace(opaque.back());
                            merger.add(x, y, z, face, id);
                        }
                    }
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

void DirectFacesBuilder::Pass::buildEmptyCellFaces(unsigned xBegin, unsigned xEnd,
                                                   std::vector<QuadFace>& faces,
                                                   const Voxel* cells) const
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

} // namespace Automaton
} // namespace Model
