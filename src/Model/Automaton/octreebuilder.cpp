#include "Model/Automaton/octreebuilder.h"

#include "Model/Automaton/materialcolortable.h"
#include "Model/Automaton/voxel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

namespace Model {
namespace Automaton {

using Geometry::QuadFace;

namespace {

// Children on each side of a cube, by face index (low z, high z, low y, high
// y, low x, high x).
const int sideChildren[6][4] = {
    {0, 2, 4, 6}, {1, 3, 5, 7}, {0, 1, 4, 5}, {2, 3, 6, 7}, {0, 1, 2, 3}, {4, 5, 6, 7},
};
// The bit of a child index that selects the half along a side's axis, and
// whether the side is the high one.
const int sideBit[6] = {1, 1, 2, 2, 4, 4};
const bool sideHigh[6] = {false, true, false, true, false, true};
const int sideAxis[6] = {2, 2, 1, 1, 0, 0};

// The cubes' sides in the order a viewer looks across them, and the root's
// outer sides in the order they are emitted.
const int viewerSides[6] = {0, 1, 4, 5, 2, 3};
const int rootSides[6] = {1, 0, 5, 4, 3, 2};

// Face collection over a built tree.
class FaceCollector
{
public:
    FaceCollector(const SurfaceRequest& request, std::vector<QuadFace>& opaqueFaces,
                  std::vector<QuadFace>& translucentFaces)
        : colors(*request.colors), cellSize{request.cellSize[0], request.cellSize[1],
                                            request.cellSize[2]},
          opaqueFaces(opaqueFaces), translucentFaces(translucentFaces)
    {
    }

    bool isViewer(const OctreeNode& node) const
    {
        return node.material == 0 ||
               colors.colorOf(std::uint32_t(node.material))[3] < OctreeBuilder::opaqueAlpha;
    }

    void collectFaces(const OctreeNode& node)
    {
        if (!node.leaf) {
            for (int k = 0; k < 8; ++k)
                collectFaces(node.children[k]);
            return;
        }
        if (!isViewer(node))
            return;
        const bool emptyViewer = node.material == 0;
        for (int side : viewerSides) {
            const OctreeNode* neighbour = OctreeBuilder::Tree::findNeighbour(&node, side);
            if (!neighbour)
                continue;
            if (neighbour->leaf && neighbour->size > node.size) {
                // A merged cube larger than the viewer: its face toward the
                // viewer at the viewer's size.
                int origin[3] = {node.origin[0], node.origin[1], node.origin[2]};
                const int axis = sideAxis[side];
                origin[axis] += sideHigh[side] ? node.size : -node.size;
                emitFace(neighbour->material, origin, node.size, side ^ 1, emptyViewer);
            } else {
                emitSideFaces(neighbour, side ^ 1, emptyViewer);
            }
        }
    }

    void emitSideFaces(const OctreeNode* node, int side, bool emptyViewer)
    {
        if (!node)
            return;
        if (!node->leaf) {
            for (int k : sideChildren[side])
                emitSideFaces(&node->children[k], side, emptyViewer);
            return;
        }
        emitFace(node->material, node->origin, node->size, side, emptyViewer);
    }

private:
    void emitFace(int material, const int origin[3], int edge, int side, bool emptyViewer)
    {
        if (material == 0)
            return;
        const float* color = colors.colorOf(std::uint32_t(material));
        const float alpha = color[3];
        if (!((emptyViewer && alpha > OctreeBuilder::visibleAlpha) ||
              alpha > OctreeBuilder::opaqueAlpha))
            return;
        float vertices[4][3];
        for (int c = 0; c < 4; ++c) {
            for (int axis = 0; axis < 3; ++axis)
                vertices[c][axis] =
                    float(edge * int(QuadFace::corners[side][c][axis]) + origin[axis]) *
                    cellSize[axis];
        }
        std::vector<QuadFace>& list =
            alpha > OctreeBuilder::opaqueAlpha ? opaqueFaces : translucentFaces;
        list.emplace_back(vertices[0], vertices[1], vertices[2], vertices[3], side, color, color,
                          material);
    }

