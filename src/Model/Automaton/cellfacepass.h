#pragma once

#include "Model/Automaton/coplanarfacemerger.h"
#include "Model/Automaton/materialcolortable.h"
#include "Model/Automaton/particlefield.h"
#include "Model/Automaton/surfacebuilder.h"
#include "Model/Automaton/volumesurface.h"
#include "Model/Automaton/voxel.h"
#include "Model/Geometry/quadface.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Model {
namespace Automaton {

// The face rules a cell-face pass applies.
enum class CellFaceRule
{
    // Render mode 0: a translucent cell's face is hidden by an uncut opaque
    // neighbour or a neighbour of its own material.
    CellFaces,
    // Render mode 3 without field values: colours and opaque faces as in
    // mode 0; a translucent cell shows faces only toward uncut cells of
    // invisible colour and the edge of the range.
    Field,
    // Render mode 3 with field values: as Field, but a cell whose value the
    // scale colours is opaque in the scale's colour. The faces of such cells
    // are recorded in runs and coloured once the range is known.
    FieldColoured
};

// CellFacePass: the cubic faces of the visible cells of one request, one x
// slab at a time. Each slab reads its planes once, in order, through a
// window of three planes of cell codes and ids (and field values), so that
// no neighbour is read from the cells again; cells inside a solid body drop
// out sixteen at a time.
template <CellFaceRule rule> class CellFacePass
{
public:
    using CellKind = MaterialColorTable::CellKind;

    // The range of the field values of the unfixed cells a slab read.
    struct Range
    {
        std::int32_t low = std::numeric_limits<std::int32_t>::max();
        std::int32_t high = std::numeric_limits<std::int32_t>::min();
    };

    explicit CellFacePass(const SurfaceRequest& request)
        : colors(*request.colors), cells(request.cells), cellSizeX(request.cellSize[0]),
          cellSizeY(request.cellSize[1]),
          cellSizeZ(request.cellSize[2]), visibleMin{request.visibleMin[0], request.visibleMin[1],
                                                     request.visibleMin[2]},
          visibleMax{request.visibleMax[0], request.visibleMax[1], request.visibleMax[2]},
          rowStride(request.sizeY), columnStride(request.sizeZ)
    {
        if (rule == CellFaceRule::FieldColoured && request.field) {
            const ParticleField& field = *request.field;
            switch (field.mode) {
            case 0:
                added = field.nCounters;
                break;
            case 1:
                added = field.pCounters;
                break;
            default:
                added = field.pCounters;
                subtracted = field.nCounters;
                differences = true;
                break;
            }
        }
    }

    // Appends the visible faces of the slab's cells, x, then y, then z, then
    // face index, to the two lists. Hands every opaque face to the merger
    // when there is one (the caller has reset it for the slab). The window
    // is the slab's scratch, kept between builds. FieldColoured only: the
    // runs of faces still to be coloured go to `runs`, the range of the
    // cells read to `range`.
    void buildFaces(unsigned xBegin, unsigned xEnd, std::vector<Geometry::QuadFace>& opaque,
                    std::vector<Geometry::QuadFace>& translucent, CoplanarFaceMerger* merger,
                    CellFaceWindow& storage, std::vector<FieldFaceRun>* runs, Range* range) const;

    // Appends one face of the cell at x, y, z, its serial id from the block.
    void addFace(std::vector<Geometry::QuadFace>& faces, unsigned x, unsigned y, unsigned z,
                 int faceIndex, const float* color, int materialId,
                 Geometry::QuadFace::SerialBlock& serials) const;

private:
    static constexpr CellKind Invisible = MaterialColorTable::Invisible;
    static constexpr CellKind Translucent = MaterialColorTable::Translucent;
    static constexpr CellKind Opaque = MaterialColorTable::Opaque;
    static constexpr bool withValues = rule == CellFaceRule::FieldColoured;

    // The codes and material ids (and values) of the visible (y, z)
    // rectangle in three neighbouring x planes. Every plane has a border of
    // one cell all round, and planes outside the visible range are all
    // border: border cells are Invisible with id 0, which hides no face of
    // an opaque cell and none of a translucent one (whose id is never 0), as
    // a neighbour outside the visible range must. A cut cell is Invisible
    // with its id. In FieldColoured an uncut cell of invisible colour that
    // the field colours is Translucent: a candidate, and a neighbour that
    // hides nothing.
    struct PlaneWindow
    {
        const std::uint8_t* previousCodes;
        const std::uint8_t* currentCodes;
        const std::uint8_t* nextCodes;
        const std::uint32_t* previousIds;
        const std::uint32_t* currentIds;
        const std::uint32_t* nextIds;
        const std::int32_t* currentValues;
        std::size_t pitch; // positions from one row to the next
    };

    // Bit i set when the cell at position at + i (i below 16) of the
    // window's current plane is drawn and is either translucent or has a
    // neighbour that is not an uncut opaque cell: the only cells that can
    // have a visible face.
    static unsigned findCandidates(const PlaneWindow& window, std::size_t at);
    // The candidates of the row of the given length from position first on,
    // sixteen cells to an entry; false when there are none. Apart from the
    // faces it is found for, so that this loop keeps its values in registers.
    static bool findRowCandidates(const PlaneWindow& window, std::size_t first, std::size_t length,
                                  std::uint16_t* candidates);
    void fillRow(unsigned x, unsigned y, std::uint8_t* codes, std::uint32_t* ids,
                 std::int32_t* values, Range& range) const;
    // The visible faces of the cell at position at of the window's current
    // plane, bit k for face index k; 0 when none is visible.
    static unsigned findVisibleFacesOfOpaqueCell(const PlaneWindow& window, std::size_t at);
    static unsigned findVisibleFacesOfTranslucentCell(const PlaneWindow& window, std::size_t at);
    unsigned findVisibleFacesOfFieldTranslucentCell(const PlaneWindow& window, std::size_t at,
                                                    unsigned x, unsigned y, unsigned z) const;
    bool coloured(std::int32_t value) const { return differences ? value != 0 : value > 0; }

    const MaterialColorTable& colors;
    const Voxel* cells;
    float cellSizeX;
    float cellSizeY;
    float cellSizeZ;
    unsigned visibleMin[3];
    unsigned visibleMax[3];
    std::size_t rowStride;
    std::size_t columnStride;
    // The field value of a cell is the sum of its added counters less the
    // sum of its subtracted ones (either may be absent).
    const std::uint32_t* added = nullptr;
    const std::uint32_t* subtracted = nullptr;
    bool differences = false;
};

namespace CellFacePassDetail {

// How far ahead of the cell being read its row fetches cells, in bytes: a
// few rows of a volume a few hundred cells high.
constexpr std::uintptr_t prefetchDistance = 24576;

// The sums of the counters of `length` cells from firstCell on, stored in
// `values` or, when `subtract` is set, taken off them (modulo 2^32, as the
// field takes them).
inline void sumCounters(const std::uint32_t* counters, std::size_t firstCell, std::size_t length,
                        std::int32_t* values, bool subtract)
{
    static_assert(ParticleField::countersPerCell == 7, "the sums below add seven counters");
    const std::uint32_t* c = counters + firstCell * 7;
    const char* ahead = reinterpret_cast<const char*>(c) + prefetchDistance;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Four cells at a time: a cell's counters k = 0..3 and 3..6 in two
    // loads that stay inside its seven, the shared counter 3 dropped from
    // the second; the four partial sums of each cell are then added across.
    const __m128i notFirst = _mm_set_epi32(-1, -1, -1, 0);
    auto partial = [&](const std::uint32_t* cell) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cell));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cell + 3));
        return _mm_add_epi32(low, _mm_and_si128(high, notFirst));
    };
    for (; i + 4 <= length; i += 4, c += 28) {
        // 112 bytes of counters: two lines ahead cover them.
        __builtin_prefetch(ahead + i * 28, 0, 0);
        __builtin_prefetch(ahead + i * 28 + 64, 0, 0);

        const __m128i s0 = partial(c);
        const __m128i s1 = partial(c + 7);
        const __m128i s2 = partial(c + 14);
        const __m128i s3 = partial(c + 21);
        // (a0 b0 a1 b1) + (a2 b2 a3 b3), the same for c and d, then the halves.
        const __m128i ab = _mm_add_epi32(_mm_unpacklo_epi32(s0, s1), _mm_unpackhi_epi32(s0, s1));
        const __m128i cd = _mm_add_epi32(_mm_unpacklo_epi32(s2, s3), _mm_unpackhi_epi32(s2, s3));
        const __m128i sums = _mm_add_epi32(_mm_unpacklo_epi64(ab, cd), _mm_unpackhi_epi64(ab, cd));
        __m128i* out = reinterpret_cast<__m128i*>(values + i);
        _mm_storeu_si128(out, subtract ? _mm_sub_epi32(_mm_loadu_si128(out), sums) : sums);
    }
