/*
 * Sorts quads into a tree of planes: each node takes the plane of the first face in its list,
 * keeps the faces lying in that plane and passes the rest to a front and a back child. Building
 * keeps its unfinished branches on explicit stacks instead of recursing. Faces are never split, so
 * one that straddles a chosen plane ends the build with an exception.
 */
#include "Model/Geometry/bsptree.h"

#include <cstdint>
#include <stdexcept>
#include <utility>

namespace Model {
namespace Geometry {

namespace {

// Compared with the raw plane value, which is a distance only when the plane's normal has unit
// length.
const double onPlaneTolerance = 1e-5;

double planeValue(const Util::Vector4D& plane, double x, double y, double z)
{
    return plane.x * x + plane.y * y + plane.z * z + plane.w;
}

} // namespace

// Returns 0 in front, 1 behind and 2 on the plane; classifyFace numbers its results differently,
// so the two are not interchangeable.
int classifyPoint(const Util::Vector4D& plane, const Util::Vector3D& point)
{
    const double s = planeValue(plane, point.x, point.y, point.z);
    if (s > onPlaneTolerance)
        return 0;
    if (s < -onPlaneTolerance)
        return 1;
    return 2;
}

// Returns 0 in the plane, 1 behind, 2 in front and 3 straddling. Corners within the tolerance
// count for neither side, so a face touching the plane along an edge still belongs wholly to one
// side.
int classifyFace(const Util::Vector4D& plane, const QuadFace& face)
{
    bool behind = false;
    bool inFront = false;
    for (int i = 0; i < 4; ++i) {
        const float* v = face.getVertex(i);
        const float s = static_cast<float>(planeValue(plane, v[0], v[1], v[2]));
        if (s < -onPlaneTolerance)
            behind = true;
        else if (s > onPlaneTolerance)
            inFront = true;
    }
    if (behind && inFront)
        return 3;
    if (behind)
        return 1;
    if (inFront)
        return 2;
    return 0;
}

BSPTree::BSPTree() = default;

BSPTree::~BSPTree()
{
    // Tear the subtrees down iteratively: a tree over many planes can be far
    // deeper than the stack allows for recursive destruction.
    std::vector<boost::shared_ptr<BSPTree>> pending;
    if (frontChild)
        pending.push_back(std::move(frontChild));
    if (backChild)
        pending.push_back(std::move(backChild));
    while (!pending.empty()) {
        boost::shared_ptr<BSPTree> node = std::move(pending.back());
        pending.pop_back();
        // A count of 1 means this is the last owner, so the children are moved out before the node
        // dies and its own destructor finds none to descend into. A node shared elsewhere keeps
        // its subtree.
        if (node.use_count() == 1) {
            if (node->frontChild)
                pending.push_back(std::move(node->frontChild));
            if (node->backChild)
                pending.push_back(std::move(node->backChild));
        }
    }
}

boost::shared_ptr<BSPTree> BSPTree::buildBSPTree(const std::vector<QuadFace>& input)
{
    // The loop below reads the front of its list, so it must never start with an empty one.
    if (input.empty())
        return boost::shared_ptr<BSPTree>();

    // The pending lists hold positions in the input; faces are copied once,
    // into the node whose plane they lie in.
    typedef std::vector<std::uint32_t> FaceList;
    boost::shared_ptr<BSPTree> root(new BSPTree);
    std::vector<FaceList> pendingLists;
    std::vector<BSPTree*> pendingNodes;
    FaceList current(input.size());
    for (std::size_t i = 0; i < input.size(); ++i)
        current[i] = std::uint32_t(i);
    BSPTree* node = root.get();

    for (;;) {
        const QuadFace& first = input[current.front()];
        const float* n = first.getNormal();
        const float* v = first.getVertex(0);
        // Choosing w this way makes the plane value zero at the first vertex: normal (0, 0, 1)
        // through z = 3 gives w = -3, and a point at z = 5 yields 2, in front.
        node->plane = Util::Vector4D(
            n[0], n[1], n[2], -(double(n[0]) * v[0] + double(n[1]) * v[1] + double(n[2]) * v[2]));

        FaceList back;
        FaceList front;
        // Stored without being classified, so every node uses up at least one face and the loop
        // ends.
        node->faces.push_back(first);
        for (std::size_t i = 1; i < current.size(); ++i) {
            const QuadFace& face = input[current[i]];
            switch (classifyFace(node->plane, face)) {
            case 0:
                node->faces.push_back(face);
                break;
            case 1:
                back.push_back(current[i]);
                break;
            case 2:
                front.push_back(current[i]);
                break;
            default:
                throw std::runtime_error("Method not implemented!");
            }
        }

        if (!front.empty()) {
            if (!back.empty()) {
                // With both sides filled, the back list waits while the front is built; list and
                // node are pushed and popped together to stay paired.
                node->backChild.reset(new BSPTree);
                pendingLists.push_back(std::move(back));
                pendingNodes.push_back(node->backChild.get());
            }
            node->frontChild.reset(new BSPTree);
            node = node->frontChild.get();
            current = std::move(front);
        } else if (!back.empty()) {
            node->backChild.reset(new BSPTree);
            node = node->backChild.get();
            current = std::move(back);
        } else {
            if (pendingNodes.empty())
                return root;
            current = std::move(pendingLists.back());
            node = pendingNodes.back();
            pendingLists.pop_back();
            pendingNodes.pop_back();
        }
    }
}

} // namespace Geometry
} // namespace Model
