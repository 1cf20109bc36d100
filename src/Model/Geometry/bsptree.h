#pragma once

#include "Model/Geometry/quadface.h"
#include "Util/vector3d.h"
#include "Util/vector4d.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace Model {
namespace Geometry {

// Side of a plane a point lies on: 0 in front, 1 behind, 2 on the plane.
int classifyPoint(const Util::Vector4D& plane, const Util::Vector3D& point);
// Place of a face against a plane: 0 in it, 1 behind, 2 in front, 3 spanning.
int classifyFace(const Util::Vector4D& plane, const QuadFace& face);

// BSPTree: a node of the binary space partition that orders translucent faces
// back to front for blending. Each node holds copies of the faces of its
// plane (the plane of the first face it was given), the faces on the
// positive side in its front subtree and the others in its back subtree.
// Faces are never split, so every input face must lie wholly on one side of
// every plane it meets; faces of one cell grid always do.
class BSPTree
{
public:
    BSPTree();
    BSPTree(const BSPTree&) = delete;
    BSPTree& operator=(const BSPTree&) = delete;
    ~BSPTree();

    // The root of a tree over the faces, empty for no faces. Throws
    // std::runtime_error("Method not implemented!") when a face spans the
    // plane of a node.
    static boost::shared_ptr<BSPTree> buildBSPTree(const std::vector<QuadFace>& faces);

    const Util::Vector4D& getPlane() const { return plane; }
    boost::shared_ptr<BSPTree>& getFrontChild() { return frontChild; }
    boost::shared_ptr<BSPTree>& getBackChild() { return backChild; }
    std::vector<QuadFace>& getFaces() { return faces; }
    const std::vector<QuadFace>& getFaces() const { return faces; }

    // Hands the face list of every node to visit, farthest from the eye first:
    // at each node the subtree on the far side, the node, then the near side.
    template <typename Visitor>
    static void walkBackToFront(const boost::shared_ptr<BSPTree>& root, const Util::Vector3D& eye,
                                Visitor&& visit);

private:
    Util::Vector4D plane;
    std::vector<QuadFace> faces;
    boost::shared_ptr<BSPTree> frontChild;
    boost::shared_ptr<BSPTree> backChild;
};

template <typename Visitor>
void BSPTree::walkBackToFront(const boost::shared_ptr<BSPTree>& root, const Util::Vector3D& eye,
                              Visitor&& visit)
{
    std::vector<const BSPTree*> nodes;
    std::vector<int> sides;
    const BSPTree* current = root.get();
    for (;;) {
        while (current) {
            const int side = classifyPoint(current->plane, eye);
            nodes.push_back(current);
            sides.push_back(side);
            current = side == 1 ? current->frontChild.get() : current->backChild.get();
        }
        if (nodes.empty())
            return;
        current = nodes.back();
        const int side = sides.back();
        nodes.pop_back();
        sides.pop_back();
        visit(current->faces);
        current = side == 1 ? current->backChild.get() : current->frontChild.get();
    }
}

} // namespace Geometry
} // namespace Model
