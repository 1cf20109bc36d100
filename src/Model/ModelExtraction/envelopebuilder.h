#pragma once

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <list>
#include <vector>

namespace Model {
namespace Automaton {
class TotalVolume;
}
namespace ModelExtraction {

class ExtractedModel;
class RectangularCuboidEnvelope;

// EnvelopeBuilder: cuts a cell volume into boxes of one material each. Every
// coordinate at which two cells next to each other along an axis differ is a
// change plane of that axis, and the planes of all three axes cut the whole
// volume into a grid; each grid box that is not empty becomes an envelope,
// linked to the envelopes that share a whole face with it. The envelopes
// come in the order of a depth-first walk over the grid from cell (0, 0, 0)
// that goes on along z before y and along y before x.
class EnvelopeBuilder
{
public:
    using EnvelopeList = std::list<boost::shared_ptr<RectangularCuboidEnvelope>>;

    explicit EnvelopeBuilder(Automaton::TotalVolume* volume);
    EnvelopeBuilder(const EnvelopeBuilder&) = delete;
    EnvelopeBuilder& operator=(const EnvelopeBuilder&) = delete;
    ~EnvelopeBuilder();

    // Decomposes the volume and returns a model of the envelopes.
    boost::shared_ptr<ExtractedModel> build();
    void decompose();
    // Fills each list with the change planes of its axis, strictly ascending.
    void collectChangePlanes(std::list<int>& xPlanes, std::list<int>& yPlanes,
                             std::list<int>& zPlanes);
    void linkNeighbours();
    // Links the two when they share a whole face.
    void linkIfAdjacent(RectangularCuboidEnvelope* a, RectangularCuboidEnvelope* b);

    EnvelopeList getEnvelopes() const { return envelopes; }

private:
    Automaton::TotalVolume* volume;
    EnvelopeList envelopes;

    // The grid of the last decomposition: boxes per axis, and for every box
    // the position of its envelope in the list (-1 for an empty box). Only
    // boxes next to each other in the grid can share a face, so linking
    // needs to test those pairs alone.
    std::size_t gridX;
    std::size_t gridY;
    std::size_t gridZ;
    std::vector<std::int32_t> envelopeAt;
    std::vector<RectangularCuboidEnvelope*> envelopeByPosition;
};

} // namespace ModelExtraction
} // namespace Model
