#pragma once

#include "Core/Operations/RandomWalkDopingOperation/randomwalkdopingparameters.h"

#include <QString>

#include <cstdint>
#include <random>
#include <vector>

namespace Model {
namespace Automaton {
class TotalVolume;
class Voxel;
} // namespace Automaton
} // namespace Model

namespace Core {
namespace Operations {

// RandomWalkDoping: dopant particles diffuse from the exposed surface into
// the dopable material. Every cell keeps seven particle counters in the
// volume's particle-count field: six for the particles leaving toward each
// face neighbour and one for those that stay. Each time step gathers into
// every dopable cell what its neighbours sent it (surface cells are refilled
// to the surface count instead), then splits each cell's particles at random
// among the seven counters; a cell where more particles stay than the
// threshold count turns into the doped material. The field outlives the run,
// so a later run of the same dopant type continues from it. The whole run
// stays on the calling thread.
class RandomWalkDoping
{
public:
    static const QString nTypeFieldName;
    static const QString pTypeFieldName;

    RandomWalkDoping(Model::Automaton::TotalVolume* volume,
                     const RandomWalkDopingParameters& parameters);
    RandomWalkDoping(const RandomWalkDoping&) = delete;
    RandomWalkDoping& operator=(const RandomWalkDoping&) = delete;

    // Why the parameters cannot be run, empty when they can: a stay
    // probability outside 0 to 1, a time step that is not above 0, or a
    // particle or step count beyond 32 bits.
    static QString checkParameters(const RandomWalkDopingParameters& parameters);
    // The property name of the field a doped material fills.
    static QString getFieldName(unsigned dopedMaterial);

    // The run: doping time / time step steps under the cell mutex. Returns
    // false, changing nothing, when the parameters are refused.
    bool dope();
    void simulate() { dope(); }

    float getStayProbability() const { return pStay; }
    float getMoveProbability() const { return pMove; }
    std::uint64_t getSurfaceCount() const { return surfaceCount; }
    std::uint64_t getThresholdCount() const { return thresholdCount; }
    std::uint64_t getStepCount() const { return stepCount; }
    const QString& getFieldName() const { return fieldName; }
    bool createdField() const { return fieldCreated; }

    // The particle counts computed in 64 bits as the step does:
    // c * c * c * concentration in single precision, truncated; the step
    // count time / step likewise. Beyond the 64-bit range they saturate.
    static std::uint64_t getParticleCount(float cellSize, float concentration);
    static std::uint64_t getStepCount(float dopingTime, float timeStep);
    static float getStayProbability(float diffusionCoefficient, float timeStep, float cellSize);

private:
    void beginDoping();
    void randomWalkStep(unsigned engine);
    void scatterByParticle(std::uint32_t n, std::uint32_t* counters, unsigned engine);
    void scatterByNormal(std::uint32_t n, std::uint32_t* counters, unsigned engine);
    // A binomial draw of n trials with probability p by the normal
    // approximation: the drawn number, and n minus it in rest.
    std::uint32_t binomialByNormal(float p, std::uint32_t n, std::uint32_t& rest, unsigned engine);
    void endDoping();
    bool isDopable(unsigned material) const;

    Model::Automaton::TotalVolume* volume;
    Model::Automaton::Voxel* voxels;
    float pStay;
    float pMove;
    float timeStep;
    unsigned dopedMaterial;
    std::uint64_t surfaceCount;
    std::uint64_t thresholdCount;
    std::uint32_t* counters;
    QString fieldName;
    unsigned sizeX;
    unsigned sizeY;
    unsigned sizeZ;
    std::vector<std::mt19937> engines;
    unsigned engineCount;
    bool fieldCreated;
    RandomWalkDopingParameters parameters;
    std::uint64_t stepCount;
    // (l + 1) * pMove for l = 0 to 5: where a uniform draw picks counter l.
    double moveBounds[6];
};

} // namespace Operations
} // namespace Core