#endif
    for (; i < length; ++i, c += 7) {
        // Seven counters span less than half a line: every other cell
        // fetches the line ahead.
        if ((i & 1) == 0)
            __builtin_prefetch(ahead + i * 28, 0, 0);
        const std::uint32_t sum = ((c[0] + c[1]) + (c[2] + c[3])) + ((c[4] + c[5]) + c[6]);
        values[i] = subtract ? std::int32_t(std::uint32_t(values[i]) - sum) : std::int32_t(sum);
    }
}

} // namespace CellFacePassDetail

template <CellFaceRule rule>
inline void CellFacePass<rule>::addFace(std::vector<Geometry::QuadFace>& faces, unsigned x,
                                        unsigned y, unsigned z, int faceIndex, const float* color,
                                        int materialId,
                                        Geometry::QuadFace::SerialBlock& serials) const
{
    float vertices[4][3];
    for (int k = 0; k < 4; ++k) {
        const float* corner = Geometry::QuadFace::corners[faceIndex][k];
        vertices[k][0] = (float(x) + corner[0]) * cellSizeX;
        vertices[k][1] = (float(y) + corner[1]) * cellSizeY;
        vertices[k][2] = (float(z) + corner[2]) * cellSizeZ;
    }
    // The lists keep their memory from one build to the next, but it has
    // long left the cache: claim the lines a few faces ahead.
    __builtin_prefetch(reinterpret_cast<const void*>(
                           reinterpret_cast<std::uintptr_t>(faces.data() + faces.size()) +
                           8 * sizeof(Geometry::QuadFace)),
                       1);
    faces.emplace_back(vertices, faceIndex, color, materialId, serials);
}

