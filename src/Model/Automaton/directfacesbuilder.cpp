#include "Model/Automaton/directfacesbuilder.h"

#include "Model/Automaton/voxel.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Model {
namespace Automaton {

using Geometry::BSPTree;
using Geometry::QuadFace;

namespace {

const float emptyCellColor[4] = {0.8f, 0.8f, 0.8f, 1.0f};

// How far ahead of the cell being read its row fetches cells, in bytes: a
// few rows of a volume a few hundred cells high.
const std::uintptr_t prefetchDistance = 24576;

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

    // Also hands every opaque face to the merger, which the caller has reset
    // for the slab. The window is the slab's scratch, kept between builds.
    void buildFaces(unsigned xBegin, unsigned xEnd, std::vector<QuadFace>& opaque,
                    std::vector<QuadFace>& translucent, const Voxel* cells,
                    CoplanarFaceMerger& merger, std::vector<std::uint8_t>& codeStorage,
                    std::vector<std::uint32_t>& idStorage) const;
    void buildEmptyCellFaces(unsigned xBegin, unsigned xEnd, std::vector<QuadFace>& faces,
                             const Voxel* cells) const;

private:
    static constexpr CellKind Invisible = MaterialColorTable::Invisible;
    static constexpr CellKind Opaque = MaterialColorTable::Opaque;

    // The codes and material ids of the visible (y, z) rectangle in three
    // neighbouring x planes. The builder keeps this window instead of
    // reading neighbours from cells spread over three planes of the volume,
    // so that it reads every cell once, in order. Every plane has a border
    // of one cell all round, and planes outside the visible range are all
    // border: border cells are Invisible with id 0, which hides no face of
    // an opaque cell and none of a translucent one (whose id is never 0), as
    // a neighbour outside the visible range must. So no test looks at where
    // a cell lies.
    struct PlaneWindow
    {
        const std::uint8_t* previousCodes;
        const std::uint8_t* currentCodes;
        const std::uint8_t* nextCodes;
        const std::uint32_t* previousIds;
        const std::uint32_t* currentIds;
        const std::uint32_t* nextIds;
        std::size_t pitch; // positions from one row to the next
    };

