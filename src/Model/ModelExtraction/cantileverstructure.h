#pragma once

#include "Model/ModelExtraction/istructure.h"

#include <boost/shared_ptr.hpp>

#include <list>

namespace Model {
namespace ModelExtraction {

class RectangularCuboidEnvelope;

// CantileverStructure: the beam segments found by the cantilever rule,
// written as a SPICE netlist in which every segment is a capacitance (33/140
// of its mass) and an inductance (the inverse of its bending stiffness
// 3 E I / L^3, lengths in cells) from its own node to node 0. Densities and
// Young's moduli come from a table of its own indexed by material id.
class CantileverStructure : public IStructure
{
public:
    using EnvelopeList = std::list<boost::shared_ptr<RectangularCuboidEnvelope>>;

    static constexpr double cellVolume = 2.00129819772e-17;

    explicit CantileverStructure(EnvelopeList segments);
    ~CantileverStructure() override;

    QString netlistText() const override;

    // The table rows; ids the table does not hold (16 and above) take the
    // row of the generic materials 7 to 15.
    static double density(int material);
    static double youngsModulus(int material);

    static double capacitance(const RectangularCuboidEnvelope& segment);
    static double inductance(const RectangularCuboidEnvelope& segment);

private:
    EnvelopeList segments;
};

} // namespace ModelExtraction
} // namespace Model
