/*
 * Computes a capacitance and an inductance for each segment from its box size and material and
 * prints them as netlist lines. The static helpers work on one box and keep no state; netlistText
 * numbers the nodes from 1 and joins the text.
 */
#include "Model/ModelExtraction/cantileverstructure.h"

#include "Model/ModelExtraction/rectangularcuboidenvelope.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Model {
namespace ModelExtraction {

namespace {

constexpr unsigned tableSize = 16;
constexpr double densities[tableSize] = {0,    2329, 2700, 8940, 8908, 2648, 2810, 1000,
                                         1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
constexpr double genericDensity = 1000;
constexpr double genericModulus = 7e10;

QString value(double v)
{
    return QString::number(v, 'g', 6);
}

} // namespace

CantileverStructure::CantileverStructure(EnvelopeList segments) : segments(std::move(segments)) {}

CantileverStructure::~CantileverStructure() = default;

// A negative id becomes a large unsigned value and so takes the generic density.
double CantileverStructure::density(int material)
{
    const unsigned id = static_cast<unsigned>(material);
    return id < tableSize ? densities[id] : genericDensity;
}

double CantileverStructure::youngsModulus(int material)
{
    return static_cast<unsigned>(material) == 0 ? 0.0 : genericModulus;
}

double CantileverStructure::capacitance(const RectangularCuboidEnvelope& segment)
{
    // The first factor is widened so that the whole product is worked out in 64 bits. A box of 10
    // x 20 x 5 cells of material 2 has 1000 cells and gives 1.27368e-11.
    const std::int64_t cells =
        static_cast<std::int64_t>(segment.getSizeX()) * segment.getSizeY() * segment.getSizeZ();
    return static_cast<double>(cells) * cellVolume * density(segment.getMaterial()) * 33 / 140;
}

double CantileverStructure::inductance(const RectangularCuboidEnvelope& segment)
{
    // The longer horizontal side counts as the length, whichever way the beam was walked. A box of
    // 10 x 20 x 5 cells with the generic modulus has width 10, length 20 and thickness 5, so its
    // stiffness is 2.734375e9 and the result 3.65714e-10.
    const std::int64_t width = std::min(segment.getSizeX(), segment.getSizeY());
    const std::int64_t length = std::max(segment.getSizeX(), segment.getSizeY());
    const std::int64_t thickness = segment.getSizeZ();
    const double stiffness = (3 * youngsModulus(segment.getMaterial())) *
                             (static_cast<double>(thickness * thickness * thickness * width) / 12) /
                             static_cast<double>(length * length * length);
    return 1 / stiffness;
}

QString CantileverStructure::netlistText() const
{
    // SPICE reads the first line of a netlist as its title, so this line must stay ahead of the
    // elements.
    QString text = QStringLiteral("Model extracted by Fabrisca\n");
    int i = 1;
    for (const boost::shared_ptr<RectangularCuboidEnvelope>& segment : segments) {
        const QString node = QString::number(i);
        text += QStringLiteral("c%1 %2 0 %3 \n").arg(node, node, value(capacitance(*segment)));
        text += QStringLiteral("l%1 %2 0 %3 \n").arg(node, node, value(inductance(*segment)));
        ++i;
    }
    text += QStringLiteral(".end \n");
    return text;
}

} // namespace ModelExtraction
} // namespace Model