    const MaterialColorTable& colors;
    float cellSize[3];
    std::vector<QuadFace>& opaqueFaces;
    std::vector<QuadFace>& translucentFaces;
};

} // namespace

OctreeBuilder::Tree::Tree() : levels(0), request(nullptr)
{
    root = OctreeNode{0, nullptr, nullptr, {0, 0, 0}, 1, true};
}

std::size_t OctreeBuilder::Tree::getNodeCount() const
{
    std::ptrdiff_t count = 1;
    for (const Arena& arena : arenas)
        count += arena.nodes;
    return std::size_t(count);
}

OctreeNode* OctreeBuilder::Tree::Arena::allocateChildren()
{
    if (groupsUsed == blocks.size() * groupsPerBlock)
        blocks.emplace_back(new OctreeNode[groupsPerBlock * 8]);
    nodes += 8;
    OctreeNode* group =
        blocks[groupsUsed / groupsPerBlock].get() + 8 * (groupsUsed % groupsPerBlock);
    ++groupsUsed;
    return group;
}

void OctreeBuilder::Tree::Arena::giveBackChildren()
{
    --groupsUsed;
    nodes -= 8;
}

namespace {

// The eight children of node in group, leaves of the node's material.
void initChildren(OctreeNode& node, OctreeNode* children)
{
    const int half = node.size / 2;
    for (int k = 0; k < 8; ++k)
        children[k] =
            OctreeNode{node.material,
                       &node,
                       nullptr,
                       {node.origin[0] + half * ((k >> 2) & 1),
                        node.origin[1] + half * ((k >> 1) & 1), node.origin[2] + half * (k & 1)},
                       half,
                       true};
}

// Whether a split node with these children merges into a leaf of their
// material: all leaves of one material that is not empty.
bool childrenMerge(const OctreeNode* children)
{
    return children[0].material != 0 &&
           std::all_of(children, children + 8, [&](const OctreeNode& child) {
               return child.leaf && !child.children && child.material == children[0].material;
           });
}

} // namespace

bool OctreeBuilder::Tree::fill(OctreeNode& node, Arena& arena) const
{
    const SurfaceRequest& range = *request;
    const unsigned sizes[3] = {0, range.sizeY, range.sizeZ};
    // Cells of the range, within the volume (the root may reach beyond both).
    unsigned low[3];
    unsigned high[3];
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = std::max(unsigned(node.origin[axis]), range.visibleMin[axis]);
        high[axis] = std::min(unsigned(node.origin[axis] + node.size), range.visibleMax[axis]);
        if (axis > 0)
            high[axis] = std::min(high[axis], sizes[axis]);
        else
            high[axis] = std::min(high[axis], range.sizeX);
        if (low[axis] >= high[axis])
            return false;
    }
    if (node.size == 1) {
        const Voxel& cell =
            range.cells[(std::size_t(low[0]) * range.sizeY + low[1]) * range.sizeZ + low[2]];
        if (cell.isCut() || cell.getMaterialId() == 0)
            return false;
        node.material = int(cell.getMaterialId());
        return true;
    }

    // A cube whose cells hold one material throughout would split and
    // merge back into a leaf of it, and one without material would stay an
    // empty leaf: tell both apart by one read of its cells, which stops at
    // the first cell that differs.
    const bool whole = high[0] - low[0] == unsigned(node.size) &&
                       high[1] - low[1] == unsigned(node.size) &&
                       high[2] - low[2] == unsigned(node.size);
    const auto valueAt = [&](unsigned x, unsigned y, unsigned z) {
        const Voxel& cell = range.cells[(std::size_t(x) * range.sizeY + y) * range.sizeZ + z];
        return cell.isCut() ? 0u : cell.getMaterialId();
    };
    const std::uint32_t first = valueAt(low[0], low[1], low[2]);
    bool uniform = first == 0 || whole;
    for (unsigned x = low[0]; x < high[0] && uniform; ++x)
        for (unsigned y = low[1]; y < high[1] && uniform; ++y)
            for (unsigned z = low[2]; z < high[2]; ++z) {
                if (valueAt(x, y, z) != first) {
                    uniform = false;
                    break;
                }
            }
    if (uniform) {
        node.material = int(first);
        return first != 0;
    }

