#include "Model/Automaton/silattice.h"

#include "Model/Automaton/siatom.h"
#include "Model/Automaton/sicell.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/voxel.h"
#include "Model/Automaton/voxellock.h"

#include <boost/make_shared.hpp>

#include <cmath>

namespace Model {
namespace Automaton {

namespace {

constexpr unsigned siliconId = 1;
constexpr unsigned emptyId = 0;
constexpr float turnAboutZ = 45.0f;

} // namespace

SiLattice::SiLattice(TotalVolume* volume)
    : volume(volume), sizeX(volume->getSizeX()), sizeY(volume->getSizeY()),
      sizeZ(volume->getSizeZ()), position(volume->getPosition()), origin{0, 0, 0}, voxels(nullptr)
{
    // Single precision on purpose: 7 / 1.4f is exactly 5 in float, 5.00000007
    // in double.
    const float a = SiCellGeometry::latticeConstant;
    const float diagonal = std::sqrt(2.0f) * a;
    ni = static_cast<int>(std::ceil(static_cast<float>(sizeX + sizeY) / diagonal));
    nj = ni;
    nk = static_cast<int>(std::ceil(static_cast<float>(sizeZ) / a));
}

SiLattice::~SiLattice() = default;

void SiLattice::build()
{
    virtualAtoms.clear();
    cells.clear();

    // The turned square of ni x nj cells has its lowest corner here; its two
    // lower edges pass through the volume's front corners.
    const float half = static_cast<float>(sizeX) * 0.5f;
    origin = {static_cast<float>(position.x) + half, static_cast<float>(position.y) - half,
              static_cast<float>(position.z)};
    geometry = SiCellGeometry();
    geometry.rotate(0, 0, turnAboutZ);

    const float a = SiCellGeometry::latticeConstant;
    {
        VoxelLock lock(*volume);
        voxels = lock.get();
        const std::size_t cellCount = volume->getCellCount();
        for (std::size_t c = 0; c < cellCount; ++c)
            voxels[c].setAtomCount(0);

        for (int i = 0; i < ni; ++i)
            for (int j = 0; j < nj; ++j)
                for (int k = 0; k < nk; ++k) {
                    SiPoint cellOrigin = {static_cast<float>(i) * a, static_cast<float>(j) * a,
                                          static_cast<float>(k) * a};
                    SiCellGeometry::rotatePoint(cellOrigin, 0, 0, turnAboutZ);
                    cellOrigin = {cellOrigin[0] + origin[0], cellOrigin[1] + origin[1],
                                  cellOrigin[2] + origin[2]};
                    // The turned square is twice the footprint, so many
                    // candidates touch no silicon; check before allocating.
                    if (!touchesSilicon(cellOrigin))
                        continue;
                    boost::shared_ptr<SiCell> cell = boost::make_shared<SiCell>(cellOrigin);
                    if (classifyAtoms(*cell))
                        cells.emplace_hint(cells.end(), getCellKey(i, j, k), std::move(cell));
                }
        voxels = nullptr;
    }
    linkCells();
}

int SiLattice::getVoxelIndexAt(const SiPoint& point) const
{
    const float qx = (point[0] - static_cast<float>(position.x)) / volume->getCellSizeX();
    const float qy = (point[1] - static_cast<float>(position.y)) / volume->getCellSizeY();
    const float qz = (point[2] - static_cast<float>(position.z)) / volume->getCellSizeZ();
    if (!(qx >= 0.0f && qx < static_cast<float>(sizeX) && qy >= 0.0f &&
          qy < static_cast<float>(sizeY) && qz >= 0.0f && qz < static_cast<float>(sizeZ)))
        return -1;
    const unsigned x = static_cast<unsigned>(qx);
    const unsigned y = static_cast<unsigned>(qy);
    const unsigned z = static_cast<unsigned>(qz);
    return static_cast<int>((x * sizeY + y) * sizeZ + z);
}

bool SiLattice::touchesSilicon(const SiPoint& cellOrigin) const
{
    for (int site = 0; site < SiCell::atomsPerCell; ++site) {
        const SiPoint& offset = geometry.getPoint(site);
        const int index = getVoxelIndexAt(
            {cellOrigin[0] + offset[0], cellOrigin[1] + offset[1], cellOrigin[2] + offset[2]});
        if (index >= 0 && voxels[index].getMaterialId() == siliconId)
            return true;
    }
    return false;
}

bool SiLattice::classifyAtoms(SiCell& cell)
{
    bool anySilicon = false;
    for (int site = 0; site < SiCell::atomsPerCell; ++site) {
        SiAtom& atom = *cell.getAtom(site);
        SiPoint p;
        geometry.getAtomPosition(atom, p);
        const int index = getVoxelIndexAt(p);
        if (index < 0) {
            atom.setState(SiAtom::stateAbsent);
            continue;
        }
        atom.setVoxelIndex(index);
        Voxel& voxel = voxels[index];
        const unsigned material = voxel.getMaterialId();
        if (material == siliconId) {
            atom.setState(SiAtom::stateSilicon);
            voxel.setAtomCount(voxel.getAtomCount() + 1);
            anySilicon = true;
        } else if (material == emptyId) {
            atom.setState(SiAtom::stateAbsent);
        } else {
            atom.setState(SiAtom::stateFixed);
        }
    }
    return anySilicon;
}

int SiLattice::getNeighbourCellKey(int i, int j, int k, int direction) const
{
    int di = 0, dj = 0, dk = 0;
    switch (direction) {
    case SiCell::directionI:
        di = 1;
        break;
    case SiCell::directionK:
        dk = 1;
        break;
    case SiCell::directionIK:
        di = 1;
        dk = 1;
        break;
    case SiCell::directionIJ:
        di = 1;
        dj = 1;
        break;
    case SiCell::directionJK:
        dj = 1;
        dk = 1;
        break;
    case SiCell::directionJ:
        dj = 1;
        break;
    default:
        return 0;
    }
    if ((di && i >= ni - 1) || (dj && j >= nj - 1) || (dk && k >= nk - 1))
        return 0;
    return getCellKey(i + di, j + dj, k + dk);
}

void SiLattice::linkCells()
{
    static constexpr int order[] = {SiCell::directionJ,  SiCell::directionI,  SiCell::directionK,
                                    SiCell::directionIJ, SiCell::directionIK, SiCell::directionJK};
    constexpr int directionCount = sizeof(order) / sizeof(order[0]);
    if (nj <= 0 || nk <= 0)
        return;
    // A neighbour's key is this cell's key plus a fixed offset per direction,
    // so one cursor per direction walks the map forward once instead of a
    // tree search per cell and direction.
    CellMap::const_iterator cursors[directionCount];
    for (auto& cursor : cursors)
        cursor = cells.begin();
    for (const auto& entry : cells) {
        const int key = entry.first;
        const int k = key % nk;
        const int j = (key / nk) % nj;
        const int i = key / (nk * nj);
        for (int d = 0; d < directionCount; ++d) {
            const int neighbourKey = getNeighbourCellKey(i, j, k, order[d]);
            if (neighbourKey == 0)
                continue;
            CellMap::const_iterator& cursor = cursors[d];
            while (cursor != cells.end() && cursor->first < neighbourKey)
                ++cursor;
            if (cursor != cells.end() && cursor->first == neighbourKey)
                entry.second->link(*cursor->second, order[d]);
        }
    }
}

} // namespace Automaton
} // namespace Model
