#pragma once

#include "Core/Operations/GlueSubstrateOperation/gluesubstrateparameters.h"

#include <QString>

#include <vector>

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model

namespace Core {
namespace Operations {

// SubstrateGluing: stacks a top volume on a base volume, as when two wafers
// are bonded. The occupied layers of the top (from its lowest to its highest
// non-empty layer) are put right above the highest non-empty layer of the
// base, shifted in x and y and optionally turned upside down; the base keeps
// its place. The merge runs in x slabs on the global pool while it holds
// both volumes' cell mutexes, the top's taken first and released last.
class SubstrateGluing
{
public:
    // The measurements of a pair of volumes that fix the possible placements.
    struct Geometry
    {
        // 1 + the highest z of a non-empty base cell, at least 1.
        unsigned baseHeight = 1;
        // The lowest z of a non-empty top cell; the top's size Z when empty.
        unsigned topBottom = 0;
        // 1 + the highest z of a non-empty top cell.
        unsigned topHeight = 1;
        bool topEmpty = true;
        unsigned baseSizeX = 0, baseSizeY = 0, baseSizeZ = 0;
        unsigned topSizeX = 0, topSizeY = 0, topSizeZ = 0;
        unsigned minimumSizeX = 0, minimumSizeY = 0, minimumSizeZ = 0;
        int maxDisplacementX = 0, maxDisplacementY = 0;
        // Per axis the larger cell size of the two volumes.
        float cellSizeX = 1, cellSizeY = 1, cellSizeZ = 1;
    };

    // Measures both volumes, each under its own cell mutex in turn. Neither
    // mutex may be held by the caller.
    static Geometry computeGeometry(Model::Automaton::TotalVolume& base,
                                    Model::Automaton::TotalVolume& top);
    // The placement used when nobody chose another: the minimum sizes with
    // one empty layer on top, no shift, not inverted.
    static GlueSubstrateParameters getPresetParameters(const Geometry& geometry);
    // Why the placement cannot be glued, empty when it can: an empty top, a
    // size below the minimum, a shift that moves the top out of the volume,
    // or more cells than a volume holds.
    static QString checkParameters(const Geometry& geometry,
                                   const GlueSubstrateParameters& parameters);

    // The material ids of the glued volume in cell order; empty when the
    // placement is refused. The volumes must be the ones measured.
    static std::vector<unsigned> mergeVolumes(Model::Automaton::TotalVolume& base,
                                              Model::Automaton::TotalVolume& top,
                                              const Geometry& geometry,
                                              const GlueSubstrateParameters& parameters);
    // The glued volume at the base's place, or null when refused. The caller
    // owns it.
    static Model::Automaton::TotalVolume* glue(Model::Automaton::TotalVolume& base,
                                               Model::Automaton::TotalVolume& top,
                                               const Geometry& geometry,
                                               const GlueSubstrateParameters& parameters);
};

} // namespace Operations
} // namespace Core
