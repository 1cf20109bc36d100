/*
 * Checks the cell store of a volume through its public calls: how coordinates map to cell numbers,
 * how ids fill the cells at construction, and how cut counts, masks, properties, particle counters
 * and the lattice behave. Cell access goes through a pointer that lockVoxels returns and that is
 * used until the matching unlockVoxels. Several tests give a cell its own number as material id,
 * so a misplaced cell shows up as a wrong id. The last test also changes the global thread pool's
 * limit, which is state shared with the whole process.
 */
#include "Model/Automaton/silattice.h"
#include "Model/Automaton/totalvolume.h"

#include <QThreadPool>
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;

namespace {

// Gives cell i the id i, so reading an id back tells which cell was reached.
std::vector<unsigned> sequence(unsigned n)
{
    std::vector<unsigned> ids(n);
    std::iota(ids.begin(), ids.end(), 0u);
    return ids;
}

} // namespace

TEST(TotalVolume, CellOrderHasZFastest)
{
    TotalVolume volume(2, 3, 4, 1, 1, 1, Util::Vector3D(), sequence(24));
    const struct
    {
        // The ids follow from (x * 3 + y) * 4 + z for a 2 x 3 x 4 volume: (1, 0, 0) gives 12 and
        // (1, 2, 3) gives (3 + 2) * 4 + 3 = 23, the last cell.
        unsigned x, y, z, id;
    } cases[] = {{0, 0, 0, 0}, {0, 0, 3, 3}, {0, 1, 1, 5}, {1, 0, 0, 12}, {1, 2, 3, 23}};
    Voxel* cells = volume.lockVoxels();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.z);
        EXPECT_EQ(volume.index(c.x, c.y, c.z), c.id);
        EXPECT_EQ(cells[volume.index(c.x, c.y, c.z)].getMaterialId(), c.id);
        EXPECT_EQ(cells[c.id].getAtomCount(), 0u);
        EXPECT_FALSE(cells[c.id].isCut());
    }
    volume.unlockVoxels();
    EXPECT_EQ(volume.getCellCount(), 24u);
    EXPECT_EQ(volume.getObjectType(), 1);
}

TEST(TotalVolume, MissingIdsStartEmpty)
{
    // Two ids for eight cells: cells 0 and 1 get 7, and cells 2 to 7 lie past the end of the list.
    TotalVolume volume(2, 2, 2, 1, 1, 1, Util::Vector3D(), {7, 7});
    Voxel* cells = volume.lockVoxels();
    EXPECT_EQ(cells[1].getMaterialId(), 7u);
    EXPECT_EQ(cells[2].getMaterialId(), 0u);
    EXPECT_EQ(cells[7].getMaterialId(), 0u);
    volume.unlockVoxels();
}

TEST(TotalVolume, RefusesACellCountBeyond32Bits)
{
    // 65536 * 65536 * 2 is 2^33, which would wrap to 0 in 32 bits and pass for an empty volume.
    // The constructor has to throw instead.
    EXPECT_THROW(TotalVolume(65536, 65536, 2, 1, 1, 1, Util::Vector3D(), {}), std::bad_alloc);
    // The two large sides alone multiply to 10^10, beyond 32 bits, but the zero side makes the
    // whole count 0. This must be accepted, so a check on partial products that ignores the zero
    // would fail here.
    TotalVolume empty(0, 100000, 100000, 1, 1, 1, Util::Vector3D(), {});
    EXPECT_EQ(empty.getCellCount(), 0u);
}

TEST(TotalVolume, CutCounterSaturates)
{
    Voxel cell(3);
    const struct
    {
        int increments, decrements;
        // The count stays within 0 to 255. One decrement at 0 leaves 0 rather than wrapping, and
        // 300 increments stop at 255 without remembering the excess, so one decrement then gives
        // 254.
        unsigned expected;
    } cases[] = {{0, 1, 0}, {2, 1, 1}, {255, 0, 255}, {300, 0, 255}, {300, 1, 254}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.increments << " up, " << c.decrements << " down");
        // One cell serves all cases, so each has to start again from zero.
        cell.clearCutCount();
        for (int i = 0; i < c.increments; ++i)
            cell.incrementCutCount();
        for (int i = 0; i < c.decrements; ++i)
            cell.decrementCutCount();
        EXPECT_EQ(cell.getCutCount(), c.expected);
        EXPECT_EQ(cell.isCut(), c.expected > 0);
    }
}

