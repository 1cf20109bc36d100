/*
 * Draws the envelopes as coloured boxes with fixed-function OpenGL, so a context must be current.
 * Normal drawing and picking both go through drawAll, which applies the shift, resets the colour
 * and calls drawEnvelope for each box, where the colour moves on. The envelopes themselves stay in
 * cell units, as scale and shift are applied only while drawing.
 */
#include "Model/ModelExtraction/extractedmodel.h"

#include "Model/ModelExtraction/rectangularcuboidenvelope.h"

#include <GL/gl.h>

#include <utility>

namespace Model {
namespace ModelExtraction {

const float ExtractedModel::colorTable[colorCount][3] = {
    {1, 0, 0},    {1, 1, 0},       {1, 1, 1},       {0, 1, 0},       {0, 1, 1},
    {1, 0, 1},    {0, 0, 1},       {0.5f, 0, 0},    {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f},
    {0, 0.5f, 0}, {0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}, {0, 0, 0.5f}};

namespace {

struct Face
{
    float normal[3];
    float corners[4][3];
};

} // namespace

ExtractedModel::ExtractedModel(EnvelopeList envelopes)
    : envelopes(std::move(envelopes)), colorIndex(0), translationX(0), translationY(0),
      translationZ(0)
{
}

ExtractedModel::~ExtractedModel() = default;

void ExtractedModel::draw(bool, bool, Util::Vector3D)
{
    drawAll();
}

void ExtractedModel::drawForPicking()
{
    // The boxes where they are seen, so that a pick hits them there.
    drawAll();
}

void ExtractedModel::drawAll()
{
    glPushMatrix();
    glTranslatef(translationX, translationY, translationZ);
    // Every frame starts the colours over, so a box keeps its colour.
    colorIndex = 0;
    for (const boost::shared_ptr<RectangularCuboidEnvelope>& envelope : envelopes)
        drawEnvelope(*envelope);
    glPopMatrix();
}

// Offsets add up over the calls. They are in the scaled units of the drawing, not in cells,
// because the shift acts on corners that are already scaled.
void ExtractedModel::translate(Util::Vector3D offset)
{
    translationX += static_cast<float>(offset[0]);
    translationY += static_cast<float>(offset[1]);
    translationZ += static_cast<float>(offset[2]);
}

void ExtractedModel::drawEnvelope(const RectangularCuboidEnvelope& envelope)
{
    const float x0 = static_cast<float>(envelope.getX()) * scaleX;
    const float y0 = static_cast<float>(envelope.getY()) * scaleY;
    const float z0 = static_cast<float>(envelope.getZ()) * scaleZ;
    const float x1 = x0 + static_cast<float>(envelope.getSizeX()) * scaleX;
    const float y1 = y0 + static_cast<float>(envelope.getSizeY()) * scaleY;
    const float z1 = z0 + static_cast<float>(envelope.getSizeZ()) * scaleZ;

    // Each face wound counter-clockwise seen from outside.
    const Face faces[6] = {{{-1, 0, 0}, {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}},
                           {{1, 0, 0}, {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}},
                           {{0, -1, 0}, {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}},
                           {{0, 1, 0}, {{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}},
                           {{0, 0, -1}, {{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}}},
                           {{0, 0, 1}, {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}}};

    // The colour is used first and then advanced, wrapping round, so the box at position k of the
    // list, counted from 0, gets entry k % colorCount.
    glColor3fv(colorTable[colorIndex]);
    colorIndex = (colorIndex + 1) % colorCount;
    // GL_QUADS takes every four vertices as one face, so a single glBegin serves all six.
    glBegin(GL_QUADS);
    for (const Face& face : faces) {
        glNormal3fv(face.normal);
        for (const float* corner : face.corners)
            glVertex3fv(corner);
    }
    glEnd();

    glColor3f(0.25f, 0.25f, 0.25f);
    // A line loop is closed at glEnd, so each face needs a begin and an end of its own. Every edge
    // belongs to two faces and is therefore drawn twice.
    for (const Face& face : faces) {
        glBegin(GL_LINE_LOOP);
        glNormal3fv(face.normal);
        for (const float* corner : face.corners)
            glVertex3fv(corner);
        glEnd();
    }
}

} // namespace ModelExtraction
} // namespace Model
