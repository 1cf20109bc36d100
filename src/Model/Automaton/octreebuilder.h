#pragma once

#include "Model/Automaton/surfacebuilder.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Model {
namespace Automaton {

// OctreeNode: one cube of the octree, its edge a power of two cells. A node
// that was split has eight children, child k covering the octant with x
// half (k bit 4), y half (k bit 2) and z half (k bit 1); a node whose eight
// children hold one material becomes a leaf of it; its children are given
// back, since a face toward a smaller viewer is emitted at the viewer's size
// as the children's faces would be.
struct OctreeNode
{
    int material;
    OctreeNode* parent;
    OctreeNode* children; // eight in a row, or null
    int origin[3];
    int size;
    bool leaf;
};

// OctreeBuilder: the surface of render mode 2. The cells of the visible
// range go into an octree whose root is the smallest power-of-two cube over
// the range; cubes whose eight octants hold one material merge, and one face
// is emitted per side between a material cube and an empty or translucent
// cube next to it, at the size of the smaller of the two. Opaque faces are
// those of alpha above 0.999; faces of translucent materials are emitted
// only toward empty space. The tree's parts are filled, and their faces
// collected, on the pool; joined in order they are the faces of one walk.
class OctreeBuilder : public SurfaceBuilder
{
public:
    static constexpr float opaqueAlpha = 0.999f;
    static constexpr float visibleAlpha = 0.001f;

    void build(const SurfaceRequest& request, VolumeSurface& surface) const override;

    class Tree;
};

// OctreeBuilder::Tree: the nodes of one build, allocated in blocks and
// freed with the tree. The cubes a few levels below the root are filled as
// disjoint subtrees on the pool, each task with nodes of its own; the levels
// above are then joined bottom-up as a fill on one thread would have left
// them, so the tree is the same at every thread count.
class OctreeBuilder::Tree
{
public:
    Tree();
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    // Builds the tree over the range of the request, on request.threads
    // threads of the pool.
    void build(const SurfaceRequest& request);
    const OctreeNode& getRoot() const { return root; }
    std::size_t getNodeCount() const;
    // Disjoint parts of the tree that cover it, in the order a walk over
    // the tree visits them: the root alone when the tree was filled on one
    // thread.
    void listSubtrees(std::vector<const OctreeNode*>& subtrees) const;

    // The neighbour across side t of node: a node of its edge, a larger
    // leaf, or null on the root's boundary.
    static const OctreeNode* findNeighbour(const OctreeNode* node, int side);

private:
    // Groups of eight nodes handed out like a stack, so that a fill can give
    // back the last group; blocks stay allocated for reuse until the tree
    // goes. One per task.
    struct Arena
    {
        OctreeNode* allocateChildren();
        void giveBackChildren();

        std::vector<std::unique_ptr<OctreeNode[]>> blocks;
        std::size_t groupsUsed = 0; // groups of eight handed out, over all blocks
        std::ptrdiff_t nodes = 0;   // nodes held, less those given back
    };

    // Fills the subtree of node; false when it holds no material at all, in
    // which case nothing was allocated for it.
    bool fill(OctreeNode& node, Arena& arena) const;
    // Splits the nodes down to `below` levels below node into groups of the
    // calling thread's arena and lists the nodes of the lowest level.
    void split(OctreeNode& node, int below, std::vector<OctreeNode*>& lowest);
    // Decides the nodes split above the filled subtrees, from the bottom up.
    bool join(OctreeNode& node, int below, const std::vector<char>& filled, std::size_t& next);

    static const std::size_t groupsPerBlock = 1024;
    std::vector<Arena> arenas;
    int levels; // of the nodes split above the subtrees filled apart
    OctreeNode root;
    const SurfaceRequest* request;
};

} // namespace Automaton
} // namespace Model
