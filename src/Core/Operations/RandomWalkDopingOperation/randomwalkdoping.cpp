/*
 * Simulates dopant diffusion as a random walk of whole particles between grid cells. The
 * constructor fetches the counter field and derives probabilities and counts; dope() then checks
 * the parameters, locks the voxels and runs beginDoping, the steps and endDoping, which share the
 * voxel pointer, the counters and the voxels' fixed flags. A step makes two passes: the first
 * pulls into counter 6 what neighbours left in their outgoing counters, the second spreads counter
 * 6 over the seven again. Particles sent out through the z ends or toward a fixed cell are
 * gathered by no cell and vanish at the next spread.
 */
#include "Core/Operations/RandomWalkDopingOperation/randomwalkdoping.h"

#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/voxel.h"

#include <QDebug>
#include <boost/random/normal_distribution.hpp>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

namespace Core {
namespace Operations {

namespace {

constexpr unsigned nTypeDopant = 14;
constexpr int counterCount = Model::Automaton::TotalVolume::particleCountersPerCell;
// Counters 0 to 5 hold the particles leaving toward +z, -z, +y, -y, +x and -x in that order; the
// gathering offsets in randomWalkStep depend on it.
constexpr int stayCounter = 6;
constexpr std::uint64_t largest32 = std::numeric_limits<std::uint32_t>::max();

// A non-negative real as a 64-bit count, truncated; saturates beyond the
// range, NaN and anything negative give 0.
std::uint64_t toCount(float value)
{
    // Written as a negated comparison so that NaN, which fails it, also gives 0.
    if (!(value >= 0.0f))
        return 0;
    // The bound is 2^64, which a float holds exactly; converting a value that large to the integer
    // type would be undefined.
    if (value >= 18446744073709551616.0f)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(value);
}

bool isCountable(float value)
{
    // The bound is 2^32, exclusive, because the count is truncated afterwards. The sum is done in
    // double, since a float cannot hold 2^32 - 1.
    return std::isfinite(value) && value >= 0.0f &&
           static_cast<double>(value) < static_cast<double>(largest32) + 1.0;
}

} // namespace

const QString RandomWalkDoping::nTypeFieldName =
    QStringLiteral("Random Walk Particle Count Type N");
const QString RandomWalkDoping::pTypeFieldName =
    QStringLiteral("Random Walk Particle Count Type P");

QString RandomWalkDoping::getFieldName(unsigned dopedMaterial)
{
    // Material 14 alone uses the type N field; every other id shares the type P one.
    return dopedMaterial == nTypeDopant ? nTypeFieldName : pTypeFieldName;
}

std::uint64_t RandomWalkDoping::getParticleCount(float cellSize, float concentration)
{
    // For example, a cell of 1e-8 m at 2.5e24 per m^3 holds 2.5 particles, counted as 2.
    return toCount(cellSize * cellSize * cellSize * concentration);
}

std::uint64_t RandomWalkDoping::getStepCount(float dopingTime, float timeStep)
{
    return toCount(dopingTime / timeStep);
}

float RandomWalkDoping::getStayProbability(float diffusionCoefficient, float timeStep,
                                           float cellSize)
{
    // Each of the six directions takes D dt / a^2. With D = 1e-18, dt = 10 and a = 1e-8 the six
    // together take 0.6, which leaves 0.4 for staying.
    return 1.0f - (diffusionCoefficient * timeStep * 6.0f) / (cellSize * cellSize);
}

QString RandomWalkDoping::checkParameters(const RandomWalkDopingParameters& p)
{
    if (!(p.timeStep > 0.0f) || !std::isfinite(p.timeStep))
        return QStringLiteral("the time step must be above 0");
    const float stay = getStayProbability(p.diffusionCoefficient, p.timeStep, p.cellSize);
    // A zero cell size ends here too, since the division then gives an infinity or NaN and the
    // range test fails.
    if (!(stay >= 0.0f && stay <= 1.0f))
        return QStringLiteral("the stay probability 1 - 6 D dt / a^2 lies outside 0 to 1");
    const float c = p.cellSize;
    if (!isCountable(c * c * c * p.surfaceConcentration))
        return QStringLiteral("the surface count per cell does not fit 32 bits");
    if (!isCountable(c * c * c * p.thresholdConcentration))
        return QStringLiteral("the threshold count per cell does not fit 32 bits");
    const float steps = p.dopingTime / p.timeStep;
    // A negative doping time passes; getStepCount turns it into zero steps.
    if (std::isnan(steps) || static_cast<double>(steps) >= static_cast<double>(largest32) + 1.0)
        return QStringLiteral("the step count does not fit 32 bits");
    return QString();
}

RandomWalkDoping::RandomWalkDoping(Model::Automaton::TotalVolume* volume,
                                   const RandomWalkDopingParameters& parameters)
    : volume(volume), voxels(nullptr), pStay(0), pMove(0), timeStep(parameters.timeStep),
      dopedMaterial(parameters.dopedMaterial),
      surfaceCount(getParticleCount(parameters.cellSize, parameters.surfaceConcentration)),
      thresholdCount(getParticleCount(parameters.cellSize, parameters.thresholdConcentration)),
      counters(nullptr), fieldName(getFieldName(parameters.dopedMaterial)),
      sizeX(volume->getSizeX()), sizeY(volume->getSizeY()), sizeZ(volume->getSizeZ()),
      engineCount(1), fieldCreated(false), parameters(parameters),
      stepCount(getStepCount(parameters.dopingTime, parameters.timeStep)), moveBounds()
{
    // Must be asked before the next line creates the field, or a new field would look like one
    // kept from an earlier run and beginDoping would not clear it.
    fieldCreated = !volume->getProperty(fieldName).isValid();
    counters = volume->getOrCreateParticleCountField(fieldName);

    // Unusable parameters are not refused here, so these values may lie outside 0 to 1 until
    // dope() has checked them.
    pStay = getStayProbability(parameters.diffusionCoefficient, parameters.timeStep,
                               parameters.cellSize);
    pMove = (1.0f - pStay) / 6.0f;
    // Running upper bounds of the six moves: a move probability of 0.1 gives 0.1, 0.2 and so on to
    // 0.6, and a draw above the last one means staying.
    for (int l = 0; l < 6; ++l)
        moveBounds[l] = static_cast<double>(static_cast<float>(l + 1) * pMove);

    // A fixed seed makes the draws repeatable; otherwise the clock's time decides them.
    const std::uint32_t base =
        parameters.fixedSeed ? parameters.seed : static_cast<std::uint32_t>(std::time(nullptr));
    for (unsigned e = 0; e < engineCount; ++e)
        engines.emplace_back(base + e);
}

bool RandomWalkDoping::isDopable(unsigned material) const
{
    for (unsigned id : parameters.dopableMaterials)
        if (id == material)
            return true;
    return false;
}

bool RandomWalkDoping::dope()
{
    if (!checkParameters(parameters).isEmpty())
        return false;
    // The voxel pointer is used only between this lock and the unlock below, and is cleared before
    // the mutex is released.
    voxels = volume->lockVoxels();
    qDebug().noquote() << "Steps to run: " + QString::number(stepCount);
    // With zero steps the run still succeeds but leaves materials, flags and counters as they are.
    if (stepCount != 0) {
        beginDoping();
        for (std::uint64_t step = 0; step < stepCount; ++step)
            randomWalkStep(0);
        endDoping();
    }
    voxels = nullptr;
    volume->unlockVoxels();
    return true;
}

void RandomWalkDoping::beginDoping()
{
    const std::size_t cells = volume->getCellCount();
    for (std::size_t c = 0; c < cells; ++c) {
        std::uint32_t* own = counters + c * counterCount;
        // Later passes test the fixed flag and not the material, so a cell converted during the
        // run keeps taking part in the walk.
        if (isDopable(voxels[c].getMaterialId())) {
            voxels[c].setFixed(false);
            // Counters of a field that already existed are kept, which is how a later run
            // continues from the earlier one.
            if (fieldCreated)
                std::fill(own, own + counterCount, 0u);
        } else {
            voxels[c].setFixed(true);
            std::fill(own, own + counterCount, 0u);
        }
    }
}

void RandomWalkDoping::randomWalkStep(unsigned engine)
{
    const std::size_t planeSize = static_cast<std::size_t>(sizeY) * sizeZ;
    // The narrowing loses nothing, because checkParameters has refused surface counts beyond 32
    // bits.
    const std::uint32_t surface = static_cast<std::uint32_t>(surfaceCount);

    // Gathering reads only the outgoing counters 0 to 5 and writes only the
    // staying counter 6, so the order of the cells does not matter.
    auto row = [this](unsigned x, unsigned y) {
        // Cells are stored with z running fastest, then y, then x; this is the index of the row's
        // cell at z = 0.
        return (static_cast<std::size_t>(x) * sizeY + y) * sizeZ;
    };
    std::size_t cell = 0;
    for (unsigned x = 0; x < sizeX; ++x) {
        const unsigned xBelow = x == 0 ? sizeX - 1 : x - 1;
        const unsigned xAbove = x + 1 == sizeX ? 0 : x + 1;
        for (unsigned y = 0; y < sizeY; ++y) {
            // x and y wrap around; z does not.
            const unsigned yBelow = y == 0 ? sizeY - 1 : y - 1;
            const unsigned yAbove = y + 1 == sizeY ? 0 : y + 1;
            // Each pointer starts at the one counter of the neighbouring row that points toward
            // this row. Adding z * 7 reaches the cell at the same height: z = 3 reads offset 21,
            // which is counter 2 of the cell below in y. With sizeY of 1 the row is its own
            // neighbour and gets its y moves back.
            const std::uint32_t* fromYBelow = counters + row(x, yBelow) * counterCount + 2;
            const std::uint32_t* fromYAbove = counters + row(x, yAbove) * counterCount + 3;
            const std::uint32_t* fromXBelow = counters + row(xBelow, y) * counterCount + 4;
            const std::uint32_t* fromXAbove = counters + row(xAbove, y) * counterCount + 5;
            for (unsigned z = 0; z < sizeZ; ++z, ++cell) {
                if (voxels[cell].isFixed())
                    continue;
                std::uint32_t* own = counters + cell * counterCount;
                if (surface != 0) {
                    // Only neighbours inside the volume count here. Unlike the gathering, this
                    // test does not wrap around in x and y.
                    const bool atSurface =
                        (z > 0 && voxels[cell - 1].getMaterialId() == 0) ||
                        (z + 1 < sizeZ && voxels[cell + 1].getMaterialId() == 0) ||
                        (y > 0 && voxels[cell - sizeZ].getMaterialId() == 0) ||
                        (y + 1 < sizeY && voxels[cell + sizeZ].getMaterialId() == 0) ||
                        (x > 0 && voxels[cell - planeSize].getMaterialId() == 0) ||
                        (x + 1 < sizeX && voxels[cell + planeSize].getMaterialId() == 0);
                    if (atSurface) {
                        // The refill replaces what the cell held and ignores what its neighbours
                        // sent, so the surface acts as a constant source.
                        own[stayCounter] = surface;
                        continue;
                    }
                }
                const std::size_t at = static_cast<std::size_t>(z) * counterCount;
                // Summed in 64 bits, since seven 32-bit counters could overflow a 32-bit sum.
                std::uint64_t gathered = own[stayCounter];
                if (z > 0)
                    gathered += (own - counterCount)[0];
                if (z + 1 < sizeZ)
                    gathered += (own + counterCount)[1];
                gathered += fromYBelow[at];
                gathered += fromYAbove[at];
                gathered += fromXBelow[at];
                gathered += fromXAbove[at];
                // Only a surface count close to 2^32 could go beyond.
                own[stayCounter] = static_cast<std::uint32_t>(std::min(gathered, largest32));
            }
        }
    }

    // Scattering needs its own pass: it overwrites the outgoing counters, which neighbours must
    // have read first.
    const std::size_t cells = volume->getCellCount();
    for (std::size_t c = 0; c < cells; ++c) {
        if (voxels[c].isFixed())
            continue;
        std::uint32_t* own = counters + c * counterCount;
        const std::uint32_t n = own[stayCounter];
        // Up to 40 particles are drawn one by one; larger numbers use a few normal draws, so the
        // cost no longer grows with n.
        if (n <= 40)
            scatterByParticle(n, own, engine);
        else
            scatterByNormal(n, own, engine);
        // Only particles that stayed count, and the comparison is strict: with a threshold of 50,
        // 50 leave the material as it is and 51 convert it.
        if (own[stayCounter] > thresholdCount)
            voxels[c].setMaterialId(dopedMaterial);
    }
}

void RandomWalkDoping::scatterByParticle(std::uint32_t n, std::uint32_t* own, unsigned engine)
{
    std::fill(own, own + counterCount, 0u);
    std::mt19937& e = engines[engine];
    for (std::uint32_t i = 0; i < n; ++i) {
        const double u = static_cast<double>(e()) / 4294967295.0;
        int l = 0;
        // Finds the first bound above the draw. With bounds 0.1 to 0.6, a draw of 0.25 stops at
        // counter 2, while 0.8 passes all six and lands on counter 6, staying.
        while (l < 6 && !(moveBounds[l] > u))
            ++l;
        ++own[l];
    }
}

void RandomWalkDoping::scatterByNormal(std::uint32_t n, std::uint32_t* own, unsigned engine)
{
    // Splits n in stages, each passing its remainder on, so the seven counters add up to exactly
    // n. On average, 1000 particles with a stay probability of 0.4 give 400 staying and 600
    // moving, then 200 per axis and 100 per direction. All seven counters are assigned, so none
    // needs clearing first.
    std::uint32_t moving = 0;
    own[stayCounter] = binomialByNormal(pStay, n, moving, engine);
    std::uint32_t r = 0;
    const std::uint32_t a = binomialByNormal(1.0f / 3.0f, moving, r, engine);
    std::uint32_t c = 0;
    const std::uint32_t b = binomialByNormal(0.5f, r, c, engine);
    own[0] = binomialByNormal(0.5f, a, own[1], engine);
    own[2] = binomialByNormal(0.5f, b, own[3], engine);
    own[4] = binomialByNormal(0.5f, c, own[5], engine);
}

std::uint32_t RandomWalkDoping::binomialByNormal(float p, std::uint32_t n, std::uint32_t& rest,
                                                 unsigned engine)
{
    const double trials = static_cast<double>(static_cast<float>(n));
    const double mean = trials * p;
    const double sigma = std::sqrt((1.0 - p) * trials * p);
    std::mt19937& e = engines[engine];
    std::int64_t k = 0;
    // Rounds the draw to the nearest integer and repeats it when it falls outside 0 to n, which
    // keeps the remainder from wrapping. For n = 400 and p = 0.5 the mean is 200 and sigma 10; a
    // draw of 207.6 gives 208 and leaves 192. With n = 0 both are 0, and so is the result.
    do {
        boost::random::normal_distribution<double> normal(mean, sigma);
        k = static_cast<std::int64_t>(std::floor(normal(e) + 0.5));
    } while (k < 0 || static_cast<std::uint64_t>(k) > n);
    rest = n - static_cast<std::uint32_t>(k);
    return static_cast<std::uint32_t>(k);
}

void RandomWalkDoping::endDoping()
{
    const std::size_t cells = volume->getCellCount();
    // Fixed cells have stayed at zero since beginDoping, so this affects only cells the run
    // converted to a material missing from the dopable list.
    for (std::size_t c = 0; c < cells; ++c)
        if (!isDopable(voxels[c].getMaterialId()))
            std::fill(counters + c * counterCount, counters + (c + 1) * counterCount, 0u);
}

} // namespace Operations
} // namespace Core
