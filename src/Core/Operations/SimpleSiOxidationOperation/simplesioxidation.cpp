#include "Core/Operations/SimpleSiOxidationOperation/simplesioxidation.h"

#include <cmath>

namespace Core {
namespace Operations {

SimpleSiOxidation::SimpleSiOxidation(Model::Automaton::TotalVolume* volume,
                                     const SimpleSiOxidationParameters& parameters)
    : AbstractDistanceCountingAutomatonBase(volume), totalThickness(0),
      micronConversion(parameters.micronConversion), outerLimitSquared(0), innerLimitSquared(0),
      parameters(parameters)
{
    // Distances are sums of cell sizes: the offsets point away from the
    // seeds whichever way a step goes.
    computeNeighbourOffsets();
    for (auto& offset : neighbourOffsets)
        for (float& component : offset)
            component = std::fabs(component);
    oxidizableMaterials.insert(parameters.oxidizableMaterials.begin(),
                               parameters.oxidizableMaterials.end());
    oxidizable = MaterialSet(oxidizableMaterials);
    propagationMaterials = oxidizableMaterials;
    propagationMaterials.insert(0);
    kindRings.resize(static_cast<std::size_t>(threadCount));
    seedRings.resize(static_cast<std::size_t>(threadCount));
}

SimpleSiOxidation::~SimpleSiOxidation() = default;

SimpleSiOxidation::DealGroveGrowth SimpleSiOxidation::dealGrove(double hours, double kelvin,
                                                                double atmospheres)
{
    DealGroveGrowth growth;
    const double u = 1000.0 / kelvin;
    growth.parabolicRate =
        1297.907373 * std::exp(-14.92366568 * u) * (0.999264839884312 * atmospheres);
    growth.linearRate = 7973245.767 * std::exp(-23.43965534 * u);
    growth.a = growth.parabolicRate / growth.linearRate;
    // x^2 + A x = B (t + tau), tau putting the initial 0.025 um in place.
    growth.tau = (0.025 * growth.a + 0.000625) / growth.parabolicRate;
    growth.thickness =
        (std::sqrt((growth.tau + hours) * 4.0 * growth.parabolicRate + growth.a * growth.a) -
         growth.a) *
        0.5;
    return growth;
}

bool SimpleSiOxidation::oxidize()
{
    if (parameters.timeGiven)
        return oxidizeForTime(parameters.oxidationTime, parameters.temperature,
                              parameters.pressure);
    return oxidizeThickness(parameters.oxideThickness);
}

bool SimpleSiOxidation::oxidizeForTime(double hours, double kelvin, double atmospheres)
{
    return oxidizeThickness(dealGrove(hours, kelvin, atmospheres).thickness);
}

namespace {

// The outward 56 % of a thickness, and the consumed rest, as the run uses
// them.
float outwardPart(double thickness)
{
    return static_cast<float>(thickness * static_cast<double>(0.56f));
}

float consumedPart(double thickness, float outward)
{
    return static_cast<float>(thickness - static_cast<double>(outward));
}

bool isFiniteGrowth(double thickness)
{
    const float outward = outwardPart(thickness);
    return std::isfinite(thickness) && std::isfinite(outward) &&
           std::isfinite(consumedPart(thickness, outward));
}

} // namespace

double SimpleSiOxidation::getThickness(const SimpleSiOxidationParameters& parameters)
{
    const double micrometres =
        parameters.timeGiven
            ? dealGrove(parameters.oxidationTime, parameters.temperature, parameters.pressure)
                  .thickness
            : parameters.oxideThickness;
    return micrometres * parameters.micronConversion;
}

bool SimpleSiOxidation::hasFiniteGrowth(const SimpleSiOxidationParameters& parameters)
{
    return isFiniteGrowth(getThickness(parameters));
}

bool SimpleSiOxidation::oxidizeThickness(double micrometres)
{
    const double thickness = micrometres * micronConversion;
    // A pressure or temperature of 0 gives no finite thickness; running on
    // would flood every reachable cell.
    if (!isFiniteGrowth(thickness))
        return false;
    const float outward = outwardPart(thickness);
    const float consumed = consumedPart(thickness, outward);
    // No oxide at all: with limits of 0 every empty cell, which starts at
    // the thickness from everything, would pass as grown oxide.
    if (!(thickness > 0))
        return true;
    totalThickness = thickness;
    outerLimitSquared = outward * outward;
    innerLimitSquared = consumed * consumed;
    run(getStepCount(outward, getSmallestCellSize()));
    return true;
}

unsigned SimpleSiOxidation::getStepCount(float outward, float smallestCellSize)
{
    return toStepCount(std::ceil(static_cast<double>(outward) * distanceFactor /
                                 static_cast<double>(smallestCellSize)));
}

bool SimpleSiOxidation::hasEmptyNeighbour(unsigned x, unsigned y, unsigned z) const
{
    const unsigned cell = (x * sizeY + y) * sizeZ + z;
    return hasFaceNeighbour(cell, x, y, z, false);
}

bool SimpleSiOxidation::isSeed(unsigned x, unsigned y, unsigned z) const
{
    const unsigned cell = (x * sizeY + y) * sizeZ + z;
    return isOxidizable(voxels[cell].getMaterialId()) && hasEmptyNeighbour(x, y, z);
}

void SimpleSiOxidation::addToFrontIfNeeded(unsigned x, unsigned y, unsigned z, unsigned slab)
{
    const unsigned cell = (x * sizeY + y) * sizeZ + z;
    bool inside[6];
    unsigned index[6];
    getFaceNeighbours(cell, x, y, z, inside, index);
    const bool empty = voxels[cell].getMaterialId() == 0;
    for (int k = 0; k < 6; ++k) {
        if (!inside[k])
            continue;
        unsigned nx, ny, nz;
        getCellCoordinates(index[k], nx, ny, nz);
        // An empty cell waits for an oxidizable neighbour, an oxidizable one
        // for a seed.
        if (empty ? isOxidizable(voxels[index[k]].getMaterialId()) : isSeed(nx, ny, nz)) {
            fronts[slab].insert(cell);
            return;
        }
    }
}

void SimpleSiOxidation::initCell(unsigned cell, unsigned slab)
{
    unsigned x, y, z;
    getCellCoordinates(cell, x, y, z);
    Model::Automaton::Voxel& voxel = voxels[cell];
    const float t = static_cast<float>(totalThickness);
    const unsigned id = voxel.getMaterialId();
    if (id != 0 && !isOxidizable(id)) {
        voxel.setFixed(true);
        voxel.setDistance(t, t, t);
        return;
    }
    if (id != 0 && hasEmptyNeighbour(x, y, z)) {
        voxel.setFixed(true);
        voxel.setDistance(0, 0, cellSizeZ / 2);
        return;
    }
    voxel.setFixed(false);
    voxel.setDistance(t, t, t);
    addToFrontIfNeeded(x, y, z, slab);
}

void SimpleSiOxidation::fillKinds(unsigned x, std::uint8_t* kinds) const
{
    const Model::Automaton::Voxel* cells = voxels + static_cast<std::size_t>(x) * sizeY * sizeZ;
    const std::size_t count = static_cast<std::size_t>(sizeY) * sizeZ;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned id = cells[i].getMaterialId();
        kinds[i] = id == 0 ? emptyKind : isOxidizable(id) ? oxidizableKind : otherKind;
    }
}

void SimpleSiOxidation::fillSeeds(const std::uint8_t* below, const std::uint8_t* kinds,
                                  const std::uint8_t* above, std::uint8_t* seeds) const
{
    std::size_t i = 0;
    for (unsigned y = 0; y < sizeY; ++y)
        for (unsigned z = 0; z < sizeZ; ++z, ++i)
            seeds[i] = kinds[i] == oxidizableKind &&
                       ((z > 0 && kinds[i - 1] == emptyKind) ||
                        (z + 1 < sizeZ && kinds[i + 1] == emptyKind) ||
                        (y > 0 && kinds[i - sizeZ] == emptyKind) ||
                        (y + 1 < sizeY && kinds[i + sizeZ] == emptyKind) ||
                        (below && below[i] == emptyKind) || (above && above[i] == emptyKind));
}

void SimpleSiOxidation::initPlane(unsigned x, const std::uint8_t* kindsBelow,
                                  const std::uint8_t* kinds, const std::uint8_t* kindsAbove,
                                  const std::uint8_t* seedsBelow, const std::uint8_t* seeds,
                                  const std::uint8_t* seedsAbove, unsigned slab)
{
    // Face neighbours x - 1 and x + 1 are the same (y, z) of the planes
    // below and above; the rules are those of initCell.
    const float t = static_cast<float>(totalThickness);
    const float seedHeight = cellSizeZ / 2;
    CellIndexSet& front = fronts[slab];
    unsigned cell = x * sizeY * sizeZ;
    std::size_t i = 0;
    for (unsigned y = 0; y < sizeY; ++y)
        for (unsigned z = 0; z < sizeZ; ++z, ++i, ++cell) {
            Model::Automaton::Voxel& voxel = voxels[cell];
            switch (kinds[i]) {
            case oxidizableKind:
                if (seeds[i]) {
                    voxel.setFixed(true);
                    voxel.setDistance(0, 0, seedHeight);
                    break;
                }
                voxel.setFixed(false);
                voxel.setDistance(t, t, t);
                if ((z > 0 && seeds[i - 1]) || (z + 1 < sizeZ && seeds[i + 1]) ||
                    (y > 0 && seeds[i - sizeZ]) || (y + 1 < sizeY && seeds[i + sizeZ]) ||
                    (seedsBelow && seedsBelow[i]) || (seedsAbove && seedsAbove[i]))
                    front.insert(cell);
                break;
            case emptyKind:
                voxel.setFixed(false);
                voxel.setDistance(t, t, t);
                if ((z > 0 && kinds[i - 1] == oxidizableKind) ||
                    (z + 1 < sizeZ && kinds[i + 1] == oxidizableKind) ||
                    (y > 0 && kinds[i - sizeZ] == oxidizableKind) ||
                    (y + 1 < sizeY && kinds[i + sizeZ] == oxidizableKind) ||
                    (kindsBelow && kindsBelow[i] == oxidizableKind) ||
                    (kindsAbove && kindsAbove[i] == oxidizableKind))
                    front.insert(cell);
                break;
            default:
                voxel.setFixed(true);
                voxel.setDistance(t, t, t);
                break;
            }
        }
}

void SimpleSiOxidation::initSlab(unsigned x0, unsigned x1, unsigned slab)
{
    CellIndexSet& front = fronts[slab];
    front.clear();
    // Whether a free oxidizable cell joins the front depends on whether its
    // neighbours have an empty neighbour: the kinds of the planes x - 2 to
    // x + 2 around the plane x being set. The scan keeps the kinds of four
    // planes and the seeds of three in rings, so every cell's material is
    // read about once.
    const std::size_t plane = static_cast<std::size_t>(sizeY) * sizeZ;
    std::vector<std::uint8_t>& kindRing = kindRings[slab];
    std::vector<std::uint8_t>& seedRing = seedRings[slab];
    kindRing.resize(4 * plane);
    seedRing.resize(3 * plane);
    const auto kindsOf = [&](long p) -> std::uint8_t* {
        return p < 0 || p >= static_cast<long>(sizeX) ? nullptr : kindRing.data() + (p % 4) * plane;
    };
    const auto seedsOf = [&](long p) -> std::uint8_t* {
        return p < 0 || p >= static_cast<long>(sizeX) ? nullptr : seedRing.data() + (p % 3) * plane;
    };
    const long first = static_cast<long>(x0);
    for (long p = first - 2; p <= first + 1; ++p)
        if (std::uint8_t* kinds = kindsOf(p))
            fillKinds(static_cast<unsigned>(p), kinds);
    for (long p = first - 1; p <= first; ++p)
        if (std::uint8_t* seeds = seedsOf(p))
            fillSeeds(kindsOf(p - 1), kindsOf(p), kindsOf(p + 1), seeds);
    for (long x = first; x < static_cast<long>(x1); ++x) {
        if (std::uint8_t* kinds = kindsOf(x + 2))
            fillKinds(static_cast<unsigned>(x + 2), kinds);
        if (std::uint8_t* seeds = seedsOf(x + 1))
            fillSeeds(kindsOf(x), kindsOf(x + 1), kindsOf(x + 2), seeds);
        initPlane(static_cast<unsigned>(x), kindsOf(x - 1), kindsOf(x), kindsOf(x + 1),
                  seedsOf(x - 1), seedsOf(x), seedsOf(x + 1), slab);
    }
    front.seal();
}

void SimpleSiOxidation::processCell(unsigned cell, int x0, int x1, CellIndexSet& newFront,
                                    unsigned slab)
{
    const Model::Automaton::Voxel& voxel = voxels[cell];
    if (voxel.isFixed())
        return;
    // A free cell that is not empty is oxidizable. Only distances move in
    // the steps; the final pass turns cells into oxide.
    const unsigned id = voxel.getMaterialId();
    relaxDistance(cell, id == 0 ? outerLimitSquared : innerLimitSquared, id, x0, x1, newFront,
                  slab);
}

void SimpleSiOxidation::finalizeSlab(unsigned x0, unsigned x1, unsigned)
{
    const std::size_t plane = static_cast<std::size_t>(sizeY) * sizeZ;
    Model::Automaton::Voxel* const end = voxels + x1 * plane;
    for (Model::Automaton::Voxel* voxel = voxels + x0 * plane; voxel < end; ++voxel)
        finalizeAt(*voxel);
}

void SimpleSiOxidation::finalizeCell(unsigned cell, unsigned)
{
    finalizeAt(voxels[cell]);
}

} // namespace Operations
} // namespace Core
