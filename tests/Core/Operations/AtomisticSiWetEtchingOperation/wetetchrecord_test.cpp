// The lattice wet etches against results recorded before the set-up learnt
// to walk only the atoms that can take part: atom states, bonds and masses,
// the virtual atoms in list order, the cells and their atom counts, the
// passes run and the atoms removed, after every run of a few sequences of
// runs, at several thread counts.
//
// tests/data/lattice/wetetch_runs.txt was written by this test, built from
// commit 3f2e01e, with FABRISCA_WRITE_WETETCH_RUNS set to the file's path;
// at 1, 3, 8 and 15 threads that code gave the same lines, and the last four
// lines hold the order of its virtual atoms at each.

#include "Core/Operations/AtomisticSiWetEtchingOperation/atomicstructuresimplesiwetetch.h"
#include "Core/Operations/ContinousWetEtchOperation/continuoswetetching.h"
#include "Model/Automaton/siatom.h"
#include "Model/Automaton/sicell.h"
#include "Model/Automaton/silattice.h"
#include "support/testvolumes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace TestSupport;
using Core::Operations::AtomicStructureSimpleSiWetEtch;
using Core::Operations::ContinuosWetEtching;
using Core::Operations::LatticeWetEtchBase;
using Core::Operations::WetEtchParameters;
using Model::Automaton::SiAtom;
using Model::Automaton::SiCell;
using Model::Automaton::SiLattice;

const unsigned silicon = 1;
const unsigned oxide = 3;

// FNV-1a over the bytes of 64-bit words.
class Digest
{
public:
    void add(std::uint64_t word)
    {
        for (int b = 0; b < 8; ++b) {
            value ^= (word >> (8 * b)) & 0xff;
            value *= 1099511628211ull;
        }
    }
    std::uint64_t get() const { return value; }

private:
    std::uint64_t value = 14695981039346656037ull;
};

