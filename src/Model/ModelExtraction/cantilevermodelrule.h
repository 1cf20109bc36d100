#pragma once

#include "Model/ModelExtraction/imodelrule.h"

#include <list>

namespace Model {
namespace ModelExtraction {

class RectangularCuboidEnvelope;

// CantileverModelRule: finds the free ends of beams (a box not of silicon
// with one link, and that link along x or y) and walks from each along its
// beam over the boxes of the same material with exactly two links, merging
// them into one segment. The walk stops before the anchor (another
// material), before a junction or a box touched from above or below, and
// before the last box of a straight run.
class CantileverModelRule : public IModelRule
{
public:
    using EnvelopeList = std::list<boost::shared_ptr<RectangularCuboidEnvelope>>;

    static constexpr int siliconMaterial = 1;

    ~CantileverModelRule() override;

    // A CantileverStructure of the segments; empty when there is none.
    boost::shared_ptr<IStructure> apply(ExtractedModel* model) override;
    void findFreeEnds(ExtractedModel* model);
    void mergeSegments();
    EnvelopeList getSegments() const { return segments; }

    // The link index a free end's beam runs along: its first set neighbour
    // among -x, +x and -y, else +y.
    static int walkDirection(const RectangularCuboidEnvelope& freeEnd);

private:
    EnvelopeList segments;
};

} // namespace ModelExtraction
} // namespace Model
