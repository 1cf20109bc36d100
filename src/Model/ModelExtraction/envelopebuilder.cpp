/*
 * Decomposes a volume in three passes: find the planes where the material changes, walk the grid
 * they make and create an envelope for each box that is not empty, then link the envelopes that
 * touch. decompose runs the passes in this order and build wraps the result in a model.
 * linkNeighbours depends on the grid sizes and box positions that the walk leaves behind. A plane
 * cuts the volume from end to end, so a body of one material can come out as several linked boxes.
 */
#include "Model/ModelExtraction/envelopebuilder.h"

#include "Model/Automaton/totalvolume.h"
#include "Model/ModelExtraction/extractedmodel.h"
#include "Model/ModelExtraction/rectangularcuboidenvelope.h"

#include <array>

namespace Model {
namespace ModelExtraction {

namespace {

// Grid-box states while the walk runs: not yet reached, reached (pushed as a
// seed, or an empty box); a box with an envelope holds its list position.
constexpr std::int32_t notPushed = -2;
constexpr std::int32_t pushedOrEmpty = -1;

std::list<int> planesOf(const std::vector<char>& marks)
{
    std::list<int> planes;
    for (std::size_t p = 1; p < marks.size(); ++p)
        if (marks[p])
            planes.push_back(static_cast<int>(p));
    return planes;
}

// Corner of grid box i along an axis with these planes and extent n.
int lower(const std::vector<int>& planes, std::size_t i)
{
    return i == 0 ? 0 : planes[i - 1];
}
// The upper corner is exclusive. Planes 4 and 9 with extent 12 give the boxes 0 to 4, 4 to 9 and 9
// to 12.
int upper(const std::vector<int>& planes, std::size_t i, unsigned n)
{
    return i < planes.size() ? planes[i] : static_cast<int>(n);
}

} // namespace

EnvelopeBuilder::EnvelopeBuilder(Automaton::TotalVolume* volume)
    : volume(volume), gridX(0), gridY(0), gridZ(0)
{
}

EnvelopeBuilder::~EnvelopeBuilder() = default;

// The model gets a copy of the list but shares the envelopes, so a later decompose does not take
// them away from it.
boost::shared_ptr<ExtractedModel> EnvelopeBuilder::build()
{
    decompose();
    return boost::shared_ptr<ExtractedModel>(new ExtractedModel(envelopes));
}

void EnvelopeBuilder::collectChangePlanes(std::list<int>& xPlanes, std::list<int>& yPlanes,
                                          std::list<int>& zPlanes)
{
    const unsigned nx = volume->getSizeX();
    const unsigned ny = volume->getSizeY();
    const unsigned nz = volume->getSizeZ();
    // One mark per coordinate instead of one list entry per differing pair:
    // the marks come out sorted and without repeats.
    std::vector<char> xMarks(nx, 0), yMarks(ny, 0), zMarks(nz, 0);
    const std::size_t strideX = static_cast<std::size_t>(ny) * nz;
    const Automaton::Voxel* cells = volume->lockVoxels();
    for (unsigned x = 0; x < nx; ++x) {
        for (unsigned y = 0; y < ny; ++y) {
            const std::size_t row = volume->index(x, y, 0);
            for (unsigned z = 0; z < nz; ++z) {
                const std::size_t i = row + z;
                const std::uint32_t m = cells[i].getMaterialId();
                // The next cells along z, y and x lie 1, nz and strideX further on. The range test
                // must come first, since at the end of a row i + 1 is a cell of another row or
                // past the last one. The mark goes to the first cell after the change: materials
                // 1, 1, 0, 0, 2 along z mark 2 and 4.
                if (z + 1 < nz && cells[i + 1].getMaterialId() != m)
                    zMarks[z + 1] = 1;
                if (y + 1 < ny && cells[i + nz].getMaterialId() != m)
                    yMarks[y + 1] = 1;
                if (x + 1 < nx && cells[i + strideX].getMaterialId() != m)
                    xMarks[x + 1] = 1;
            }
        }
    }
    volume->unlockVoxels();
    xPlanes = planesOf(xMarks);
    yPlanes = planesOf(yMarks);
    zPlanes = planesOf(zMarks);
}

void EnvelopeBuilder::decompose()
{
    envelopes.clear();
    envelopeAt.clear();
    envelopeByPosition.clear();
    gridX = gridY = gridZ = 0;

    const unsigned nx = volume->getSizeX();
    const unsigned ny = volume->getSizeY();
    const unsigned nz = volume->getSizeZ();
    if (nx == 0 || ny == 0 || nz == 0)
        return;

    std::list<int> xList, yList, zList;
    collectChangePlanes(xList, yList, zList);
    const std::vector<int> xs(xList.begin(), xList.end());
    const std::vector<int> ys(yList.begin(), yList.end());
    const std::vector<int> zs(zList.begin(), zList.end());
    // Each axis has one box more than it has planes: two planes on x, one on y and none on z make
    // 3 * 2 * 1 = 6 boxes.
    gridX = xs.size() + 1;
    gridY = ys.size() + 1;
    gridZ = zs.size() + 1;
    envelopeAt.assign(gridX * gridY * gridZ, notPushed);
    // linkNeighbours works out the same index by itself, so the two formulas must change together.
    auto boxIndex = [this](std::size_t ix, std::size_t iy, std::size_t iz) {
        return (ix * gridY + iy) * gridZ + iz;
    };

    // Every seed is the lowest corner of a grid box, so seeds are kept as
    // grid positions and the record of pushed seeds is one entry per box.
    struct Seed
    {
        std::size_t ix, iy, iz;
    };
    std::vector<Seed> stack;
    stack.push_back({0, 0, 0});
    envelopeAt[0] = pushedOrEmpty;

    const Automaton::Voxel* cells = volume->lockVoxels();
    while (!stack.empty()) {
        const Seed seed = stack.back();
        stack.pop_back();
        const int x0 = lower(xs, seed.ix), y0 = lower(ys, seed.iy), z0 = lower(zs, seed.iz);
        const int xe = upper(xs, seed.ix, nx), ye = upper(ys, seed.iy, ny),
                  ze = upper(zs, seed.iz, nz);
        // No change plane runs through the inside of a grid box, so its lowest cell gives the
        // material of the whole box.
        const std::uint32_t m =
            cells[volume->index(static_cast<unsigned>(x0), static_cast<unsigned>(y0),
                                static_cast<unsigned>(z0))]
                .getMaterialId();

        // New seeds in the order x, y, z, so the z seed is taken next.
        const std::array<Seed, 3> next = {{{seed.ix + 1, seed.iy, seed.iz},
                                           {seed.ix, seed.iy + 1, seed.iz},
                                           {seed.ix, seed.iy, seed.iz + 1}}};
        const std::array<bool, 3> inside = {
            {seed.ix + 1 < gridX, seed.iy + 1 < gridY, seed.iz + 1 < gridZ}};
        // Runs for empty boxes too, or the walk could not cross a gap to what lies behind it. A
        // box is marked when it is pushed, not when it is taken, so it enters the stack once
        // although up to three boxes lead to it.
        for (std::size_t k = 0; k < next.size(); ++k) {
            if (!inside[k])
                continue;
            std::int32_t& state = envelopeAt[boxIndex(next[k].ix, next[k].iy, next[k].iz)];
            if (state != notPushed)
                continue;
            state = pushedOrEmpty;
            stack.push_back(next[k]);
        }

        // The position is the list size before the push, so both lists must grow together. Empty
        // boxes keep pushedOrEmpty, which is negative, and are passed over when linking.
        if (m != 0) {
            envelopeAt[boxIndex(seed.ix, seed.iy, seed.iz)] =
                static_cast<std::int32_t>(envelopeByPosition.size());
            boost::shared_ptr<RectangularCuboidEnvelope> envelope(new RectangularCuboidEnvelope(
                x0, y0, z0, xe - x0, ye - y0, ze - z0, static_cast<int>(m)));
            envelopeByPosition.push_back(envelope.get());
            envelopes.push_back(envelope);
        }
    }
    volume->unlockVoxels();

    linkNeighbours();
}

void EnvelopeBuilder::linkNeighbours()
{
    // Each envelope against the grid boxes beside it that come later in the
    // list: the same pairs, in the same roles, that a test of every pair
    // would link, since boxes that are not grid neighbours share no face.
    for (std::size_t ix = 0; ix < gridX; ++ix) {
        for (std::size_t iy = 0; iy < gridY; ++iy) {
            for (std::size_t iz = 0; iz < gridZ; ++iz) {
                const std::int32_t a = envelopeAt[(ix * gridY + iy) * gridZ + iz];
                if (a < 0)
                    continue;
                const std::array<std::int64_t, 3> ahead = {
                    {ix + 1 < gridX
                         ? static_cast<std::int64_t>(((ix + 1) * gridY + iy) * gridZ + iz)
                         : -1,
                     iy + 1 < gridY ? static_cast<std::int64_t>((ix * gridY + iy + 1) * gridZ + iz)
                                    : -1,
                     iz + 1 < gridZ ? static_cast<std::int64_t>((ix * gridY + iy) * gridZ + iz + 1)
                                    : -1}};
                // Looking only ahead tests each pair once. List order is not grid order: in a full
                // grid of 2 x 1 x 2 boxes the walk takes (0,0,0), (0,0,1), (1,0,1), (1,0,0), so
                // the box at (1,0,0) has position 3 while its z neighbour has position 2.
                for (std::int64_t box : ahead) {
                    if (box < 0)
                        continue;
                    const std::int32_t b = envelopeAt[static_cast<std::size_t>(box)];
                    if (b < 0)
                        continue;
                    // linkIfAdjacent takes the earlier envelope of the list first.
                    if (a < b)
                        linkIfAdjacent(envelopeByPosition[static_cast<std::size_t>(a)],
                                       envelopeByPosition[static_cast<std::size_t>(b)]);
                    else
                        linkIfAdjacent(envelopeByPosition[static_cast<std::size_t>(b)],
                                       envelopeByPosition[static_cast<std::size_t>(a)]);
                }
            }
        }
    }
}

// Link indices come in opposite pairs, 0 and 1 for x, 2 and 3 for y, 4 and 5 for z, lower side
// first, and both boxes are set. With equal y and z extents, a at x = 0 of size 4 and b at x = 4
// get link 1 and link 0. Materials are not compared: CantileverModelRule needs the link from a
// beam to an anchor of another material.
void EnvelopeBuilder::linkIfAdjacent(RectangularCuboidEnvelope* a, RectangularCuboidEnvelope* b)
{
    const bool sameX = a->getX() == b->getX() && a->getSizeX() == b->getSizeX();
    const bool sameY = a->getY() == b->getY() && a->getSizeY() == b->getSizeY();
    const bool sameZ = a->getZ() == b->getZ() && a->getSizeZ() == b->getSizeZ();
    if (sameY && sameZ) {
        if (a->getX() == b->getX() + b->getSizeX()) {
            a->setNeighbour(0, b);
            b->setNeighbour(1, a);
            return;
        }
        if (a->getX() + a->getSizeX() == b->getX()) {
            a->setNeighbour(1, b);
            b->setNeighbour(0, a);
            return;
        }
    }
    if (sameX && sameZ) {
        if (a->getY() == b->getY() + b->getSizeY()) {
            a->setNeighbour(2, b);
            b->setNeighbour(3, a);
            return;
        }
        if (a->getY() + a->getSizeY() == b->getY()) {
            a->setNeighbour(3, b);
            b->setNeighbour(2, a);
            return;
        }
    }
    if (sameX && sameY) {
        if (a->getZ() == b->getZ() + b->getSizeZ()) {
            a->setNeighbour(4, b);
            b->setNeighbour(5, a);
            return;
        }
        if (a->getZ() + a->getSizeZ() == b->getZ()) {
            a->setNeighbour(5, b);
            b->setNeighbour(4, a);
            return;
        }
    }
}

} // namespace ModelExtraction
} // namespace Model
