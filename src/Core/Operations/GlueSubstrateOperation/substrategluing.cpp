/*
 * Stacks the occupied layers of one cell volume on top of another and builds a new volume from the
 * material ids. computeGeometry() measures both volumes, checkParameters() tests a placement
 * against those measurements, and glue() has mergeVolumes() fill an id array from which it creates
 * the result. Cells are stored with z running fastest, then y, then x, so a cell lies at (x *
 * sizeY + y) * sizeZ + z in sources and result alike. The geometry must still match the volumes
 * when they are merged.
 */
#include "Core/Operations/GlueSubstrateOperation/substrategluing.h"

#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/voxel.h"
#include "Util/slabpassrunner.h"

#include <QThreadPool>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Core {
namespace Operations {

namespace {

using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;

// Highest and lowest z of a non-empty cell; found false for an empty volume.
struct Occupied
{
    // The two heights mean nothing while this is false.
    bool found = false;
    unsigned lowest = 0;
    unsigned highest = 0;
};

Occupied measure(TotalVolume& volume)
{
    Occupied result;
    const unsigned sz = volume.getSizeZ();
    const std::size_t columns = static_cast<std::size_t>(volume.getSizeX()) * volume.getSizeY();
    const Voxel* cells = volume.lockVoxels();
    for (std::size_t column = 0; column < columns; ++column) {
        const Voxel* c = cells + column * sz;
        unsigned z = 0;
        // Material id 0 marks an empty cell. For a column 0, 0, 3, 0, 7 the scan stops at z = 2
        // and the one from above at 4.
        while (z < sz && c[z].getMaterialId() == 0)
            ++z;
        if (z == sz)
            continue;
        unsigned top = sz - 1;
        // Needs no lower bound, since the cell at z is known to be occupied and stops it.
        while (c[top].getMaterialId() == 0)
            --top;
        if (!result.found) {
            result = {true, z, top};
        } else {
            result.lowest = std::min(result.lowest, z);
            result.highest = std::max(result.highest, top);
        }
    }
    volume.unlockVoxels();
    return result;
}

// Both volumes' cells for one scope: the top's mutex first, released last.
class PairLock
{
public:
    PairLock(TotalVolume& base, TotalVolume& top)
        : base(base), top(top), topCells(top.lockVoxels()), baseCells(base.lockVoxels())
    {
    }
    ~PairLock()
    {
        base.unlockVoxels();
        top.unlockVoxels();
    }
    PairLock(const PairLock&) = delete;
    PairLock& operator=(const PairLock&) = delete;

