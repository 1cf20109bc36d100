/*
 * Flattens face records into float arrays and draws them as quads. A face takes 12 floats of
 * positions, 12 of normals and 16 in a colour array, so one face index addresses them all. Filling
 * ends with the colour step, which can also run alone after a recolouring, given the same faces in
 * the same order. A flag set while filling tells drawing whether the fill colours also serve as
 * outlines.
 */
#include "Model/Geometry/facearrays.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

namespace Model {
namespace Geometry {

void FaceArrays::assign(const QuadFace* faces, std::size_t count)
{
    positions.resize(count * 12);
    normals.resize(count * 12);
    for (std::size_t i = 0; i < count; ++i) {
        const QuadFace& face = faces[i];
        // The four corners lie one after another, so a single copy takes the whole face; face 2
        // lands in floats 24 to 35.
        std::memcpy(&positions[i * 12], face.getVertices(), 12 * sizeof(float));
        const float* n = face.getNormal();
        float* out = &normals[i * 12];
        for (int k = 0; k < 4; ++k) {
            out[3 * k] = n[0];
            out[3 * k + 1] = n[1];
            out[3 * k + 2] = n[2];
        }
    }
    updateColors(faces, count);
}

void FaceArrays::updateColors(const QuadFace* faces, std::size_t count)
{
    fillColors.resize(count * 16);
    outlinesAreFills = true;
    for (std::size_t i = 0; i < count; ++i) {
        const float* fill = faces[i].getFillColor();
        float* out = &fillColors[i * 16];
        for (int k = 0; k < 4; ++k)
            std::memcpy(out + 4 * k, fill, 4 * sizeof(float));
        if (outlinesAreFills && std::memcmp(fill, faces[i].getOutlineColor(), 4 * sizeof(float)))
            outlinesAreFills = false;
    }
    if (outlinesAreFills) {
        // Swapping with an empty temporary gives the memory back, which clear() would not do.
        std::vector<float>().swap(outlineColors);
        return;
    }
    outlineColors.resize(count * 16);
    for (std::size_t i = 0; i < count; ++i) {
        const float* outline = faces[i].getOutlineColor();
        float* out = &outlineColors[i * 16];
        for (int k = 0; k < 4; ++k)
            std::memcpy(out + 4 * k, outline, 4 * sizeof(float));
    }
}

void FaceArrays::clear()
{
    std::vector<float>().swap(positions);
    std::vector<float>().swap(normals);
    std::vector<float>().swap(fillColors);
    std::vector<float>().swap(outlineColors);
    outlinesAreFills = true;
}

void FaceArrays::reset()
{
    positions.clear();
    normals.clear();
    fillColors.clear();
    outlineColors.clear();
    outlinesAreFills = true;
}

void FaceArrays::draw(bool outline) const
{
    const std::size_t count = getFaceCount();
    if (count == 0)
        return;
    const std::vector<float>& colors = outline ? getOutlineColors() : fillColors;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glNormalPointer(GL_FLOAT, 0, normals.data());
    glColorPointer(4, GL_FLOAT, 0, colors.data());
    // Keep each call well inside GLsizei.
    const std::size_t facesPerCall = std::size_t(1) << 24;
    // 20,000,000 faces take two calls, of 16,777,216 and 3,222,784 faces.
    for (std::size_t first = 0; first < count; first += facesPerCall) {
        const std::size_t n = std::min(facesPerCall, count - first);
        glDrawArrays(GL_QUADS, static_cast<GLint>(first * 4), static_cast<GLsizei>(n * 4));
    }
    glPopClientAttrib();
    // Drawing from enabled arrays leaves OpenGL's current normal and colour undefined, so both are
    // set here; the early return above guarantees a last face.
    glNormal3fv(&normals[(count - 1) * 12]);
    glColor4fv(&colors[(count - 1) * 16]);
}

} // namespace Geometry
} // namespace Model
