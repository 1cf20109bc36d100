/*
 * Checks the cube-face value type and the flat vertex arrays built from a list of such faces. The
 * corner and normal tables are tested first, since unitFace takes the vertices of later tests from
 * them. Faces draw serial ids from shared state, so the id checks cover several threads as well as
 * two faces built in a row. The last test follows faces into FaceArrays, through assign and then
 * updateColors after a face has changed.
 */
#include "Model/Geometry/facearrays.h"
#include "Model/Geometry/quadface.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

using Model::Geometry::FaceArrays;
using Model::Geometry::QuadFace;

namespace {

QuadFace unitFace(int faceIndex, const float* fill, const float* outline, int material = 1)
{
    // v ends with this function, so tests that read vertices from the returned face rely on the
    // constructor copying them.
    float v[4][3];
    for (int k = 0; k < 4; ++k)
        for (int a = 0; a < 3; ++a)
            v[k][a] = QuadFace::corners[faceIndex][k][a];
    return QuadFace(v[0], v[1], v[2], v[3], faceIndex, fill, outline, material);
}

} // namespace

TEST(QuadFaceTest, CornersRunCounterClockwiseSeenFromOutside)
{
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        const float(*c)[3] = QuadFace::corners[face];
        // The cross product of two successive edges points outward when the turn is
        // counter-clockwise, so its dot product with the outward normal is positive. The corner
        // index wraps: k = 3 uses corners 3, 0 and 1.
        for (int k = 0; k < 4; ++k) {
            const float* p0 = c[k];
            const float* p1 = c[(k + 1) % 4];
            const float* p2 = c[(k + 2) % 4];
            const float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
            const float e2[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
            const float cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                    e1[0] * e2[1] - e1[1] * e2[0]};
            const float* n = QuadFace::normals[face];
            EXPECT_GT(cross[0] * n[0] + cross[1] * n[1] + cross[2] * n[2], 0.0f) << "corner " << k;
        }
        // All four corners lie on the face's side of the unit cube.
        const float* n = QuadFace::normals[face];
        // This relies on a normal along one axis: its sign picks coordinate 1 or 0 on that axis,
        // so (0, -1, 0) expects y = 0 at the four corners.
        const float side = n[0] + n[1] + n[2] > 0 ? 1.0f : 0.0f;
        for (int k = 0; k < 4; ++k) {
            const float along = n[0] != 0 ? c[k][0] : (n[1] != 0 ? c[k][1] : c[k][2]);
            EXPECT_EQ(side, along);
        }
    }
}

TEST(QuadFaceTest, KeepsItsValuesAndRefersToTheNormalTable)
{
    const float fill[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    const float outline[4] = {0.5f, 0.6f, 0.7f, 0.8f};
    const QuadFace face = unitFace(3, fill, outline, 42);
    // Compares addresses, not components: the face has to point into the shared table.
    EXPECT_EQ(QuadFace::normals[3], face.getNormal());
    EXPECT_EQ(3, face.getNormalIndex());
    EXPECT_EQ(42, face.getMaterialId());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fill[i], face.getFillColor()[i]);
        EXPECT_EQ(outline[i], face.getOutlineColor()[i]);
    }
    EXPECT_EQ(0.0f, face.getVertex(1)[0]);
    EXPECT_EQ(1.0f, face.getVertex(1)[1]);
    EXPECT_EQ(1.0f, face.getVertex(1)[2]);
    const QuadFace copy = face;
    // Copying takes over the id and draws no new one, so an id marks a face and its copies alike.
    EXPECT_EQ(face.getSerialId(), copy.getSerialId());
    EXPECT_EQ(QuadFace::normals[3], copy.getNormal());
}

