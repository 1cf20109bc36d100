#pragma once

#include "Model/object.h"

#include <boost/shared_ptr.hpp>

#include <list>

namespace Model {
namespace ModelExtraction {

class RectangularCuboidEnvelope;

// ExtractedModel: a document object that shows a list of envelopes as
// coloured boxes with grey outlines, in cell units from the view's origin
// (the volume's position and cell sizes do not enter). Model extraction
// shows the envelopes of a volume and the merged beams this way while its
// dialog is open. It has no file form and makes no copies of itself.
class ExtractedModel : public Object
{
public:
    using EnvelopeList = std::list<boost::shared_ptr<RectangularCuboidEnvelope>>;

    static constexpr int objectType = 2;
    static constexpr int colorCount = 14;
    static const float colorTable[colorCount][3];
    static constexpr float scaleX = 1.0f;
    static constexpr float scaleY = 1.0f;
    static constexpr float scaleZ = 0.35355246f;

    explicit ExtractedModel(EnvelopeList envelopes);
    ~ExtractedModel() override;

    int getObjectType() const override { return objectType; }
    void draw(bool renderObjects, bool renderEdges, Util::Vector3D eye) override;
    void drawForPicking() override;
    // Null: an extracted model is not copied.
    Object* clone() override { return nullptr; }
    void translate(Util::Vector3D offset) override;

    EnvelopeList getEnvelopes() const { return envelopes; }
    void drawEnvelope(const RectangularCuboidEnvelope& envelope);

    float getTranslationX() const { return translationX; }
    float getTranslationY() const { return translationY; }
    float getTranslationZ() const { return translationZ; }

private:
    void drawAll();

    EnvelopeList envelopes;
    int colorIndex;
    float translationX;
    float translationY;
    float translationZ;
};

} // namespace ModelExtraction
} // namespace Model