    OctreeNode* children = arena.allocateChildren();
    initChildren(node, children);
    bool any = false;
    for (int k = 0; k < 8; ++k) {
        if (fill(children[k], arena))
            any = true;
    }
    // Every subtree that merged or stayed empty gave its nodes back, so the
    // children are the last group allocated when this cube merges or is
    // empty: give them back too.
    const bool merges = any && childrenMerge(children);
    if (!any || merges) {
        arena.giveBackChildren();
        node.material = merges ? children[0].material : 0;
        node.leaf = true;
        return any;
    }
    node.leaf = false;
    node.children = children;
    return true;
}

void OctreeBuilder::Tree::split(OctreeNode& node, int below, std::vector<OctreeNode*>& lowest)
{
    if (below == 0) {
        lowest.push_back(&node);
        return;
    }
    OctreeNode* children = arenas[0].allocateChildren();
    initChildren(node, children);
    node.children = children;
    for (int k = 0; k < 8; ++k)
        split(children[k], below - 1, lowest);
}

// What fill does after filling the children, for a node whose children were
// filled apart: a cube that is uniform as a whole merges (or stays empty)
// here, since its children are then uniform too.
bool OctreeBuilder::Tree::join(OctreeNode& node, int below, const std::vector<char>& filled,
                               std::size_t& next)
{
    if (below == 0)
        return filled[next++] != 0;
    OctreeNode* children = node.children;
    bool any = false;
    for (int k = 0; k < 8; ++k) {
        if (join(children[k], below - 1, filled, next))
            any = true;
    }
    const bool merges = any && childrenMerge(children);
    if (!any || merges) {
        // The group stays in the arena, which is not its top; the tree no
        // longer holds it.
        arenas[0].nodes -= 8;
        node.children = nullptr;
        node.material = merges ? children[0].material : 0;
        node.leaf = true;
        return any;
    }
    node.leaf = false;
    return true;
}

void OctreeBuilder::Tree::build(const SurfaceRequest& range)
{
    request = &range;
    arenas.clear();
    levels = 0;
    unsigned extent = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (range.visibleMax[axis] > range.visibleMin[axis])
            extent = std::max(extent, range.visibleMax[axis] - range.visibleMin[axis]);
    }
    int edge = 1;
    while (unsigned(edge) < extent)
        edge *= 2;
    root = OctreeNode{
        0,       nullptr,
        nullptr, {int(range.visibleMin[0]), int(range.visibleMin[1]), int(range.visibleMin[2])},
        edge,    true};
    const unsigned threads = std::max(1u, range.threads);
    // Split down to the level with some subtrees per thread (uneven ones
    // even out), but not to single cells.
    std::size_t subtrees = 1;
    while (threads > 1 && subtrees < 4 * std::size_t(threads) && (edge >> levels) > 4) {
        ++levels;
        subtrees *= 8;
    }
    arenas.resize(levels == 0 ? 1 : std::min<std::size_t>(threads, subtrees) + 1);
    if (extent == 0) {
        request = nullptr;
        return;
    }
    if (levels == 0) {
        fill(root, arenas[0]);
        request = nullptr;
        return;
    }
    std::vector<OctreeNode*> lowest;
    lowest.reserve(subtrees);
    split(root, levels, lowest);
    // The tasks take the subtrees in turn, each with an arena of its own.
    std::vector<char> filled(lowest.size(), 0);
    std::atomic<std::size_t> nextSubtree(0);
    std::vector<Slab> tasks(arenas.size() - 1);
    for (std::size_t i = 0; i < tasks.size(); ++i)
        tasks[i] = Slab{unsigned(i), unsigned(i + 1)};
    runSlabs(tasks, [&](std::size_t task) {
        Arena& arena = arenas[task + 1];
        for (std::size_t i = nextSubtree++; i < lowest.size(); i = nextSubtree++)
            filled[i] = fill(*lowest[i], arena) ? 1 : 0;
    });
    std::size_t next = 0;
    join(root, levels, filled, next);
    request = nullptr;
}

