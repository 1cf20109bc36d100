#include "Model/Geometry/bsptree.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using Model::Geometry::BSPTree;
using Model::Geometry::classifyFace;
using Model::Geometry::classifyPoint;
using Model::Geometry::QuadFace;

namespace {

const float translucent[4] = {0.2f, 0.4f, 0.6f, 0.5f};

// Face faceIndex of the unit cell (x, y, z); the material id carries a tag
// the tests use to tell faces apart.
QuadFace cellFace(int x, int y, int z, int faceIndex, int tag)
{
    float v[4][3];
    for (int k = 0; k < 4; ++k) {
        v[k][0] = float(x) + QuadFace::corners[faceIndex][k][0];
        v[k][1] = float(y) + QuadFace::corners[faceIndex][k][1];
        v[k][2] = float(z) + QuadFace::corners[faceIndex][k][2];
    }
    return QuadFace(v[0], v[1], v[2], v[3], faceIndex, translucent, translucent, tag);
}

std::vector<int> drawOrder(const boost::shared_ptr<BSPTree>& tree, const Util::Vector3D& eye)
{
    std::vector<int> tags;
    BSPTree::walkBackToFront(tree, eye, [&tags](const std::vector<QuadFace>& faces) {
        for (const QuadFace& face : faces)
            tags.push_back(face.getMaterialId());
    });
    return tags;
}

} // namespace

TEST(BSPTreeTest, PointAndFaceClassificationUseTheTolerance)
{
    const Util::Vector4D plane(0, 0, 1, -2); // z = 2, front towards +z
    struct Case
    {
        double z;
        int side;
    } cases[] = {{3, 0},        {1, 1},        {2, 2},       {2 + 2e-5, 0},
                 {2 - 2e-5, 1}, {2 + 5e-6, 2}, {2 - 5e-6, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        EXPECT_EQ(c.side, classifyPoint(plane, Util::Vector3D(7, -3, c.z)));
    }

    EXPECT_EQ(0, classifyFace(plane, cellFace(0, 0, 1, 1, 0))); // top of z = 1 lies in z = 2
    EXPECT_EQ(0, classifyFace(plane, cellFace(4, 4, 2, 0, 0))); // bottom of z = 2, other normal
    EXPECT_EQ(1, classifyFace(plane, cellFace(0, 0, 1, 4, 0))); // side face from z = 1 to 2
    EXPECT_EQ(2, classifyFace(plane, cellFace(0, 0, 2, 4, 0))); // side face from z = 2 to 3
    EXPECT_EQ(3, classifyFace(Util::Vector4D(0, 0, 1, -1.5), cellFace(0, 0, 1, 4, 0)));
}

TEST(BSPTreeTest, ParallelFacesAreDrawnBackToFrontFromEitherSide)
{
    // Two translucent slabs seen along z: the bottom (normal -z) and top
    // (normal +z) faces of cells at z = 0 and z = 3, plus a face that shares
    // the plane z = 1 with the first slab's top. Tags give each face's z.
    const std::vector<QuadFace> faces = {
        cellFace(0, 0, 0, 1, 1), cellFace(0, 0, 3, 0, 3), cellFace(0, 0, 0, 0, 0),
        cellFace(0, 0, 3, 1, 4), cellFace(5, 5, 1, 0, 1),
    };
    const boost::shared_ptr<BSPTree> tree = BSPTree::buildBSPTree(faces);
    ASSERT_TRUE(tree);

    struct Case
    {
        const char* name;
        Util::Vector3D eye;
        std::vector<int> order;
    } cases[] = {
        {"from above", Util::Vector3D(0.5, 0.5, 100), {0, 1, 1, 3, 4}},
        {"from below", Util::Vector3D(0.5, 0.5, -100), {4, 3, 1, 1, 0}},
        {"between the slabs", Util::Vector3D(0.5, 0.5, 2), {0, 1, 1, 4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.order, drawOrder(tree, c.eye));
    }
}

TEST(BSPTreeTest, BuildsFrontBeforeBackAndKeepsCoplanarFacesInOneNode)
{
    const std::vector<QuadFace> faces = {cellFace(0, 0, 1, 1, 2), cellFace(0, 0, 2, 1, 3),
                                         cellFace(0, 0, 0, 1, 1), cellFace(3, 0, 1, 1, 20)};
    const boost::shared_ptr<BSPTree> tree = BSPTree::buildBSPTree(faces);
    ASSERT_TRUE(tree);
    EXPECT_EQ(0.0, tree->getPlane().x);
    EXPECT_EQ(1.0, tree->getPlane().z);
    EXPECT_EQ(-2.0, tree->getPlane().w);
    ASSERT_EQ(2u, tree->getFaces().size());
    EXPECT_EQ(2, tree->getFaces()[0].getMaterialId());
    EXPECT_EQ(20, tree->getFaces()[1].getMaterialId());
    ASSERT_TRUE(tree->getFrontChild());
    ASSERT_TRUE(tree->getBackChild());
    EXPECT_EQ(3, tree->getFrontChild()->getFaces().at(0).getMaterialId());
    EXPECT_EQ(1, tree->getBackChild()->getFaces().at(0).getMaterialId());

    // The eye exactly on the root's plane sees the back subtree first.
    EXPECT_EQ((std::vector<int>{1, 2, 20, 3}), drawOrder(tree, Util::Vector3D(0.5, 0.5, 2)));
}

TEST(BSPTreeTest, OnePlaneGivesOneNodeAndNoFacesGiveNoTree)
{
    std::vector<QuadFace> faces;
    for (int i = 0; i < 5; ++i)
        faces.push_back(cellFace(i, 2 * i, 4, 0, i));
    const boost::shared_ptr<BSPTree> tree = BSPTree::buildBSPTree(faces);
    ASSERT_TRUE(tree);
    EXPECT_FALSE(tree->getFrontChild());
    EXPECT_FALSE(tree->getBackChild());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), drawOrder(tree, Util::Vector3D(0, 0, 50)));

    const boost::shared_ptr<BSPTree> none = BSPTree::buildBSPTree(std::vector<QuadFace>());
    EXPECT_FALSE(none);
    EXPECT_TRUE(drawOrder(none, Util::Vector3D(1, 2, 3)).empty());
}

TEST(BSPTreeTest, SpanningFaceEndsTheBuildWithAnError)
{
    // The first face sets the plane z = 1.5; the side face runs from z = 1 to z = 2.
    float v[4][3] = {{0, 0, 1.5f}, {1, 0, 1.5f}, {1, 1, 1.5f}, {0, 1, 1.5f}};
    const QuadFace middle(v[0], v[1], v[2], v[3], 1, translucent, translucent, 0);
    const std::vector<QuadFace> faces = {middle, cellFace(0, 0, 1, 4, 1)};
    try {
        BSPTree::buildBSPTree(faces);
        FAIL() << "a spanning face was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string("Method not implemented!"), error.what());
    }
}

TEST(BSPTreeTest, DestroysVeryDeepTrees)
{
    boost::shared_ptr<BSPTree> root(new BSPTree);
    BSPTree* node = root.get();
    for (int i = 0; i < 500000; ++i) {
        node->getFrontChild().reset(new BSPTree);
        node = node->getFrontChild().get();
    }
    root.reset();
    EXPECT_FALSE(root);
}
