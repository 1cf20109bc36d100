/*
 * Turns the linked boxes of an extracted model into beam segments. findFreeEnds gathers the
 * starting boxes in the segments list and mergeSegments then replaces each of them by one box for
 * its whole run, so apply must call them in this order. Merging creates new envelopes and only
 * reads those of the model, whose links it follows.
 */
#include "Model/ModelExtraction/cantilevermodelrule.h"

#include "Model/ModelExtraction/cantileverstructure.h"
#include "Model/ModelExtraction/extractedmodel.h"
#include "Model/ModelExtraction/rectangularcuboidenvelope.h"

#include <algorithm>

namespace Model {
namespace ModelExtraction {

CantileverModelRule::~CantileverModelRule() = default;

boost::shared_ptr<IStructure> CantileverModelRule::apply(ExtractedModel* model)
{
    findFreeEnds(model);
    mergeSegments();
    if (segments.empty())
        return boost::shared_ptr<IStructure>();
    return boost::shared_ptr<IStructure>(new CantileverStructure(segments));
}

void CantileverModelRule::findFreeEnds(ExtractedModel* model)
{
    for (const boost::shared_ptr<RectangularCuboidEnvelope>& envelope : model->getEnvelopes()) {
        // Links 4 and 5 lead down and up, so a single link with both of these unset must lie along
        // x or y. walkDirection relies on this when it returns 3 without testing it.
        if (envelope->getMaterial() != siliconMaterial && envelope->getLinkCount() == 1 &&
            !envelope->getNeighbour(5) && !envelope->getNeighbour(4))
            segments.push_back(envelope);
    }
}

int CantileverModelRule::walkDirection(const RectangularCuboidEnvelope& freeEnd)
{
    for (int d = 0; d < 3; ++d)
        if (freeEnd.getNeighbour(d))
            return d;
    return 3;
}

void CantileverModelRule::mergeSegments()
{
    EnvelopeList merged;
    for (const boost::shared_ptr<RectangularCuboidEnvelope>& freeEnd : segments) {
        const int d = walkDirection(*freeEnd);
        const bool alongX = d < 2;
        int x = freeEnd->getX(), y = freeEnd->getY(), z = freeEnd->getZ();
        int sizeX = freeEnd->getSizeX(), sizeY = freeEnd->getSizeY();
        const int sizeZ = freeEnd->getSizeZ();

        // Linked boxes share a whole face, so along the walk only the position and size on the
        // walking axis change. Going down x from a box at 30 of size 10 to one at 10 of size 20
        // gives x = 10 and sizeX = 30.
        for (const RectangularCuboidEnvelope* cur = freeEnd->getNeighbour(d);
             cur && cur->getMaterial() == freeEnd->getMaterial() && cur->getLinkCount() == 2 &&
             cur->getNeighbour(d);
             cur = cur->getNeighbour(d)) {
            x = std::min(x, cur->getX());
            y = std::min(y, cur->getY());
            z = std::min(z, cur->getZ());
            if (alongX)
                sizeX += cur->getSizeX();
            else
                sizeY += cur->getSizeY();
        }
        merged.push_back(boost::shared_ptr<RectangularCuboidEnvelope>(
            new RectangularCuboidEnvelope(x, y, z, sizeX, sizeY, sizeZ, freeEnd->getMaterial())));
    }
    segments.swap(merged);
}

} // namespace ModelExtraction
} // namespace Model
