#include "Core/Operations/connectedfilm.h"
#include "Model/Automaton/totalvolume.h"
#include "support/testvolumes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

using Core::Operations::ConnectedFilm;
using Core::Operations::ExtractFilmParameters;
using Model::Automaton::TotalVolume;

namespace {

struct Cell
{
    unsigned x, y, z;
    unsigned material;
};

// The ids of a volume holding the listed cells, every other cell empty.
std::vector<unsigned> idsOf(unsigned sx, unsigned sy, unsigned sz, const std::vector<Cell>& cells)
{
    std::vector<unsigned> ids(static_cast<std::size_t>(sx) * sy * sz, 0);
    for (const Cell& c : cells)
        ids[(static_cast<std::size_t>(c.x) * sy + c.y) * sz + c.z] = c.material;
    return ids;
}

struct FillCase
{
    const char* name;
    unsigned sx, sy, sz;
    std::vector<Cell> source;
    unsigned material;
    bool invert;
    // Worked by hand from the rules: the face-connected body holding the
    // first cell of the material in cell order (x slowest, z fastest),
    // turned to (x, Y-1-y, Z-1-z) when inverted, then every column moved
    // down by the body's lowest height.
    std::vector<Cell> expected;
};

const unsigned M = 5; // the extracted material
const unsigned O = 3; // another material

// clang-format off
const FillCase fillCases[] = {
    // Seed (0,0,0) touches (1,0,0) only, so the walk must go +x, +x, +y,
    // +y, -x, -x to reach the far arm's end (0,2,0).
    {"U in the xy plane walked along +x, +y, -x", 3, 3, 1,
     {{0, 0, 0, M}, {1, 0, 0, M}, {2, 0, 0, M}, {2, 1, 0, M}, {2, 2, 0, M}, {1, 2, 0, M},
      {0, 2, 0, M}},
     M, false,
     {{0, 0, 0, M}, {1, 0, 0, M}, {2, 0, 0, M}, {2, 1, 0, M}, {2, 2, 0, M}, {1, 2, 0, M},
      {0, 2, 0, M}}},
    // Seed (0,0,0) touches (0,1,0) only: +y, +y, +x, +x, -y, -y.
    {"U in the xy plane walked along +y, +x, -y", 3, 3, 1,
     {{0, 0, 0, M}, {0, 1, 0, M}, {0, 2, 0, M}, {1, 2, 0, M}, {2, 2, 0, M}, {2, 1, 0, M},
      {2, 0, 0, M}},
     M, false,
     {{0, 0, 0, M}, {0, 1, 0, M}, {0, 2, 0, M}, {1, 2, 0, M}, {2, 2, 0, M}, {2, 1, 0, M},
      {2, 0, 0, M}}},
    // Seed (0,0,0) touches (0,0,1) only: +z, +z, +y, +y, -z, -z.
    {"U in the yz plane walked along +z, +y, -z", 1, 3, 3,
     {{0, 0, 0, M}, {0, 0, 1, M}, {0, 0, 2, M}, {0, 1, 2, M}, {0, 2, 2, M}, {0, 2, 1, M},
      {0, 2, 0, M}},
     M, false,
     {{0, 0, 0, M}, {0, 0, 1, M}, {0, 0, 2, M}, {0, 1, 2, M}, {0, 2, 2, M}, {0, 2, 1, M},
      {0, 2, 0, M}}},
    // (1,1,0) shares only an edge with the seed, (0,1,1) and (1,0,1) too,
    // (1,1,1) only a corner: none of them joins.
    {"edge and corner contact does not join", 2, 2, 2,
     {{0, 0, 0, M}, {1, 1, 0, M}, {0, 1, 1, M}, {1, 0, 1, M}, {1, 1, 1, M}},
     M, false,
     {{0, 0, 0, M}}},
    // The other material between two cells of M is no bridge.
    {"another material does not bridge", 3, 1, 1,
     {{0, 0, 0, M}, {1, 0, 0, O}, {2, 0, 0, M}},
     M, false,
     {{0, 0, 0, M}}},
    // Block A at x = 2..3 on the floor, block B at x = 0 up at z = 3: B
    // holds the first cell of M in cell order (x slowest) and is taken,
    // then dropped from height 3 to 0.
    {"of two blocks the one with the first cell, dropped", 4, 1, 4,
     {{2, 0, 0, M}, {3, 0, 0, M}, {0, 0, 3, M}},
     M, false,
     {{0, 0, 0, M}}},
    // Column (0,0) holds z 2..4; column (1,0) z 0..2 and 4..6, split by
    // the other material at z 3; column (2,0) z 0 and z 6. (0,0,2) touches
    // the lower run of (1,0), (0,0,4) the upper one; each run reaches past
    // (0,0)'s heights, and (2,0,0), (2,0,6) hang on their ends. (2,0,3)
    // touches only the other material and stays out. The eleven cells are
    // one body with lowest height 0, so nothing moves.
    {"runs reached in their middle are taken whole", 3, 1, 7,
     {{0, 0, 2, M}, {0, 0, 3, M}, {0, 0, 4, M}, {1, 0, 0, M}, {1, 0, 1, M}, {1, 0, 2, M},
      {1, 0, 3, O}, {1, 0, 4, M}, {1, 0, 5, M}, {1, 0, 6, M}, {2, 0, 0, M}, {2, 0, 6, M},
      {2, 0, 3, M}},
     M, false,
     {{0, 0, 2, M}, {0, 0, 3, M}, {0, 0, 4, M}, {1, 0, 0, M}, {1, 0, 1, M}, {1, 0, 2, M},
      {1, 0, 4, M}, {1, 0, 5, M}, {1, 0, 6, M}, {2, 0, 0, M}, {2, 0, 6, M}}},
    // Full layers at heights 5..7 of a 2 x 2 x 10 volume come down to 0..2;
    // the other material at (0,0,2) stays behind.
    {"film at heights 5 to 7 lands at 0 to 2", 2, 2, 10,
     {{0, 0, 5, M}, {0, 0, 6, M}, {0, 0, 7, M}, {0, 1, 5, M}, {0, 1, 6, M}, {0, 1, 7, M},
      {1, 0, 5, M}, {1, 0, 6, M}, {1, 0, 7, M}, {1, 1, 5, M}, {1, 1, 6, M}, {1, 1, 7, M},
      {0, 0, 2, O}},
     M, false,
     {{0, 0, 0, M}, {0, 0, 1, M}, {0, 0, 2, M}, {0, 1, 0, M}, {0, 1, 1, M}, {0, 1, 2, M},
      {1, 0, 0, M}, {1, 0, 1, M}, {1, 0, 2, M}, {1, 1, 0, M}, {1, 1, 1, M}, {1, 1, 2, M}}},
    // Columns keep their heights relative to each other: lowest height 4,
    // so (0,0,4), (0,0,5), (1,0,5) go to (0,0,0), (0,0,1), (1,0,1).
    {"uneven body keeps its shape when dropped", 2, 1, 8,
     {{0, 0, 4, M}, {0, 0, 5, M}, {1, 0, 5, M}},
     M, false,
     {{0, 0, 0, M}, {0, 0, 1, M}, {1, 0, 1, M}}},
    // Y = 3, Z = 10: an L of (0,0,5..7) and (0,1,5). Turned, (x,y,z) goes to
    // (x, 2-y, 9-z): (0,2,4), (0,2,3), (0,2,2), (0,1,4), heights 2..4; then
    // down by 2: (0,2,2), (0,2,1), (0,2,0), (0,1,2).
    {"inverted film is mirrored in y and z, then dropped", 1, 3, 10,
     {{0, 0, 5, M}, {0, 0, 6, M}, {0, 0, 7, M}, {0, 1, 5, M}},
     M, true,
     {{0, 2, 2, M}, {0, 2, 1, M}, {0, 2, 0, M}, {0, 1, 2, M}}},
    // The same L without the turn: down by 5.
    {"the same film not inverted", 1, 3, 10,
     {{0, 0, 5, M}, {0, 0, 6, M}, {0, 0, 7, M}, {0, 1, 5, M}},
     M, false,
     {{0, 0, 0, M}, {0, 0, 1, M}, {0, 0, 2, M}, {0, 1, 0, M}}},
    // Y = 2, Z = 4: a film at (0,0,0..1) turns to (0,1,3..2), heights 2..3,
    // and comes down by 2 to (0,1,0..1).
    {"inverted film from the floor", 1, 2, 4,
     {{0, 0, 0, M}, {0, 0, 1, M}},
     M, true,
     {{0, 1, 0, M}, {0, 1, 1, M}}},
    {"material the volume does not hold", 2, 2, 2,
     {{0, 0, 0, O}, {1, 1, 1, O}},
     M, false,
     {}},
};
// clang-format on

TEST(ConnectedFilmTest, FillsTheFaceConnectedBodyOfTheFirstCell)
{
    for (const FillCase& c : fillCases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned> sourceIds = idsOf(c.sx, c.sy, c.sz, c.source);
        TotalVolume source(c.sx, c.sy, c.sz, 1, 1, 1, Util::Vector3D(), sourceIds);
        ExtractFilmParameters parameters;
        parameters.materialId = c.material;
        parameters.invert = c.invert;

        const ConnectedFilm::Result film = ConnectedFilm::extract(source, parameters);
        EXPECT_EQ(film.materialIds, idsOf(c.sx, c.sy, c.sz, c.expected));
        EXPECT_EQ(film.cellCount, c.expected.size());
        EXPECT_EQ(TestSupport::materialIds(source), sourceIds) << "the source is not changed";
    }
}

TEST(ConnectedFilmTest, EmptyCellsAreNeverExtracted)
{
    TotalVolume source(2, 2, 2, 1, 1, 1, Util::Vector3D(), idsOf(2, 2, 2, {{1, 1, 1, M}}));
    const ConnectedFilm::Result film = ConnectedFilm::extract(source, ExtractFilmParameters());
    EXPECT_EQ(film.cellCount, 0u);
    EXPECT_EQ(film.materialIds, std::vector<unsigned>(8, 0));
}

TEST(ConnectedFilmTest, NewVolumeStandsBesideTheSource)
{
    const struct
    {
        const char* name;
        unsigned sizeX;
        float cellX, cellY, cellZ;
        Util::Vector3D position;
        Util::Vector3D expected;
    } cases[] = {
        // (50 + 10) * 2, the largest cell size being z's.
        {"sizeX 50, cells 1, 1, 2 at the origin", 50, 1, 1, 2, Util::Vector3D(0, 0, 0),
         Util::Vector3D(120, 0, 0)},
        // (4 + 10) * 3 = 42 added to x = -5: 37; y and z stay.
        {"sizeX 4, cells 3, 1, 1 at (-5, 2, 7)", 4, 3, 1, 1, Util::Vector3D(-5, 2, 7),
         Util::Vector3D(37, 2, 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TotalVolume source(c.sizeX, 2, 3, c.cellX, c.cellY, c.cellZ, c.position,
                           std::vector<unsigned>(std::size_t(c.sizeX) * 6, M));
        ExtractFilmParameters parameters;
        parameters.materialId = M;
        const ConnectedFilm::Result film = ConnectedFilm::extract(source, parameters);
        const boost::shared_ptr<TotalVolume> volume = ConnectedFilm::buildVolume(source, film);
        ASSERT_TRUE(volume);
        EXPECT_EQ(volume->getSizeX(), c.sizeX);
        EXPECT_EQ(volume->getSizeY(), 2u);
        EXPECT_EQ(volume->getSizeZ(), 3u);
        EXPECT_FLOAT_EQ(volume->getCellSizeX(), c.cellX);
        EXPECT_FLOAT_EQ(volume->getCellSizeY(), c.cellY);
        EXPECT_FLOAT_EQ(volume->getCellSizeZ(), c.cellZ);
        EXPECT_DOUBLE_EQ(volume->getPosition().x, c.expected.x);
        EXPECT_DOUBLE_EQ(volume->getPosition().y, c.expected.y);
        EXPECT_DOUBLE_EQ(volume->getPosition().z, c.expected.z);
        EXPECT_EQ(TestSupport::materialIds(*volume), film.materialIds);
        EXPECT_DOUBLE_EQ(source.getPosition().x, c.position.x) << "the source stays put";
    }
}

// A recursive fill would need one call frame per cell of this body; the
// explicit stack takes it in one pass. 216^3 = 10,077,696 cells, all but the
// top layer material M (one body), the top layer another material.
TEST(ConnectedFilmTest, BodyOfTenMillionCellsIsFilledWhole)
{
    const unsigned n = 216;
    std::vector<unsigned> ids(std::size_t(n) * n * n, M);
    for (std::size_t column = 0; column < std::size_t(n) * n; ++column)
        ids[column * n + n - 1] = O;
    const std::size_t body = std::size_t(n) * n * (n - 1);
    TotalVolume source(n, n, n, 1, 1, 1, Util::Vector3D(), ids);
    ids.clear();
    ids.shrink_to_fit();

    ExtractFilmParameters parameters;
    parameters.materialId = M;
    parameters.invert = true;
    const ConnectedFilm::Result film = ConnectedFilm::extract(source, parameters);
    ASSERT_EQ(film.cellCount, body);
    // Turned, the body fills heights 1..215; dropped, 0..214, top layer empty.
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < film.materialIds.size(); ++i)
        wrong += film.materialIds[i] != (i % n == n - 1 ? 0u : M);
    EXPECT_EQ(wrong, 0u);
}

} // namespace