TEST(QuadFaceTest, SerialIdsStayDistinctWhenFacesAreBuiltConcurrently)
{
    const int perThread = 20000;
    // The outer vector has its full size before the threads start, so each thread appends to its
    // own list and needs no lock.
    std::vector<std::vector<int>> ids(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&ids, t, perThread]() {
            // Faces one by one and faces of the thread's block of ids, in turns.
            const float corners[4][3] = {};
            const float color[4] = {};
            // The block belongs to the calling thread, so it has to be fetched inside the thread's
            // function. Odd i draw from it and even i use the default constructor; ids from the
            // two ways must not collide either.
            QuadFace::SerialBlock& block = QuadFace::SerialBlock::ofThisThread();
            for (int i = 0; i < perThread; ++i)
                ids[t].push_back(i % 2 ? QuadFace(corners, 0, color, 1, block).getSerialId()
                                       : QuadFace().getSerialId());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The set drops repeats, so a single id handed out twice makes its size fall short of 160000.
    std::set<int> all;
    for (const std::vector<int>& list : ids)
        all.insert(list.begin(), list.end());
    EXPECT_EQ(std::size_t(8 * perThread), all.size());
}

TEST(QuadFaceTest, OneColourConstructorBuildsTheFaceOfTheFullOne)
{
    const float corners[4][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    const float color[4] = {1, 0, 0, 1};
    // No other face may be built between these two, since the last check expects their ids to
    // differ by exactly one.
    const QuadFace plain(corners[0], corners[1], corners[2], corners[3], 3, color, color, 7);
    const QuadFace oneColour(corners, 3, color, 7);
    for (int k = 0; k < 4; ++k)
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(plain.getVertex(k)[a], oneColour.getVertex(k)[a]);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(color[c], oneColour.getFillColor()[c]);
        EXPECT_EQ(color[c], oneColour.getOutlineColor()[c]);
    }
    EXPECT_EQ(QuadFace::normals[3], oneColour.getNormal());
    EXPECT_EQ(7, oneColour.getMaterialId());
    // Its serial id comes from the same counter, one per face.
    EXPECT_EQ(plain.getSerialId() + 1, oneColour.getSerialId());
}

TEST(FaceArraysTest, LaysOutFourVerticesPerFaceWithTheFaceNormalAndColour)
{
    const float red[4] = {1, 0, 0, 1};
    const float blue[4] = {0, 0, 1, 0.5f};
    std::vector<QuadFace> faces{unitFace(0, red, red), unitFace(5, blue, blue)};
    FaceArrays arrays;
    arrays.assign(faces);
    ASSERT_EQ(2u, arrays.getFaceCount());
    ASSERT_EQ(24u, arrays.getPositions().size());
    ASSERT_EQ(32u, arrays.getFillColors().size());
    for (std::size_t f = 0; f < faces.size(); ++f) {
        for (int k = 0; k < 4; ++k) {
            for (int a = 0; a < 3; ++a) {
                EXPECT_EQ(faces[f].getVertex(k)[a], arrays.getPositions()[f * 12 + k * 3 + a]);
                EXPECT_EQ(faces[f].getNormal()[a], arrays.getNormals()[f * 12 + k * 3 + a]);
            }
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(faces[f].getFillColor()[c], arrays.getFillColors()[f * 16 + k * 4 + c]);
        }
    }
    // Equal outline colours share the fill array.
    EXPECT_EQ(&arrays.getFillColors(), &arrays.getOutlineColors());

    faces[1].setOutlineColor(red);
    arrays.updateColors(faces);
    ASSERT_NE(&arrays.getFillColors(), &arrays.getOutlineColors());
    // Each face takes 4 vertices of 4 floats, so index 16 is the red of face 1 and 19 its alpha.
    EXPECT_EQ(1.0f, arrays.getOutlineColors()[16]);
    EXPECT_EQ(0.0f, arrays.getFillColors()[16]);
    EXPECT_EQ(0.5f, arrays.getFillColors()[19]);

    arrays.assign(std::vector<QuadFace>());
    EXPECT_EQ(0u, arrays.getFaceCount());
}
