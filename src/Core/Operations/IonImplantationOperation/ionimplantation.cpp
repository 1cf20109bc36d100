#include "Core/Operations/IonImplantationOperation/ionimplantation.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>

namespace Core {
namespace Operations {

IonImplantation::IonImplantation(Model::Automaton::TotalVolume* volume,
                                 const IonImplantationParameters& parameters)
    : RelaxingStep(volume, parameters.annealingDistance), material(parameters.dopant),
      implantationDepth(parameters.implantationDepth), verticalSpread(parameters.verticalSpread),
      annealingDistance(parameters.annealingDistance),
      band(static_cast<float>(static_cast<double>(cellSizeZ) / 2 +
                              static_cast<double>(parameters.verticalSpread)))
{
    computeNeighbourOffsets();
    propagationMaterials.insert(parameters.dopableMaterials.begin(),
                                parameters.dopableMaterials.end());
    dopable = MaterialSet(propagationMaterials);
    columnTops.resize(static_cast<std::size_t>(threadCount));
    firstTopPlane.resize(static_cast<std::size_t>(threadCount));
    bandFirst = static_cast<int>(sizeZ) + 1;
    bandLast = 0;
    for (unsigned d = 1; d <= sizeZ; ++d) {
        // Written so that a depth or spread that is not a number makes no
        // band.
        if (std::fabs(static_cast<float>(d) * cellSizeZ - implantationDepth) <= band) {
            bandFirst = std::min(bandFirst, static_cast<int>(d));
            bandLast = static_cast<int>(d);
        }
    }
    completesInit = true;
    // Vectors change only by relaxation, the only useful initial vectors are
    // the band's, and every free dopable neighbour of the band starts in the
    // front.
    pushOnlyImprovableNeighbours = true;
}

void IonImplantation::implant()
{
    run(getDistanceStepCount(annealingDistance, getSmallestCellSize()));
}

inline unsigned IonImplantation::topAt(unsigned slab, unsigned x, unsigned y) const
{
    return columnTops[slab][(x - firstTopPlane[slab]) * sizeY + y];
}

void IonImplantation::initSlab(unsigned x0, unsigned x1, unsigned slab)
{
    // The hand-off sets stay empty here, but a second run must not find the
    // last run's in them.
    QMutexLocker lock(&slabMutexes[slab]);
    toPrevious[slab].clear();
    toNext[slab].clear();
    changes[slab].clear();
    CellIndexSet& front = fronts[slab];
    front.clear();

    // Whether a neighbour is in the band depends on its column's top: keep
    // them for the slab's planes and one plane on either side.
    const unsigned first = x0 > 0 ? x0 - 1 : 0;
    const unsigned last = std::min(sizeX, x1 + 1);
    std::vector<unsigned>& tops = columnTops[slab];
    tops.resize(static_cast<std::size_t>(last - first) * sizeY);
    firstTopPlane[slab] = first;
    for (unsigned x = first; x < last; ++x)
        for (unsigned y = 0; y < sizeY; ++y) {
            const unsigned column = (x * sizeY + y) * sizeZ;
            unsigned top = sizeZ;
            while (top > 0 && voxels[column + top - 1].getMaterialId() == 0)
                --top;
            tops[(x - first) * sizeY + y] = top;
        }

    // A column whose top is t holds its band at z = t - bandLast to
    // t - bandFirst (where those cells are dopable).
    struct Column
    {
        unsigned first;
        int bandLow;
        int bandHigh;
    };
    const auto columnAt = [&](unsigned x, unsigned y) {
        const int top = static_cast<int>(topAt(slab, x, y));
        return Column{(x * sizeY + y) * sizeZ, top - bandLast, top - bandFirst};
    };
    const auto inBandOf = [](const Column& c, int z) { return z >= c.bandLow && z <= c.bandHigh; };

    const float a = annealingDistance;
    const bool hasBand = bandFirst <= bandLast;
    // Away from every band the rule only asks whether a cell is dopable;
    // materials come in runs along a column, so the answer is kept for the
    // last id asked.
    unsigned lastId = 0;
    bool lastDopable = isDopable(0);
    const auto setPlain = [&](Model::Automaton::Voxel & voxel) __attribute__((always_inline))
    {
        const unsigned id = voxel.getMaterialId();
        if (id != lastId) {
            lastId = id;
            lastDopable = isDopable(id);
        }
        voxel.setFixed(!lastDopable);
        voxel.setDistance(a, a, a);
    };
    for (unsigned x = x0; x < x1; ++x)
        for (unsigned y = 0; y < sizeY; ++y) {
            const Column own = columnAt(x, y);
            const unsigned top = topAt(slab, x, y);
            Column beside[4];
            int besideCount = 0;
            if (y > 0)
                beside[besideCount++] = columnAt(x, y - 1);
            if (y + 1 < sizeY)
                beside[besideCount++] = columnAt(x, y + 1);
            if (x > 0)
                beside[besideCount++] = columnAt(x - 1, y);
            if (x + 1 < sizeX)
                beside[besideCount++] = columnAt(x + 1, y);
            // The cells that may lie in or next to a band: from one below the
            // column's own band to one above it, and the neighbours' bands
            // beside it. Outside that span no test of the rule can hold.
            int low = static_cast<int>(top);
            int high = -1;
            if (hasBand) {
                low = own.bandLow - 1;
                high = own.bandHigh + 1;
                for (int k = 0; k < besideCount; ++k) {
                    low = std::min(low, beside[k].bandLow);
                    high = std::max(high, beside[k].bandHigh);
                }
                low = std::max(low, 0);
                high = std::min(high, static_cast<int>(top) - 1);
                if (low > high) {
                    low = static_cast<int>(top);
                    high = -1;
                }
            }
            const unsigned spanFirst = low <= high ? static_cast<unsigned>(low) : top;
            const unsigned spanEnd = low <= high ? static_cast<unsigned>(high) + 1 : top;
            for (unsigned z = 0; z < spanFirst; ++z)
                setPlain(voxels[own.first + z]);
            // Each cell's rule depends on its own depth: ascending z keeps the
            // front in cell order.
            const auto ruleAt = [&](unsigned z) __attribute__((always_inline))
            {
                const int iz = static_cast<int>(z);
                Model::Automaton::Voxel& voxel = voxels[own.first + z];
                if (!isDopable(voxel.getMaterialId())) {
                    voxel.setFixed(true);
                    voxel.setDistance(a, a, a);
                    return;
                }
                if (inBandOf(own, iz)) {
                    voxel.setFixed(true);
                    voxel.setDistance(0, 0, 0);
                    return;
                }
                voxel.setFixed(false);
                voxel.setDistance(a, a, a);
                // Next to a band cell: a dopable one in a band position.
                bool next =
                    (z > 0 && inBandOf(own, iz - 1) &&
                     isDopable(voxels[own.first + z - 1].getMaterialId())) ||
                    (inBandOf(own, iz + 1) && isDopable(voxels[own.first + z + 1].getMaterialId()));
                for (int k = 0; k < besideCount && !next; ++k)
                    next = inBandOf(beside[k], iz) &&
                           isDopable(voxels[beside[k].first + z].getMaterialId());
                if (next)
                    front.insert(own.first + z);
            };
            // The column's own band within the span: fixed cells, at no
            // distance where dopable, never in the front.
            const unsigned bandFrom = std::min(
                spanEnd, static_cast<unsigned>(std::max(own.bandLow, static_cast<int>(spanFirst))));
            const unsigned bandEnd =
                std::max(bandFrom, static_cast<unsigned>(std::max(
                                       std::min(own.bandHigh + 1, static_cast<int>(spanEnd)), 0)));
            for (unsigned z = spanFirst; z < bandFrom; ++z)
                ruleAt(z);
            for (unsigned z = bandFrom; z < bandEnd; ++z) {
                Model::Automaton::Voxel& voxel = voxels[own.first + z];
                const float d = isDopable(voxel.getMaterialId()) ? 0.0f : a;
                voxel.setFixed(true);
                voxel.setDistance(d, d, d);
            }
            for (unsigned z = bandEnd; z < spanEnd; ++z)
                ruleAt(z);
            for (unsigned z = spanEnd; z < top; ++z)
                setPlain(voxels[own.first + z]);
            for (unsigned z = top; z < sizeZ; ++z) {
                Model::Automaton::Voxel& voxel = voxels[own.first + z];
                voxel.setFixed(true);
                voxel.setDistance(a, a, a);
            }
        }
    front.seal();
}

void IonImplantation::completeInitSlab(unsigned x0, unsigned x1, unsigned slab)
{
    for (unsigned x = x0; x < x1; ++x)
        for (unsigned y = 0; y < sizeY; ++y) {
            const unsigned column = (x * sizeY + y) * sizeZ;
            const int top = static_cast<int>(topAt(slab, x, y));
            for (int z = std::max(0, top - bandLast); z <= top - bandFirst; ++z) {
                Model::Automaton::Voxel& voxel = voxels[column + static_cast<unsigned>(z)];
                if (isDopable(voxel.getMaterialId()))
                    voxel.setMaterialId(material);
            }
        }
}

void IonImplantation::initCell(unsigned, unsigned) {}

inline auto IonImplantation::rule() const
{
    return [this](const Model::Automaton::Voxel& voxel, unsigned& newMaterial) {
        if (voxel.isFixed() || !isDopable(voxel.getMaterialId()))
            return false;
        newMaterial = material;
        return true;
    };
}

template class RelaxingStep<IonImplantation>;

} // namespace Operations
} // namespace Core