    // Bit i set when the cell at position at + i (i below 16) of the
    // window's current plane is drawn and is either translucent or has a
    // neighbour that is not an uncut opaque cell: the only cells that can
    // have a visible face. Cells inside a solid body and cells not drawn
    // drop out sixteen at a time.
    static unsigned findCandidates(const PlaneWindow& window, std::size_t at);
    // The candidates of the row of the given length from position first on,
    // sixteen cells to an entry; false when there are none. Apart from the
    // faces it is found for, so that this loop keeps its values in registers.
    static bool findRowCandidates(const PlaneWindow& window, std::size_t first, std::size_t length,
                                  std::uint16_t* candidates);
    void fillRow(unsigned x, unsigned y, std::uint8_t* codes, std::uint32_t* ids,
                 const Voxel* cells) const;
    // The visible faces of the cell at position at of the window's current
    // plane, bit k for face index k; 0 when none is visible.
    static unsigned findVisibleFacesOfOpaqueCell(const PlaneWindow& window, std::size_t at);
    static unsigned findVisibleFacesOfTranslucentCell(const PlaneWindow& window, std::size_t at);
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
    startParts(surface, slabs.size(), true);
    surface.windowCodes.resize(slabs.size());
    surface.windowIds.resize(slabs.size());
    std::vector<std::vector<QuadFace>>& opaqueParts = surface.opaqueParts;
    std::vector<std::vector<QuadFace>>& translucentParts = surface.translucentParts;
    std::vector<std::vector<QuadFace>>& mergedParts = surface.mergedParts;
    const auto work = [&](std::size_t i) {
        CoplanarFaceMerger& merger = surface.mergers[i];
        merger.reset(slabs[i].begin, slabs[i].end, request.sizeY, request.sizeZ);
        pass.buildFaces(slabs[i].begin, slabs[i].end, opaqueParts[i], translucentParts[i], cells,
                        merger, surface.windowCodes[i], surface.windowIds[i]);
        merger.appendQuads(*request.colors, request.cellSize, mergedParts[i]);
        surface.mergedOpaqueArrays[i].assign(mergedParts[i]);
    };
    if (single)
        work(0);
    else
        runSlabs(slabs, work);
    // The edge pass alone draws the cell faces' arrays: they are laid out
    // when it first needs them, not at every rebuild.
    joinParts(surface, true);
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

inline void DirectFacesBuilder::Pass::addFace(std::vector<QuadFace>& faces, unsigned x, unsigned y,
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
    // The lists keep their memory from one build to the next, but it has
    // long left the cache: claim the lines a few faces ahead.
    __builtin_prefetch(
        reinterpret_cast<const void*>(
            reinterpret_cast<std::uintptr_t>(faces.data() + faces.size()) + 8 * sizeof(QuadFace)),
        1);
    faces.emplace_back(vertices, faceIndex, color, materialId);
}

inline unsigned DirectFacesBuilder::Pass::findCandidates(const PlaneWindow& window, std::size_t at)
{
    const std::uint8_t* current = window.currentCodes + at;
    const std::uint8_t* previous = window.previousCodes + at;
    const std::uint8_t* next = window.nextCodes + at;
    const std::size_t pitch = window.pitch;
#if defined(__SSE2__)
    auto load = [](const std::uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    // Opaque is the largest code, so a cell and its neighbours are all
    // opaque exactly when the smallest of their codes is.
    static_assert(Opaque > MaterialColorTable::Translucent && Opaque > Invisible,
                  "the solid test takes Opaque for the largest code");
    const __m128i codes = load(current);
    __m128i smallest = _mm_min_epu8(codes, load(current - 1));
    smallest = _mm_min_epu8(smallest, load(current + 1));
    smallest = _mm_min_epu8(smallest, load(current - pitch));
    smallest = _mm_min_epu8(smallest, load(current + pitch));
    smallest = _mm_min_epu8(smallest, load(previous));
    smallest = _mm_min_epu8(smallest, load(next));
    const __m128i solid = _mm_cmpeq_epi8(smallest, _mm_set1_epi8(char(Opaque)));
    const __m128i skipped = _mm_or_si128(solid, _mm_cmpeq_epi8(codes, _mm_setzero_si128()));
    return ~unsigned(_mm_movemask_epi8(skipped)) & 0xffffu;
#else
    unsigned candidates = 0;
    for (unsigned i = 0; i < 16; ++i) {
        const std::uint8_t* cell = current + i;
        const bool solid = cell[0] == Opaque && cell[-1] == Opaque && cell[1] == Opaque &&
                           *(cell - pitch) == Opaque && cell[pitch] == Opaque &&
                           previous[i] == Opaque && next[i] == Opaque;
        if (cell[0] != Invisible && !solid)
            candidates |= 1u << i;
    }
    return candidates;
#endif
}

bool DirectFacesBuilder::Pass::findRowCandidates(const PlaneWindow& window, std::size_t first,
                                                 std::size_t length, std::uint16_t* candidates)
{
    unsigned any = 0;
    std::size_t block = 0;
    for (; block + 16 <= length; block += 16) {
        const unsigned found = findCandidates(window, first + block);
        candidates[block / 16] = std::uint16_t(found);
        any |= found;
    }
    if (block < length) {
        // The positions past the row's end belong to the border and the next row.
        const unsigned found =
            findCandidates(window, first + block) & ((1u << (length - block)) - 1);
        candidates[block / 16] = std::uint16_t(found);
        any |= found;
    }
    return any != 0;
}

void DirectFacesBuilder::Pass::fillRow(unsigned x, unsigned y, std::uint8_t* codes,
                                       std::uint32_t* ids, const Voxel* cells) const
{
    const Voxel* cell = cells +
                        (std::size_t(x) * std::size_t(rowStride) + y) * std::size_t(columnStride) +
                        visibleMin[2];
    const std::size_t length = visibleMax[2] - visibleMin[2];
    // Locals, so that the byte stores below cannot make the compiler reload
    // the table for every cell.
    const std::uint8_t* kinds = colors.getDenseKinds();
    const std::size_t denseIds = colors.getDenseIdCount();
    // The cells are read in rows between which the faces of the plane
    // before are found; fetching well ahead keeps the reads going meanwhile.
    // Each cell is read once: the fetches ask to leave the caches the window
    // lives in alone.
    const std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(cell) + prefetchDistance;
    auto fill = [&](std::size_t i) {
        const std::uint32_t id = cell[i].getMaterialId();
        // Empty cells are Invisible through the colour of id 0.
        const std::uint8_t kind = id < denseIds ? kinds[id] : std::uint8_t(colors.kindOf(id));
        codes[i] = cell[i].isCut() ? std::uint8_t(Invisible) : kind;
        ids[i] = id;
    };
    std::size_t i = 0;
    // Two cells span less than a cache line, so one fetch per two cells
    // reaches every line.
    static_assert(2 * sizeof(Voxel) <= 64, "a fetch every two cells would skip lines");
    for (; i + 4 <= length; i += 4) {
        __builtin_prefetch(reinterpret_cast<const void*>(ahead + i * sizeof(Voxel)), 0, 0);
        __builtin_prefetch(reinterpret_cast<const void*>(ahead + (i + 2) * sizeof(Voxel)), 0, 0);
        fill(i);
        fill(i + 1);
        fill(i + 2);
        fill(i + 3);
    }
    for (; i < length; ++i)
        fill(i);
}

inline unsigned DirectFacesBuilder::Pass::findVisibleFacesOfOpaqueCell(const PlaneWindow& window,
                                                                       std::size_t at)
{
    const std::uint8_t* current = window.currentCodes;
    return unsigned(current[at - 1] != Opaque) | unsigned(current[at + 1] != Opaque) << 1 |
           unsigned(current[at - window.pitch] != Opaque) << 2 |
           unsigned(current[at + window.pitch] != Opaque) << 3 |
           unsigned(window.previousCodes[at] != Opaque) << 4 |
           unsigned(window.nextCodes[at] != Opaque) << 5;
}

inline unsigned
DirectFacesBuilder::Pass::findVisibleFacesOfTranslucentCell(const PlaneWindow& window,
                                                            std::size_t at)
{
    const std::uint32_t own = window.currentIds[at];
    // Besides uncut opaque neighbours, cells of the same material, cut or
    // not, hide the faces between them.
    auto shows = [own](const std::uint8_t* codes, const std::uint32_t* ids, std::size_t i) {
        return unsigned(codes[i] != Opaque && ids[i] != own);
    };
    const std::uint8_t* codes = window.currentCodes;
    const std::uint32_t* ids = window.currentIds;
    const std::size_t pitch = window.pitch;
    return shows(codes, ids, at - 1) | shows(codes, ids, at + 1) << 1 |
           shows(codes, ids, at - pitch) << 2 | shows(codes, ids, at + pitch) << 3 |
           shows(window.previousCodes, window.previousIds, at) << 4 |
           shows(window.nextCodes, window.nextIds, at) << 5;
}

void DirectFacesBuilder::Pass::buildFaces(unsigned xBegin, unsigned xEnd,
                                          std::vector<QuadFace>& opaque,
                                          std::vector<QuadFace>& translucent, const Voxel* cells,
                                          CoplanarFaceMerger& merger,
                                          std::vector<std::uint8_t>& codeStorage,
                                          std::vector<std::uint32_t>& idStorage) const
{
    if (xBegin >= xEnd || visibleMin[1] >= visibleMax[1] || visibleMin[2] >= visibleMax[2])
        return;
    const std::size_t rowLength = visibleMax[2] - visibleMin[2];
    const std::size_t rows = visibleMax[1] - visibleMin[1];
    const std::size_t pitch = rowLength + 2;
    // The border rows and columns, and room for the candidate test to read
    // sixteen positions from the last cell on.
    const std::size_t planeSize = (rows + 2) * pitch + 32;
    // Three planes that take turns, and one that stays all border.
    codeStorage.assign(4 * planeSize, 0);
    idStorage.assign(4 * planeSize, 0);
    std::uint8_t* codes[3];
    std::uint32_t* ids[3];
    for (int i = 0; i < 3; ++i) {
        codes[i] = codeStorage.data() + i * planeSize;
        ids[i] = idStorage.data() + i * planeSize;
    }
    const std::uint8_t* borderCodes = codeStorage.data() + 3 * planeSize;
    const std::uint32_t* borderIds = idStorage.data() + 3 * planeSize;
    // Position of the first cell of visible row r.
    auto rowStart = [pitch](std::size_t r) { return (r + 1) * pitch + 1; };

    std::vector<std::uint16_t> rowCandidates((rowLength + 15) / 16);
    bool havePrevious = xBegin > visibleMin[0];
    for (std::size_t r = 0; r < rows; ++r) {
        const unsigned y = visibleMin[1] + unsigned(r);
        if (havePrevious)
            fillRow(xBegin - 1, y, codes[0] + rowStart(r), ids[0] + rowStart(r), cells);
        fillRow(xBegin, y, codes[1] + rowStart(r), ids[1] + rowStart(r), cells);
    }

    for (unsigned x = xBegin; x < xEnd; ++x) {
        const bool haveNext = x + 1 < visibleMax[0];
        const PlaneWindow window = {havePrevious ? codes[0] : borderCodes,
                                    codes[1],
                                    haveNext ? codes[2] : borderCodes,
                                    havePrevious ? ids[0] : borderIds,
                                    ids[1],
                                    haveNext ? ids[2] : borderIds,
                                    pitch};
        for (std::size_t r = 0; r < rows; ++r) {
            const unsigned y = visibleMin[1] + unsigned(r);
            const std::size_t first = rowStart(r);
            // The next plane's row goes in just before this row is needed, so
            // that reading the cells and finding the faces take turns.
            if (haveNext)
                fillRow(x + 1, y, codes[2] + first, ids[2] + first, cells);
            if (!findRowCandidates(window, first, rowLength, rowCandidates.data()))
                continue;
            for (std::size_t block = 0; block < rowLength; block += 16) {
                unsigned candidates = rowCandidates[block / 16];
                while (candidates != 0) {
                    const unsigned bit = unsigned(__builtin_ctz(candidates));
                    candidates &= candidates - 1;
                    const std::size_t at = first + block + bit;
                    const unsigned z = visibleMin[2] + unsigned(block + bit);
                    const bool isOpaque = window.currentCodes[at] == Opaque;
                    unsigned visible = isOpaque ? findVisibleFacesOfOpaqueCell(window, at)
                                                : findVisibleFacesOfTranslucentCell(window, at);
                    if (visible == 0)
                        continue;
                    const std::uint32_t id = window.currentIds[at];
                    const float* color = colors.colorOf(id);
                    std::vector<QuadFace>& target = isOpaque ? opaque : translucent;
                    while (visible != 0) {
                        const int face = __builtin_ctz(visible);
                        visible &= visible - 1;
                        addFace(target, x, y, z, face, color, int(id));
                        if (isOpaque)
                            merger.add(x, y, z, face, id);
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