    TotalVolume& base;
    TotalVolume& top;
    // Members are initialised in declaration order, so topCells must stay ahead of baseCells for
    // the top to be locked first.
    const Voxel* topCells;
    const Voxel* baseCells;
};

} // namespace

SubstrateGluing::Geometry SubstrateGluing::computeGeometry(TotalVolume& base, TotalVolume& top)
{
    Geometry g;
    // Each volume is locked and released within its own measure() call, so the two locks are not
    // held together here.
    const Occupied below = measure(base);
    const Occupied above = measure(top);
    g.baseSizeX = base.getSizeX();
    g.baseSizeY = base.getSizeY();
    g.baseSizeZ = base.getSizeZ();
    g.topSizeX = top.getSizeX();
    g.topSizeY = top.getSizeY();
    g.topSizeZ = top.getSizeZ();
    // Heights count layers from z = 0, one more than the highest occupied index. With the base
    // filled up to z = 9 and the top from 2 to 6, baseHeight is 10, topBottom 2, topHeight 7 and
    // minimumSizeZ 10 + 7 - 2 = 15. An empty base counts as one layer, so the top then starts at z
    // = 1.
    g.baseHeight = below.found ? below.highest + 1 : 1;
    g.topEmpty = !above.found;
    g.topBottom = above.found ? above.lowest : top.getSizeZ();
    g.topHeight = above.found ? above.highest + 1 : 1;
    g.minimumSizeX = std::max(g.baseSizeX, g.topSizeX);
    g.minimumSizeY = std::max(g.baseSizeY, g.topSizeY);
    // An empty top would make this fall below the base; it is refused.
    g.minimumSizeZ = g.topEmpty ? g.baseHeight : g.baseHeight + g.topHeight - g.topBottom;
    // This is the room left at the minimum size; checkParameters() measures against the chosen
    // final size, so a larger volume allows more. The minimum is at least the top's size, so the
    // subtraction cannot wrap.
    g.maxDisplacementX = static_cast<int>(g.minimumSizeX - g.topSizeX);
    g.maxDisplacementY = static_cast<int>(g.minimumSizeY - g.topSizeY);
    // Cells are copied one to one without resampling, so the glued volume has a single cell size,
    // the larger of the two on each axis.
    g.cellSizeX = std::max(base.getCellSizeX(), top.getCellSizeX());
    g.cellSizeY = std::max(base.getCellSizeY(), top.getCellSizeY());
    g.cellSizeZ = std::max(base.getCellSizeZ(), top.getCellSizeZ());
    return g;
}

GlueSubstrateParameters SubstrateGluing::getPresetParameters(const Geometry& geometry)
{
    GlueSubstrateParameters p;
    p.finalSizeX = geometry.minimumSizeX;
    p.finalSizeY = geometry.minimumSizeY;
    // Leaves one empty layer above the top: with a minimum of 15 the preset is 16 and layer 15
    // stays empty.
    p.finalSizeZ = geometry.minimumSizeZ + 1;
    return p;
}

QString SubstrateGluing::checkParameters(const Geometry& g, const GlueSubstrateParameters& p)
{
    if (g.topEmpty)
        return QStringLiteral("the top cell volume is empty");
    if (p.finalSizeX < g.minimumSizeX || p.finalSizeY < g.minimumSizeY ||
        p.finalSizeZ < g.minimumSizeZ)
        return QStringLiteral("the final size is below the minimum size");
    // Negative shifts are ruled out before the casts, and the sums are made in 64 bits so that
    // they cannot wrap.
    if (p.displacementX < 0 || p.displacementY < 0 ||
        static_cast<std::uint64_t>(p.displacementX) + g.topSizeX > p.finalSizeX ||
        static_cast<std::uint64_t>(p.displacementY) + g.topSizeY > p.finalSizeY)
        return QStringLiteral("the displacement moves the top out of the volume");
    const unsigned long long xy = static_cast<unsigned long long>(p.finalSizeX) * p.finalSizeY;
    // Dividing avoids overflow in the triple product, and the zero test avoids dividing by zero.
    // At 2000 by 2000 cells, finalSizeZ may be at most 1073.
    if (xy != 0 && p.finalSizeZ > std::numeric_limits<std::uint32_t>::max() / xy)
        return QStringLiteral("the final size holds too many cells");
    return QString();
}

std::vector<unsigned> SubstrateGluing::mergeVolumes(TotalVolume& base, TotalVolume& top,
                                                    const Geometry& g,
                                                    const GlueSubstrateParameters& p)
{
    // An empty result means refusal. Sizes that differ from the geometry would make the loops
    // below read or write outside the arrays, and one volume passed as both would be locked twice
    // by PairLock.
    if (!checkParameters(g, p).isEmpty() || &base == &top || base.getSizeX() != g.baseSizeX ||
        base.getSizeY() != g.baseSizeY || base.getSizeZ() != g.baseSizeZ ||
        top.getSizeX() != g.topSizeX || top.getSizeY() != g.topSizeY ||
        top.getSizeZ() != g.topSizeZ)
        return std::vector<unsigned>();

    const unsigned fy = p.finalSizeY;
    const unsigned fz = p.finalSizeZ;
    // Starts as all empty, so cells that neither source covers stay material 0.
    std::vector<unsigned> ids(static_cast<std::size_t>(p.finalSizeX) * fy * fz, 0u);
    PairLock lock(base, top);
    const unsigned bx = g.baseSizeX, by = g.baseSizeY, bz = g.baseSizeZ;
    const unsigned tx = g.topSizeX, ty = g.topSizeY, tz = g.topSizeZ;
    const unsigned hb = g.baseHeight, zmin = g.topBottom, ht = g.topHeight;
    // The base part never reaches above its own size.
    const unsigned baseLayers = std::min(hb, bz);

    int poolThreads = QThreadPool::globalInstance()->maxThreadCount();
    unsigned slabCount = poolThreads > 0 ? static_cast<unsigned>(poolThreads) : 1;
    // Splits along x only if every slab gets at least two x layers of both volumes. With 8
    // threads, a top 12 wide gives 12 / 8 = 1 and the work stays in one slab.
    if (bx / slabCount < 2 || tx / slabCount < 2)
        slabCount = 1;
    const unsigned baseWidth = bx / slabCount;
    const unsigned topWidth = tx / slabCount;

    unsigned* result = ids.data();
    // Slabs share the result without locking because no cell is written twice: base cells go below
    // hb, top cells to hb and above, and each top x maps to its own rx.
    auto glueSlice = [&](unsigned, unsigned, unsigned slab) {
        const unsigned bx0 = slab * baseWidth;
        // The last slab takes the remainder: 100 layers in 8 slabs give seven of 12 and a last one
        // of 16.
        const unsigned bx1 = slab + 1 == slabCount ? bx : bx0 + baseWidth;
        for (unsigned x = bx0; x < bx1; ++x)
            for (unsigned y = 0; y < by; ++y) {
                const Voxel* from = lock.baseCells + (static_cast<std::size_t>(x) * by + y) * bz;
                unsigned* to = result + (static_cast<std::size_t>(x) * fy + y) * fz;
                for (unsigned z = 0; z < baseLayers; ++z)
                    to[z] = from[z].getMaterialId();
            }

        const unsigned tx0 = slab * topWidth;
        const unsigned tx1 = slab + 1 == slabCount ? tx : tx0 + topWidth;
        for (unsigned x = tx0; x < tx1; ++x) {
            // Reversing x here and z below while y stays the same makes a half turn about the y
            // axis, not a mirror image. With tx = 20 and a shift of 3, x = 0 goes to 22 and x = 19
            // to 3.
            const unsigned rx = p.invert ? static_cast<unsigned>(p.displacementX) + tx - 1 - x
                                         : x + static_cast<unsigned>(p.displacementX);
            for (unsigned y = 0; y < ty; ++y) {
                const Voxel* from = lock.topCells + (static_cast<std::size_t>(x) * ty + y) * tz;
                unsigned* to = result + (static_cast<std::size_t>(rx) * fy + y +
                                         static_cast<unsigned>(p.displacementY)) *
                                            fz;
                if (p.invert) {
                    // With hb = 10, zmin = 2 and ht = 7, source layer 6 lands at 10 and layer 2 at
                    // 14.
                    for (unsigned z = zmin; z < ht; ++z)
                        to[hb + ht - 1 - z] = from[z].getMaterialId();
                } else {
                    // Upright, the same numbers put layer 2 at 10 and layer 6 at 14. The top's
                    // lowest occupied layer rests on the base's highest as a whole, so hollows
                    // between them stay empty.
                    for (unsigned z = zmin; z < ht; ++z)
                        to[hb + z - zmin] = from[z].getMaterialId();
                }
            }
        }
    };

    if (slabCount == 1) {
        glueSlice(0, 0, 0);
    } else {
        Util::SlabPassRunner runner(slabCount);
        // The bounds are left at their defaults because glueSlice ignores them and works out its
        // ranges from the slab number.
        runner.run(std::vector<Util::SlabPassRunner::SlabBounds>(slabCount), glueSlice);
    }
    return ids;
}

TotalVolume* SubstrateGluing::glue(TotalVolume& base, TotalVolume& top, const Geometry& geometry,
                                   const GlueSubstrateParameters& parameters)
{
    const std::vector<unsigned> ids = mergeVolumes(base, top, geometry, parameters);
    // Empty after a refusal, and also when a final size is zero.
    if (ids.empty())
        return nullptr;
    // The caller owns the new volume. It takes the base's position, and only material ids are
    // passed on from the sources' cells.
    return new TotalVolume(parameters.finalSizeX, parameters.finalSizeY, parameters.finalSizeZ,
                           geometry.cellSizeX, geometry.cellSizeY, geometry.cellSizeZ,
                           base.getPosition(), ids);
}

} // namespace Operations
} // namespace Core