const OctreeNode* OctreeBuilder::Tree::findNeighbour(const OctreeNode* node, int side)
{
    if (!node->parent)
        return nullptr;
    const int bit = sideBit[side];
    const bool high = sideHigh[side];
    // The path of mirrored child indices up to the first ancestor in which
    // the neighbour lies on the same side; at most one per level.
    std::array<int, 64> path;
    int depth = 0;
    const OctreeNode* parent = node->parent;
    int index = int(node - parent->children);
    path[depth++] = index ^ bit;
    // The neighbour lies in the same parent when the child is on the side
    // away from the one looked across.
    while (((index & bit) != 0) == high) {
        const OctreeNode* grand = parent->parent;
        if (!grand)
            return nullptr;
        index = int(parent - grand->children);
        parent = grand;
        path[depth++] = index ^ bit;
    }
    const OctreeNode* current = parent;
    while (depth > 0 && current->children)
        current = &current->children[path[--depth]];
    return current;
}

void OctreeBuilder::Tree::listSubtrees(std::vector<const OctreeNode*>& subtrees) const
{
    subtrees.clear();
    if (levels == 0) {
        subtrees.push_back(&root);
        return;
    }
    // In the order the collection walks the tree: the split cubes pass on to
    // their children, anything else (a subtree filled apart, or a cube that
    // merged or stayed empty above them) is one part.
    struct Step
    {
        const OctreeNode* node;
        int depth;
    };
    std::vector<Step> pending{{&root, 0}};
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        if (step.depth == levels || step.node->leaf) {
            subtrees.push_back(step.node);
            continue;
        }
        for (int k = 7; k >= 0; --k)
            pending.push_back(Step{&step.node->children[k], step.depth + 1});
    }
}

void OctreeBuilder::build(const SurfaceRequest& request, VolumeSurface& surface) const
{
    Tree tree;
    tree.build(request);
    std::vector<const OctreeNode*> subtrees;
    tree.listSubtrees(subtrees);
    if (subtrees.size() == 1) {
        FaceCollector collector(request, surface.opaqueFaces, surface.translucentFaces);
        collector.collectFaces(*subtrees[0]);
    } else {
        // Each task walks a run of consecutive parts into lists of its own,
        // kept across rebuilds; joined in the order of the tasks they are the
        // faces of one walk over the whole tree.
        const std::size_t taskCount =
            std::min<std::size_t>(std::max(1u, request.threads), subtrees.size());
        surface.opaqueParts.resize(taskCount);
        surface.translucentParts.resize(taskCount);
        std::vector<Slab> tasks(taskCount);
        for (std::size_t i = 0; i < taskCount; ++i)
            tasks[i] = Slab{unsigned(i * subtrees.size() / taskCount),
                            unsigned((i + 1) * subtrees.size() / taskCount)};
        runSlabs(tasks, [&](std::size_t task) {
            surface.opaqueParts[task].clear();
            surface.translucentParts[task].clear();
            FaceCollector collector(request, surface.opaqueParts[task],
                                    surface.translucentParts[task]);
            for (unsigned i = tasks[task].begin; i < tasks[task].end; ++i)
                collector.collectFaces(*subtrees[i]);
        });
        appendParts(surface.opaqueFaces, surface.opaqueParts);
        appendParts(surface.translucentFaces, surface.translucentParts);
    }
    FaceCollector collector(request, surface.opaqueFaces, surface.translucentFaces);
    for (int side : rootSides)
        collector.emitSideFaces(&tree.getRoot(), side, true);
    // The vertex arrays in one part per thread, laid out on the pool.
    const std::size_t parts = std::max(1u, request.threads);
    surface.opaqueArrays.resize(parts);
    surface.opaqueArrayStarts.resize(parts);
    for (std::size_t i = 0; i < parts; ++i)
        surface.opaqueArrayStarts[i] = i * surface.opaqueFaces.size() / parts;
    surface.opaqueArraysPending = true;
    surface.layOutOpaqueArrays();
}

} // namespace Automaton
} // namespace Model