// The one write of the flag and the vector leaves the fields around them as
// they were, in every cell of an array.
TEST(TotalVolume, FixedFlagAndVectorAreSetTogetherAndAlone)
{
    std::vector<Voxel> cells(3);
    for (unsigned i = 0; i < 3; ++i) {
        cells[i].setMaterialId(7 + i);
        cells[i].setAtomCount(40 + i);
        cells[i].incrementCutCount();
        // Cell 1 starts unfixed and is later fixed, while cell 2 starts fixed and is later
        // released, so the combined write is tried in both directions. Cell 0 is left alone to
        // show that writes to its neighbours do not reach it.
        cells[i].setFixed(i != 1);
        cells[i].setDistance(-1, -2, -3);
    }
    cells[1].setFixedAndDistance(Voxel::FixedAndDistance(true, 1.5f, 2.5f, 3.5f));
    cells[2].setFixedAndDistance(Voxel::FixedAndDistance(false, 0, 0, 0));
    const struct
    {
        bool fixed;
        float x, y, z;
    } expected[] = {{true, -1, -2, -3}, {true, 1.5f, 2.5f, 3.5f}, {false, 0, 0, 0}};
    for (unsigned i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "cell " << i);
        EXPECT_EQ(cells[i].getMaterialId(), 7 + i);
        EXPECT_EQ(cells[i].getAtomCount(), 40 + i);
        EXPECT_EQ(cells[i].getCutCount(), 1u);
        EXPECT_EQ(cells[i].isFixed(), expected[i].fixed);
        EXPECT_EQ(cells[i].getDistanceX(), expected[i].x);
        EXPECT_EQ(cells[i].getDistanceY(), expected[i].y);
        EXPECT_EQ(cells[i].getDistanceZ(), expected[i].z);
    }
}

TEST(TotalVolume, MasksKeepSizeAndBitOrder)
{
    TotalVolume volume(4, 3, 2, 1, 1, 1, Util::Vector3D(), {});
    // Starting at -1 proves that the call writes both sizes, since a volume without a mask reports
    // 0 x 0.
    int w = -1, h = -1;
    volume.getBottomMaskSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_TRUE(volume.getTopMask().empty());

    std::vector<bool> bits(12, false);
    // The bit for (x, y) is at x * height + y, here 2 * 3 + 1 = 7. Row-by-row storage would put it
    // at 1 * 4 + 2 = 6, so the check of bit 7 tells the two orders apart.
    bits[2 * 3 + 1] = true; // column x = 2, row y = 1 of a 4 x 3 mask
    volume.setBottomMask(bits, 4, 3);
    volume.getBottomMaskSize(w, h);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
    EXPECT_TRUE(volume.getBottomMask()[7]);

    // Clearing resets the bits but keeps the mask's size: 4 x 3 with 12 false entries, not an
    // empty mask.
    volume.clearBottomMask();
    volume.getBottomMaskSize(w, h);
    EXPECT_EQ(w, 4);
    ASSERT_EQ(volume.getBottomMask().size(), 12u);
    for (bool bit : volume.getBottomMask())
        EXPECT_FALSE(bit);
    volume.getTopMaskSize(w, h);
    EXPECT_EQ(w, 0) << "the top mask is separate";
}

TEST(TotalVolume, PropertiesAreSortedAndReplaced)
{
    TotalVolume volume(1, 1, 1, 1, 1, 1, Util::Vector3D(), {0});
    EXPECT_FALSE(volume.getProperty("absent").isValid());
    // The names go in as b, a, b: the list must come out sorted with b once, and the second value
    // of b replaces the first.
    volume.setProperty("b", 1);
    volume.setProperty("a", 2);
    volume.setProperty("b", 3);
    EXPECT_EQ(volume.getProperty("b").toInt(), 3);
    EXPECT_EQ(volume.getPropertyNames(), (QList<QString>{"a", "b"}));
}

TEST(TotalVolume, ParticleCountFieldIsOwnedZeroedAndReused)
{
    TotalVolume volume(2, 2, 2, 1, 1, 1, Util::Vector3D(), {});
    const QString name = "Random Walk Particle Count Type P";
    std::uint32_t* field = volume.getOrCreateParticleCountField(name);
    for (int i = 0; i < 8 * TotalVolume::particleCountersPerCell; ++i)
        ASSERT_EQ(field[i], 0u);
    // A marker in the counters: it must survive the second request, which returns the existing
    // field instead of zeroing it or allocating another.
    field[3] = 9;
    // The field is also reachable as a property of the same name, holding the bare pointer as
    // void*.
    EXPECT_EQ(volume.getProperty(name).value<void*>(), static_cast<void*>(field));
    EXPECT_EQ(volume.getOrCreateParticleCountField(name), field);
    EXPECT_EQ(field[3], 9u);
    // Freed with the volume: the sanitizer build reports a leak otherwise.
}