std::uint64_t bitsOf(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// One line per run: what the etch reports and what it left in the lattice
// and the cells.
std::string describe(const std::string& name, const LatticeWetEtchBase* etch, TotalVolume& volume,
                     std::uint64_t* order = nullptr)
{
    const SiLattice& lattice = *volume.getSiLattice();
    std::map<const SiCell*, int> keyOf;
    for (const auto& entry : lattice.getCells())
        keyOf[entry.second.get()] = entry.first;

    unsigned states[4] = {0, 0, 0, 0};
    Digest atoms;
    for (const auto& entry : lattice.getCells())
        for (const auto& atom : entry.second->getAtoms()) {
            ++states[atom->getState() & 3];
            atoms.add(std::uint64_t(atom->getState()));
            atoms.add(std::uint64_t(atom->getVoxelIndex()));
            atoms.add(bitsOf(atom->getMass()));
            // Partners by unit cell and site; a virtual partner as ~1.
            for (unsigned k = 0; k < 4; ++k) {
                const SiAtom* partner = atom->getBond(k);
                const SiCell* cell = partner ? partner->getCell() : nullptr;
                atoms.add(!partner ? ~0ull
                          : !cell  ? ~1ull
                                   : std::uint64_t(keyOf[cell]) * 8 +
                                        std::uint64_t(cell->getSiteIndex(partner)));
            }
        }
    Digest origins;
    for (const auto& entry : lattice.getCells()) {
        origins.add(std::uint64_t(entry.first));
        for (int d = 0; d < 3; ++d)
            origins.add(bitsOf(entry.second->getOrigin()[d]));
    }

    // Each virtual atom by the lattice atom and slot it closes. The list
    // holds the slabs' virtual atoms one slab after the other, so its order
    // depends on the slab count: the set is compared across thread counts,
    // the order at each.
    std::vector<std::uint64_t> closed;
    for (const auto& fixed : lattice.getVirtualAtoms()) {
        std::uint64_t code = std::uint64_t(fixed->getState());
        for (unsigned m = 0; m < 4; ++m)
            if (const SiAtom* partner = fixed->getBond(m)) {
                const SiCell* cell = partner->getCell();
                code = code * 4 + m;
                code = code * 1000003 + (cell ? std::uint64_t(keyOf[cell]) * 8 +
                                                    std::uint64_t(cell->getSiteIndex(partner))
                                              : ~0ull);
            }
        closed.push_back(code);
    }
    Digest virtualOrder;
    for (std::uint64_t code : closed)
        virtualOrder.add(code);
    std::sort(closed.begin(), closed.end());
    Digest virtuals;
    for (std::uint64_t code : closed)
        virtuals.add(code);

    Digest cells, counts;
    std::size_t siliconCells = 0;
    const Voxel* voxels = volume.lockVoxels();
    for (std::size_t i = 0; i < volume.getCellCount(); ++i) {
        cells.add(voxels[i].getMaterialId());
        counts.add(voxels[i].getAtomCount());
        siliconCells += voxels[i].getMaterialId() == silicon;
    }
    volume.unlockVoxels();

    std::ostringstream line;
    line << name;
    if (etch)
        line << " passes " << etch->getPassesRun() << " removed " << etch->getRemovedAtomCount();
    line << " unit_cells " << lattice.getCells().size() << " absent " << states[0] << " silicon "
         << states[1] << " fixed " << states[3] << " virtual " << lattice.getVirtualAtoms().size()
         << " silicon_cells " << siliconCells << std::hex << " origins " << origins.get()
         << " atoms " << atoms.get() << " virtuals " << virtuals.get() << " cells " << cells.get()
         << " counts " << counts.get();
    if (order)
        *order = virtualOrder.get();
    return line.str();
}

enum class Kind
{
    atomistic,
    continuous
};

struct Run
{
    Kind kind;
    double depth;
    // Changes the cells before the run, as another step would without
    // rebuilding the lattice.
    std::function<void(TotalVolume&)> before;
};

struct Sequence
{
    const char* name;
    std::function<std::unique_ptr<TotalVolume>()> volume;
    std::vector<Run> runs;
};

// Silicon below z = top under oxide at z = top with a window.
MaterialAt windowed(unsigned top, unsigned x0, unsigned x1, unsigned y0, unsigned y1)
{
    return [=](unsigned x, unsigned y, unsigned z) {
        if (z < top)
            return silicon;
        if (z == top && !(x >= x0 && x < x1 && y >= y0 && y < y1))
            return oxide;
        return 0u;
    };
}

void setBlock(TotalVolume& volume, unsigned x0, unsigned x1, unsigned y0, unsigned y1, unsigned z0,
              unsigned z1, unsigned material)
{
    Voxel* voxels = volume.lockVoxels();
    for (unsigned x = x0; x < x1; ++x)
        for (unsigned y = y0; y < y1; ++y)
            for (unsigned z = z0; z < z1; ++z)
                voxels[volume.index(x, y, z)].setMaterialId(material);
    volume.unlockVoxels();
}

std::vector<Sequence> sequences()
{
    return {
        // A pit under a window, then a second etch on the same lattice.
        {"pit",
         [] { return makeVolume(40, 36, 20, windowed(10, 12, 30, 10, 26)); },
         {{Kind::atomistic, 6, {}}, {Kind::atomistic, 1.5, {}}, {Kind::atomistic, 0, {}}}},
        // Silicon riddled with empty cells and cells of material 2.
        {"riddled",
         [] { return makeRandomVolume(13, 9, 10, 31, 1, 6, 1); },
         {{Kind::atomistic, 2.5, {}}, {Kind::atomistic, 0.5, {}}}},
        // Off the origin, cells that are not cubes, holes in the top.
        {"offset",
         [] {
             std::unique_ptr<TotalVolume> volume(
                 new TotalVolume(17, 12, 10, 0.8f, 1.0f, 1.25f, Util::Vector3D(-3.5, 2.25, 1.0),
                                 cellIds(17, 12, 10, [](unsigned x, unsigned y, unsigned z) {
                                     if (z < 5)
                                         return (x * 5 + y * 3 + z) % 11 == 0 ? 0u : silicon;
                                     if (z == 5)
                                         return (x / 4 + y / 3) % 3 == 0 ? 0u : 2u;
                                     return 0u;
                                 })));
             return volume;
         },
         {{Kind::atomistic, 2, {}}, {Kind::atomistic, 1, {}}}},
        // Cells changed between two etches without a new lattice: emptied,
        // turned into another material, and empty cells turned to silicon.
        {"changed",
         [] { return makeVolume(24, 22, 12, windowed(7, 6, 18, 5, 17)); },
         {{Kind::atomistic, 2, {}},
          {Kind::atomistic, 1,
           [](TotalVolume& v) {
               setBlock(v, 2, 6, 3, 9, 4, 7, 0);
               setBlock(v, 10, 14, 8, 12, 2, 5, 4);
               setBlock(v, 8, 16, 8, 14, 7, 9, silicon);
           }},
          {Kind::atomistic, 1, {}},
          {Kind::atomistic, 0.75, [](TotalVolume& v) { setBlock(v, 0, 24, 0, 22, 0, 1, 0); }}}},
        // A wider lattice off the origin over a stepped silicon surface.
        {"wide",
         [] {
             return std::unique_ptr<TotalVolume>(
                 new TotalVolume(70, 50, 24, 1, 1, 1, Util::Vector3D(5, -7, 2),
                                 cellIds(70, 50, 24, [](unsigned x, unsigned y, unsigned z) {
                                     return z < 8 + (x / 9 + y / 7) % 5 ? silicon : 0u;
                                 })));
         },
         {{Kind::atomistic, 0.5, {}}}},
        // The continuous etch between atomistic ones.
        {"continuous",
         [] { return makeRandomVolume(11, 10, 9, 33, 1, 6, 1); },
         {{Kind::continuous, 2.5, {}}, {Kind::atomistic, 1, {}}, {Kind::continuous, 1, {}}}},
    };
}

struct Results
{
    std::vector<std::string> lines;
    // The order of the virtual atoms after each run, one line for all.
    std::string order;
};

Results runAll(int threads)
{
    PoolSize pool(threads);
    std::vector<std::string> lines;
    std::ostringstream order;
    order << "order " << threads << std::hex;
    std::uint64_t runOrder = 0;
    for (const Sequence& sequence : sequences()) {
        std::unique_ptr<TotalVolume> volume = sequence.volume();
        volume->createSiLattice();
        lines.push_back(describe(std::string(sequence.name) + " built", nullptr, *volume));
        int number = 0;
        for (const Run& run : sequence.runs) {
            if (run.before)
                run.before(*volume);
            WetEtchParameters parameters;
            parameters.depth = run.depth;
            const std::string name = std::string(sequence.name) + " " + std::to_string(++number);
            if (run.kind == Kind::atomistic) {
                AtomicStructureSimpleSiWetEtch etch(volume.get(), parameters);
                etch.run();
                lines.push_back(describe(name, &etch, *volume, &runOrder));
            } else {
                ContinuosWetEtching etch(volume.get(), parameters);
                etch.run();
                lines.push_back(describe(name, &etch, *volume, &runOrder));
            }
            order << " " << runOrder;
        }
    }
    return {lines, order.str()};
}

std::vector<std::string> recordedLines()
{
    std::ifstream in(FABRISCA_TEST_DATA "/lattice/wetetch_runs.txt");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}

const int threadCounts[] = {1, 3, 8, 15};

TEST(WetEtchRecord, RunsGiveTheRecordedAtomsAndCellsAtEveryThreadCount)
{
    if (const char* path = std::getenv("FABRISCA_WRITE_WETETCH_RUNS")) {
        const Results one = runAll(1);
        std::ofstream out(path);
        out << "# Lattice wet etch runs, written by wetetchrecord_test with "
               "FABRISCA_WRITE_WETETCH_RUNS set to this file's path\n";
        for (const std::string& line : one.lines)
            out << line << "\n";
        for (int threads : threadCounts) {
            const Results results = runAll(threads);
            ASSERT_EQ(results.lines, one.lines) << threads << " threads";
            out << results.order << "\n";
        }
        return;
    }
    std::vector<std::string> recorded = recordedLines();
    ASSERT_GT(recorded.size(), std::size(threadCounts));
    const std::vector<std::string> orders(recorded.end() - std::size(threadCounts), recorded.end());
    recorded.resize(recorded.size() - std::size(threadCounts));
    for (std::size_t t = 0; t < std::size(threadCounts); ++t) {
        SCOPED_TRACE(std::to_string(threadCounts[t]) + " threads");
        const Results results = runAll(threadCounts[t]);
        ASSERT_EQ(results.lines.size(), recorded.size());
        for (std::size_t i = 0; i < recorded.size(); ++i)
            EXPECT_EQ(results.lines[i], recorded[i]);
        EXPECT_EQ(results.order, orders[t]);
    }
}

} // namespace
