#pragma once

#include <cstdint>
#include <vector>

namespace Core {
namespace Operations {

// RandomWalkDopingParameters: the inputs of a random-walk doping, all in SI
// units. The dopable materials are the ids process 13 of the process
// catalogue lists; the particle walk is seeded from the clock unless a seed
// is fixed.
struct RandomWalkDopingParameters
{
    unsigned dopedMaterial = 0;
    float diffusionCoefficient = 0;   // m^2/s
    float timeStep = 0;               // s
    float cellSize = 0;               // m
    float surfaceConcentration = 0;   // 1/m^3
    float thresholdConcentration = 0; // 1/m^3
    float dopingTime = 0;             // s
    std::vector<unsigned> dopableMaterials;
    bool fixedSeed = false;
    std::uint32_t seed = 0;
};

} // namespace Operations
} // namespace Core