TEST(TotalVolume, CloneCarriesGeometryAndIdsOnly)
{
    TotalVolume volume(2, 3, 4, 0.5f, 1, 2, Util::Vector3D(1, 2, 3), sequence(24));
    volume.setSelected(true);
    // Moves x from 1 to 11 before cloning, so the copy must take the current position and not the
    // one given at construction.
    volume.translate(Util::Vector3D(10, 0, 0));
    volume.setTopMask(std::vector<bool>(6, true), 2, 3);
    volume.setProperty("p", 1);
    volume.createSiLattice();
    Voxel* cells = volume.lockVoxels();
    cells[0].incrementCutCount();
    cells[0].setAtomCount(4);
    volume.unlockVoxels();

    // The caller owns the clone, hence the unique_ptr.
    std::unique_ptr<TotalVolume> copy(volume.clone());
    EXPECT_NE(copy->getId(), volume.getId());
    EXPECT_FALSE(copy->isSelected());
    EXPECT_EQ(copy->getPosition().x, 11);
    EXPECT_EQ(copy->getPosition().z, 3);
    EXPECT_EQ(copy->getCellSizeX(), 0.5f);
    EXPECT_EQ(copy->getCellSizeZ(), 2.0f);
    EXPECT_TRUE(copy->getTopMask().empty());
    EXPECT_TRUE(copy->getPropertyNames().isEmpty());
    EXPECT_FALSE(copy->getSiLattice());
    Voxel* copied = copy->lockVoxels();
    for (unsigned i = 0; i < 24; ++i)
        EXPECT_EQ(copied[i].getMaterialId(), i);
    // Cell 0 had a cut and four atoms in the source; the copy takes over its material id but
    // starts with both counts at zero.
    EXPECT_FALSE(copied[0].isCut());
    EXPECT_EQ(copied[0].getAtomCount(), 0u);
    copy->unlockVoxels();
}

TEST(TotalVolume, NewLatticeReplacesOldOneWhichHoldersKeep)
{
    TotalVolume volume(3, 3, 3, 1, 1, 1, Util::Vector3D(), std::vector<unsigned>(27, 1));
    volume.createSiLattice();
    boost::shared_ptr<Model::Automaton::SiLattice> first = volume.getSiLattice();
    volume.createSiLattice();
    ASSERT_TRUE(volume.getSiLattice());
    // The first lattice is still held here, so its address cannot be reused and different pointers
    // do mean different objects.
    EXPECT_NE(volume.getSiLattice(), first);
    // The test's own pointer is the last owner, which shows that the volume dropped its share when
    // it was given the new lattice.
    EXPECT_EQ(first.use_count(), 1);
}

TEST(TotalVolume, VolumesBuiltAndClonedInSlabsHoldTheGivenCellsAtAnyThreadCount)
{
    // 67 x 48 x 90 cells (289,440: enough to be built in slabs), 67 planes so
    // that the slabs differ in width; the id of cell i is i mod 251 and the
    // last 1000 cells get none, so they start empty.
    const unsigned sx = 67, sy = 48, sz = 90;
    // Widening the first factor makes the whole product use std::size_t.
    const std::size_t count = std::size_t(sx) * sy * sz;
    std::vector<unsigned> ids(count - 1000);
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = static_cast<unsigned>(i % 251);
    QThreadPool* pool = QThreadPool::globalInstance();
    // The pool is global, so its limit is noted before the loop changes it and put back at the
    // end.
    const int saved = pool->maxThreadCount();
    for (int threads : {1, 3, 8}) {
        SCOPED_TRACE(threads);
        pool->setMaxThreadCount(threads);
        TotalVolume volume(sx, sy, sz, 1, 1, 1, Util::Vector3D(), ids);
        std::unique_ptr<TotalVolume> copy(volume.clone());
        for (TotalVolume* built : {&volume, copy.get()}) {
            ASSERT_EQ(built->getCellCount(), count);
            const Voxel* cells = built->lockVoxels();
            // Mismatches are counted and checked once per volume, so a fault does not print a
            // message for each of the 289,440 cells. A shift by one row (90 cells) or one plane
            // (4320 cells) would show, as neither is a multiple of 251.
            std::size_t wrong = 0;
            for (std::size_t i = 0; i < count; ++i) {
                const unsigned expected = i < ids.size() ? static_cast<unsigned>(i % 251) : 0u;
                const Voxel& cell = cells[i];
                if (cell.getMaterialId() != expected || cell.getAtomCount() != 0 || cell.isCut())
                    ++wrong;
            }
            built->unlockVoxels();
            EXPECT_EQ(wrong, 0u);
        }
    }
    pool->setMaxThreadCount(saved);
}
