/*
 * Stores a box and its six links, keeping the link count in step with the links as they are set
 * and cleared.
 */
#include "Model/ModelExtraction/rectangularcuboidenvelope.h"

namespace Model {
namespace ModelExtraction {

RectangularCuboidEnvelope::RectangularCuboidEnvelope(int x, int y, int z, int sizeX, int sizeY,
                                                     int sizeZ, int material)
    : x(x), y(y), z(z), sizeX(sizeX), sizeY(sizeY), sizeZ(sizeZ),
      material(material), neighbours{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
      linkCount(0)
{
}

RectangularCuboidEnvelope* RectangularCuboidEnvelope::getNeighbour(int index) const
{
    if (index < 0 || index >= neighbourCount)
        return nullptr;
    return neighbours[index];
}

void RectangularCuboidEnvelope::setNeighbour(int index, RectangularCuboidEnvelope* envelope)
{
    if (index < 0 || index >= neighbourCount)
        return;
    // Only a change between null and non-null moves the count: replacing one neighbour by another,
    // or setting null on an empty side, leaves linkCount as it was.
    if (!neighbours[index] && envelope)
        ++linkCount;
    else if (neighbours[index] && !envelope)
        --linkCount;
    neighbours[index] = envelope;
}

} // namespace ModelExtraction
} // namespace Model
