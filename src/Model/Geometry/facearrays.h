#pragma once

#include "Model/Geometry/quadface.h"

#include <cstddef>
#include <vector>

namespace Model {
namespace Geometry {

// FaceArrays: the faces of a list laid out as OpenGL vertex, normal and
// colour arrays, four vertices per face, so that a large surface is drawn
// with one call instead of one call per vertex. Filling the arrays needs no
// OpenGL context; only draw does.
class FaceArrays
{
public:
    void assign(const QuadFace* faces, std::size_t count);
    void assign(const std::vector<QuadFace>& faces) { assign(faces.data(), faces.size()); }
    // Takes the faces' current colours; the faces must be those of assign.
    void updateColors(const QuadFace* faces, std::size_t count);
    void updateColors(const std::vector<QuadFace>& faces)
    {
        updateColors(faces.data(), faces.size());
    }
    void clear();
    // Empties the arrays but keeps their memory for the next assign.
    void reset();

    std::size_t getFaceCount() const { return positions.size() / 12; }
    const std::vector<float>& getPositions() const { return positions; }
    const std::vector<float>& getNormals() const { return normals; }
    const std::vector<float>& getFillColors() const { return fillColors; }
    // The outline colours; the fill colours while every face has equal ones.
    const std::vector<float>& getOutlineColors() const
    {
        return outlinesAreFills ? fillColors : outlineColors;
    }

    // Draws the faces as GL_QUADS with their normals and their fill (or
    // outline) colours. Leaves the current normal and colour at those of the
    // last face, as drawing the faces one by one would.
    void draw(bool outline) const;

private:
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> fillColors;
    std::vector<float> outlineColors;
    bool outlinesAreFills = true;
};

} // namespace Geometry
} // namespace Model
