#pragma once

#include "Util/slabpassrunner.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace Model {
namespace Automaton {
class TotalVolume;
class Voxel;
} // namespace Automaton
} // namespace Model

// The floors the benchmarks measure a pass against, on the pool's threads.
namespace Floors {

using Slabs = std::vector<Util::SlabPassRunner::SlabBounds>;

// Copies the cells bytes of `from` (`cells` records, x planes of `plane`
// records) into `to` in the given x slabs, once per iteration: what memory
// bandwidth allows a pass.
void copyCells(benchmark::State& state, const Model::Automaton::Voxel* from,
               Model::Automaton::Voxel* to, std::size_t cells, std::size_t plane,
               const Slabs& slabs);

// One read and one write of every cell of the volume in the given x slabs
// (what an initialisation pass does at the least): the speed-up the shared
// cores allow.
void sweepCells(benchmark::State& state, Model::Automaton::TotalVolume& volume, const Slabs& slabs);

// One read of every cell's material id and cut counter in equal parts on
// state.range(0) threads: what a surface rebuild cannot beat.
void readCells(benchmark::State& state, Model::Automaton::TotalVolume& volume);

} // namespace Floors