template <CellFaceRule rule>
inline unsigned CellFacePass<rule>::findCandidates(const PlaneWindow& window, std::size_t at)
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
    static_assert(Opaque > Translucent && Opaque > Invisible,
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

template <CellFaceRule rule>
bool CellFacePass<rule>::findRowCandidates(const PlaneWindow& window, std::size_t first,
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

template <CellFaceRule rule>
void CellFacePass<rule>::fillRow(unsigned x, unsigned y, std::uint8_t* codes, std::uint32_t* ids,
                                 std::int32_t* values, Range& range) const
{
    const std::size_t firstCell = (std::size_t(x) * rowStride + y) * columnStride + visibleMin[2];
    const Voxel* cell = cells + firstCell;
    const std::size_t length = visibleMax[2] - visibleMin[2];
    if constexpr (withValues) {
        // The row's values first, in loops of their own over the counters.
        if (added)
            CellFacePassDetail::sumCounters(added, firstCell, length, values, false);
        else
            std::fill(values, values + length, 0);
        if (subtracted)
            CellFacePassDetail::sumCounters(subtracted, firstCell, length, values, true);
    }
    // Locals, so that the byte stores below cannot make the compiler reload
    // the table for every cell.
    const std::uint8_t* kinds = colors.getDenseKinds();
    const std::size_t denseIds = colors.getDenseIdCount();
    const bool differenceValues = differences;
    std::int32_t low = range.low;
    std::int32_t high = range.high;
    // The cells are read in rows between which the faces of the plane
    // before are found; fetching well ahead keeps the reads going meanwhile.
    // Each cell is read once: the fetches ask to leave the caches the window
    // lives in alone.
    const std::uintptr_t ahead =
        reinterpret_cast<std::uintptr_t>(cell) + CellFacePassDetail::prefetchDistance;
    auto fill = [&](std::size_t i) __attribute__((always_inline))
    {
        const Voxel& here = cell[i];
        const std::uint32_t id = here.getMaterialId();
        // Empty cells are Invisible through the colour of id 0.
        std::uint8_t kind = id < denseIds ? kinds[id] : std::uint8_t(colors.kindOf(id));
        if constexpr (withValues) {
            const std::int32_t value = values[i];
            if (!here.isFixed()) {
                low = std::min(low, value);
                high = std::max(high, value);
            }
            const bool fieldColour = differenceValues ? value != 0 : value > 0;
            if (kind == Invisible && id != 0 && fieldColour)
                kind = Translucent;
        }
        codes[i] = here.isCut() ? std::uint8_t(Invisible) : kind;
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
    range.low = low;
    range.high = high;
}

template <CellFaceRule rule>
inline unsigned CellFacePass<rule>::findVisibleFacesOfOpaqueCell(const PlaneWindow& window,
                                                                 std::size_t at)
{
    const std::uint8_t* current = window.currentCodes;
    return unsigned(current[at - 1] != Opaque) | unsigned(current[at + 1] != Opaque) << 1 |
           unsigned(current[at - window.pitch] != Opaque) << 2 |
           unsigned(current[at + window.pitch] != Opaque) << 3 |
           unsigned(window.previousCodes[at] != Opaque) << 4 |
           unsigned(window.nextCodes[at] != Opaque) << 5;
}

template <CellFaceRule rule>
inline unsigned CellFacePass<rule>::findVisibleFacesOfTranslucentCell(const PlaneWindow& window,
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

template <CellFaceRule rule>
unsigned CellFacePass<rule>::findVisibleFacesOfFieldTranslucentCell(const PlaneWindow& window,
                                                                    std::size_t at, unsigned x,
                                                                    unsigned y, unsigned z) const
{
    const std::uint32_t own = window.currentIds[at];
    const std::size_t cell = (std::size_t(x) * rowStride + y) * columnStride + z;
    const std::size_t plane = rowStride * columnStride;
    // A neighbour hides the face when it is opaque, holds the same
    // material, has a colour above the translucent threshold, or is cut;
    // Invisible codes stand for cut cells too, which only the cell itself
    // tells apart (translucent cells are few, so they read it).
    auto shows = [&](const std::uint8_t* codes, const std::uint32_t* ids, std::size_t i,
                     bool inside, std::size_t neighbour) -> unsigned {
        const std::uint8_t code = codes[i];
        if (code == Opaque)
            return 0;
        if (code == Translucent) {
            const std::uint32_t id = ids[i];
            return unsigned(id != own &&
                            !(colors.colorOf(id)[3] > MaterialColorTable::translucentAlpha));
        }
        return unsigned(!inside || !cells[neighbour].isCut());
    };
    const std::uint8_t* codes = window.currentCodes;
    const std::uint32_t* ids = window.currentIds;
    const std::size_t pitch = window.pitch;
    return shows(codes, ids, at - 1, z > visibleMin[2], cell - 1) |
           shows(codes, ids, at + 1, z + 1 < visibleMax[2], cell + 1) << 1 |
           shows(codes, ids, at - pitch, y > visibleMin[1], cell - columnStride) << 2 |
           shows(codes, ids, at + pitch, y + 1 < visibleMax[1], cell + columnStride) << 3 |
           shows(window.previousCodes, window.previousIds, at, x > visibleMin[0], cell - plane)
               << 4 |
           shows(window.nextCodes, window.nextIds, at, x + 1 < visibleMax[0], cell + plane) << 5;
}

template <CellFaceRule rule>
void CellFacePass<rule>::buildFaces(unsigned xBegin, unsigned xEnd,
                                    std::vector<Geometry::QuadFace>& opaque,
                                    std::vector<Geometry::QuadFace>& translucent,
                                    CoplanarFaceMerger* merger, CellFaceWindow& storage,
                                    std::vector<FieldFaceRun>* runs, Range* range) const
{
    if (xBegin >= xEnd || visibleMin[1] >= visibleMax[1] || visibleMin[2] >= visibleMax[2])
        return;
    const std::size_t rowLength = visibleMax[2] - visibleMin[2];
    const std::size_t rows = visibleMax[1] - visibleMin[1];
    const std::size_t pitch = rowLength + 2;
    // The border rows and columns, and room for the candidate test to read
    // sixteen positions from the last cell on.
    const std::size_t planeSize = (rows + 2) * pitch + 32;
    // Three planes that take turns, and one that stays all border. Rows
    // only ever write their cells, so the borders of a window of the same
    // layout are still clear.
    if (storage.pitch != pitch || storage.planeSize != planeSize ||
        storage.codes.size() != 4 * planeSize || storage.ids.size() != 4 * planeSize) {
        storage.codes.assign(4 * planeSize, 0);
        storage.ids.assign(4 * planeSize, 0);
        storage.pitch = pitch;
        storage.planeSize = planeSize;
    }
    if (withValues)
        storage.values.resize(3 * planeSize);
    std::uint8_t* codes[3];
    std::uint32_t* ids[3];
    std::int32_t* values[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i) {
        codes[i] = storage.codes.data() + i * planeSize;
        ids[i] = storage.ids.data() + i * planeSize;
        if (withValues)
            values[i] = storage.values.data() + i * planeSize;
    }
    const std::uint8_t* borderCodes = storage.codes.data() + 3 * planeSize;
    const std::uint32_t* borderIds = storage.ids.data() + 3 * planeSize;
    // Position of the first cell of visible row r.
    auto rowStart = [pitch](std::size_t r) { return (r + 1) * pitch + 1; };
    Range unused;
    Range& cellsRange = range ? *range : unused;
    auto valuesAt = [&](int plane, std::size_t position) {
        return withValues ? values[plane] + position : nullptr;
    };

    Geometry::QuadFace::SerialBlock& serials = Geometry::QuadFace::SerialBlock::ofThisThread();
    storage.candidates.resize((rowLength + 15) / 16);
    std::uint16_t* rowCandidates = storage.candidates.data();
    bool havePrevious = xBegin > visibleMin[0];
    for (std::size_t r = 0; r < rows; ++r) {
        const unsigned y = visibleMin[1] + unsigned(r);
        const std::size_t first = rowStart(r);
        if (havePrevious)
            fillRow(xBegin - 1, y, codes[0] + first, ids[0] + first, valuesAt(0, first),
                    cellsRange);
        fillRow(xBegin, y, codes[1] + first, ids[1] + first, valuesAt(1, first), cellsRange);
    }

    for (unsigned x = xBegin; x < xEnd; ++x) {
        const bool haveNext = x + 1 < visibleMax[0];
        const PlaneWindow window = {havePrevious ? codes[0] : borderCodes,
                                    codes[1],
                                    haveNext ? codes[2] : borderCodes,
                                    havePrevious ? ids[0] : borderIds,
                                    ids[1],
                                    haveNext ? ids[2] : borderIds,
                                    values[1],
                                    pitch};
        for (std::size_t r = 0; r < rows; ++r) {
            const unsigned y = visibleMin[1] + unsigned(r);
            const std::size_t first = rowStart(r);
            // The next plane's row goes in just before this row is needed, so
            // that reading the cells and finding the faces take turns.
            if (haveNext)
                fillRow(x + 1, y, codes[2] + first, ids[2] + first, valuesAt(2, first), cellsRange);
            if (!findRowCandidates(window, first, rowLength, rowCandidates))
                continue;
            for (std::size_t block = 0; block < rowLength; block += 16) {
                unsigned candidates = rowCandidates[block / 16];
                while (candidates != 0) {
                    const unsigned bit = unsigned(__builtin_ctz(candidates));
                    candidates &= candidates - 1;
                    const std::size_t at = first + block + bit;
                    const unsigned z = visibleMin[2] + unsigned(block + bit);
                    bool isOpaque = window.currentCodes[at] == Opaque;
                    bool fieldColour = false;
                    if (withValues) {
                        fieldColour = coloured(window.currentValues[at]);
                        isOpaque = isOpaque || fieldColour;
                    }
                    unsigned visible;
                    if (isOpaque)
                        visible = findVisibleFacesOfOpaqueCell(window, at);
                    else if (rule == CellFaceRule::CellFaces)
                        visible = findVisibleFacesOfTranslucentCell(window, at);
                    else
                        visible = findVisibleFacesOfFieldTranslucentCell(window, at, x, y, z);
                    if (visible == 0)
                        continue;
                    const std::uint32_t id = window.currentIds[at];
                    const float* color = colors.colorOf(id);
                    std::vector<Geometry::QuadFace>& target = isOpaque ? opaque : translucent;
                    if (fieldColour)
                        runs->push_back(FieldFaceRun{target.size(), window.currentValues[at],
                                                     unsigned(__builtin_popcount(visible))});
                    while (visible != 0) {
                        const int face = __builtin_ctz(visible);
                        visible &= visible - 1;
                        addFace(target, x, y, z, face, color, int(id), serials);
                        if (merger && isOpaque)
                            merger->add(x, y, z, face, id);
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
        std::int32_t* oldestValues = values[0];
        values[0] = values[1];
        values[1] = values[2];
        values[2] = oldestValues;
        havePrevious = true;
    }
}

} // namespace Automaton
} // namespace Model
