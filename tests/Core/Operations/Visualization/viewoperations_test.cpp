// The visualization-options and viewing-cut operations on a context without
// widgets: how they pick their volume, what they print, what they change in
// the volume's cells and painter, and undo and redo of the masked cut.

#include "Core/Operations/Visualization/changetotalvolumevisualizationoptions.h"
#include "Core/Operations/Visualization/cutcellvolumeoperation.h"
#include "Core/Operations/Visualization/maskedcutcellvolumeoperation.h"
#include "Core/Operations/Visualization/removecutsfromvolumeoperation.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/totalvolumepainter.h"
#include "Model/Materials/materialfactory.h"
#include "UI/applicationcontext.h"
#include "UI/operationhistory.h"
#include "UI/testoperations.h"
#include "Util/iobserver.h"
#include "support/testvolumes.h"

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Core::Operations;
using Model::Automaton::TotalVolume;
using TestSupport::ConsoleRecorder;
using TestSupport::Log;

// An input observer that does what a user's dialog would.
class AnswerObserver : public Util::IObserver
{
public:
    explicit AnswerObserver(std::function<void()> answer) : answer(std::move(answer)) {}
    void notify() override { answer(); }

private:
    std::function<void()> answer;
};

class ViewOperationsTest : public ::testing::Test
{
protected:
    ViewOperationsTest()
        : factory(new TestSupport::TestFactory),
          console(new ConsoleRecorder(context.getConsoleInput()))
    {
        context.setOperationFactory(factory);
        context.getConsoleInput()->addObserver(console);
    }

    // A silicon box of sx x sy x sz cells in the document, its faces built.
    boost::shared_ptr<TotalVolume> addBox(unsigned sx, unsigned sy, unsigned sz)
    {
        boost::shared_ptr<TotalVolume> volume(new TotalVolume(
            sx, sy, sz, 1, 1, 1, Util::Vector3D(0, 0, 0),
            TestSupport::cellIds(sx, sy, sz, [](unsigned, unsigned, unsigned) { return 1u; })));
        volume->getPainter()->update();
        context.getDocument()->addObject(volume);
        return volume;
    }

    // Registers the operation under the id; answer(operation) runs as its
    // dialog would.
    template <class Op>
    void registerOperation(unsigned id, std::function<void(Op&)> answer = nullptr)
    {
        factory->builders[id] = [this, answer]() {
            boost::shared_ptr<Op> operation(new Op(&context));
            if (answer) {
                boost::weak_ptr<Op> weak(operation);
                operation->setObserver(boost::make_shared<AnswerObserver>([weak, answer]() {
                    if (auto target = weak.lock())
                        answer(*target);
                }));
            }
            return operation;
        };
    }

    static std::vector<unsigned> cutCounts(TotalVolume& volume)
    {
        std::vector<unsigned> counts;
        const Model::Automaton::Voxel* cells = volume.lockVoxels();
        for (std::size_t i = 0; i < volume.getCellCount(); ++i)
            counts.push_back(cells[i].getCutCount());
        volume.unlockVoxels();
        return counts;
    }

    ApplicationContext context;
    boost::shared_ptr<TestSupport::TestFactory> factory;
    boost::shared_ptr<ConsoleRecorder> console;
};

// 4 x 1 x 2 cells; the mask 4 x 1 spares the columns x = 0 and x = 2.
CutMask sparingEvenColumns()
{
    return CutMask{{true, false, true, false}, 4, 1};
}

TEST_F(ViewOperationsTest, MaskedCutRaisesCountersUndoLowersRedoRaises)
{
    boost::shared_ptr<TotalVolume> volume = addBox(4, 1, 2);
    registerOperation<MaskedCutCellVolumeOperation>(
        34, [](MaskedCutCellVolumeOperation& op) { op.setMask(sparingEvenColumns()); });

    context.activateOperation(34);
    // Cells in order x, then z: columns 1 and 3 are cut.
    const std::vector<unsigned> cutOnce = {0, 0, 1, 1, 0, 0, 1, 1};
    EXPECT_EQ(cutCounts(*volume), cutOnce);
    EXPECT_EQ(console->lines,
              (Log{"Masked Cut: Cell volume selected.", "Masked Cut: Cut planes changed."}));
    // The preview mask is taken away once the cut is made.
    EXPECT_TRUE(volume->getTopMask().empty());

    // A second cut stacks; one undo leaves the columns hidden.
    context.activateOperation(34);
    EXPECT_EQ(cutCounts(*volume), (std::vector<unsigned>{0, 0, 2, 2, 0, 0, 2, 2}));
    ASSERT_TRUE(context.getOperationHistory()->undo());
    EXPECT_EQ(cutCounts(*volume), cutOnce);
    ASSERT_TRUE(context.getOperationHistory()->undo());
    EXPECT_EQ(cutCounts(*volume), std::vector<unsigned>(8, 0u));
    ASSERT_TRUE(context.getOperationHistory()->redo());
    EXPECT_EQ(cutCounts(*volume), cutOnce);
}

TEST_F(ViewOperationsTest, MaskedCutWithoutMaskCancels)
{
    boost::shared_ptr<TotalVolume> volume = addBox(2, 1, 1);
    // Applied, then removed in the dialog: no mask is left.
    registerOperation<MaskedCutCellVolumeOperation>(34, [](MaskedCutCellVolumeOperation& op) {
        op.setMask(sparingEvenColumns());
        op.setMask(CutMask());
    });
    context.activateOperation(34);
    EXPECT_EQ(cutCounts(*volume), std::vector<unsigned>(2, 0u));
    EXPECT_EQ(console->lines.back(), "Masked Cut: Operation Canceled!");
    EXPECT_FALSE(context.getOperationHistory()->undo());
}

TEST_F(ViewOperationsTest, RemoveCutsShowsEveryCellAndKeepsUndoWorking)
{
    boost::shared_ptr<TotalVolume> volume = addBox(4, 1, 2);
    registerOperation<MaskedCutCellVolumeOperation>(
        34, [](MaskedCutCellVolumeOperation& op) { op.setMask(sparingEvenColumns()); });
    registerOperation<RemoveCutsFromVolumeOperation>(35);
    const std::vector<unsigned> lower = {0, 0, 0};
    const std::vector<unsigned> upper = {4, 1, 1};
    volume->getPainter()->setCutPlanes(lower.data(), upper.data());

    context.activateOperation(34);
    context.activateOperation(34);
    volume->setTopMask(std::vector<bool>(4, true), 4, 1);
    console->lines.clear();
    context.activateOperation(35);
    EXPECT_EQ(cutCounts(*volume), std::vector<unsigned>(8, 0u));
    EXPECT_EQ(console->lines,
              (Log{"Remove Cuts: Cell volume selected.", "Remove Cuts: Cut planes changed."}));
    EXPECT_TRUE(volume->getTopMask().empty());
    // The cut planes are not the masked cut's.
    unsigned min[3], max[3];
    volume->getPainter()->getCutPlanes(min, max);
    EXPECT_EQ(std::vector<unsigned>(max, max + 3), upper);
    // Not on the history: undo takes back the second masked cut, which stops
    // at 0; redo cuts those columns again.
    ASSERT_TRUE(context.getOperationHistory()->undo());
    EXPECT_EQ(cutCounts(*volume), std::vector<unsigned>(8, 0u));
    ASSERT_TRUE(context.getOperationHistory()->redo());
    EXPECT_EQ(cutCounts(*volume), (std::vector<unsigned>{0, 0, 1, 1, 0, 0, 1, 1}));
}

// A document object that is no cell volume.
class OtherObject : public Model::Object
{
public:
    int getObjectType() const override { return 7; }
    void draw(bool, bool, Util::Vector3D) override {}
    void drawForPicking() override {}
    Model::Object* clone() override { return new OtherObject; }
    void translate(Util::Vector3D) override {}
};

TEST_F(ViewOperationsTest, WithoutAVolumeTheyCancelOrWait)
{
    registerOperation<RemoveCutsFromVolumeOperation>(35);
    registerOperation<CutCellVolumeOperation>(16);
    registerOperation<ChangeTotalVolumeVisualizationOptions>(6);
    context.getDocument()->addObject(boost::shared_ptr<Model::Object>(new OtherObject));
    context.activateOperation(35);
    context.activateOperation(16);
    context.activateOperation(6);
    EXPECT_EQ(console->lines,
              (Log{"Remove Cuts: Operation Canceled!", "Change Cut Planes: Operation Canceled!",
                   "Change Visualization: Operation Canceled!"}));

    // Two objects: the operation asks for a volume, and takes the one picked
    // when Enter comes.
    boost::shared_ptr<TotalVolume> volume = addBox(1, 1, 1);
    CutCellVolumeOperation* cut = nullptr;
    registerOperation<CutCellVolumeOperation>(16, [&cut](CutCellVolumeOperation& op) {
        cut = &op;
        CutPlaneLimits limits;
        limits.upper = {{1, 1, 1}};
        op.apply(limits, false);
    });
    console->lines.clear();
    context.activateOperation(16);
    EXPECT_EQ(console->lines,
              (Log{"Change Cut Planes: Select a cell volume and press Enter/Return."}));
    EXPECT_TRUE(context.getSelectionManager()->getSelectionMode());
    const std::uint32_t record[] = {1, 0x100, 0x200, std::uint32_t(volume->getId())};
    context.getSelectionManager()->applyPickResult(1, record, 4);
    context.getConsoleInput()->processConsoleLine("");
    EXPECT_NE(cut, nullptr);
    EXPECT_EQ(console->lines.back(), "Change Cut Planes: Cut planes changed.");
    EXPECT_FALSE(context.getSelectionManager()->getSelectionMode());
}

// A 4 x 4 x 4 silicon box shows its 6 x 16 outer faces. Limits x in [0, 2)
// leave a 2 x 4 x 4 box: 2 * 16 (x faces) + 4 * 8 (y and z faces) = 64.
TEST_F(ViewOperationsTest, CutPlanesLimitTheFacesToTheBox)
{
    boost::shared_ptr<TotalVolume> volume = addBox(4, 4, 4);
    EXPECT_EQ(volume->getPainter()->getOpaqueFaces().size(), 96u);
    registerOperation<CutCellVolumeOperation>(16, [](CutCellVolumeOperation& op) {
        CutPlaneLimits limits;
        std::array<unsigned, 3> size;
        ASSERT_TRUE(op.getPlanes(limits, size));
        EXPECT_EQ(limits.upper, (std::array<unsigned, 3>{{4, 4, 4}}));
        EXPECT_EQ(size, (std::array<unsigned, 3>{{4, 4, 4}}));
        limits.upper[0] = 2;
        op.apply(limits, true);
    });
    context.activateOperation(16);
    EXPECT_EQ(volume->getPainter()->getOpaqueFaces().size(), 64u);
    EXPECT_EQ(console->lines.back(), "Change Cut Planes: Cut planes changed.");
    // Not on the history: nothing to undo.
    EXPECT_FALSE(context.getOperationHistory()->undo());

    // Limits beyond the volume, or lower past upper, are brought into it
    // rather than read past its cells.
    registerOperation<CutCellVolumeOperation>(16, [](CutCellVolumeOperation& op) {
        CutPlaneLimits limits;
        limits.lower = {{7, 3, 0}};
        limits.upper = {{99, 1, 4}};
        op.apply(limits, true);
    });
    context.activateOperation(16);
    unsigned min[3], max[3];
    volume->getPainter()->getCutPlanes(min, max);
    EXPECT_EQ(std::vector<unsigned>(min, min + 3), (std::vector<unsigned>{3, 0, 0}));
    EXPECT_EQ(std::vector<unsigned>(max, max + 3), (std::vector<unsigned>{4, 1, 4}));
}

// Spared column (0, 0) of a 2 x 2 x 3 box: the lone 1 x 1 x 3 column has
// 4 * 3 side faces and 2 end faces.
TEST_F(ViewOperationsTest, MaskedCutHidesTheCutColumnsInThePainter)
{
    boost::shared_ptr<TotalVolume> volume = addBox(2, 2, 3);
    registerOperation<MaskedCutCellVolumeOperation>(34, [](MaskedCutCellVolumeOperation& op) {
        op.setMask(CutMask{{true, false, false, false}, 2, 2});
    });
    context.activateOperation(34);
    EXPECT_EQ(volume->getPainter()->getOpaqueFaces().size(), 14u);
    ASSERT_TRUE(context.getOperationHistory()->undo());
    // The whole 2 x 2 x 3 box again: 2 * 4 + 4 * 6 = 32.
    EXPECT_EQ(volume->getPainter()->getOpaqueFaces().size(), 32u);
}

TEST_F(ViewOperationsTest, OptionsReachThePainterAndColoursTheCatalogue)
{
    boost::shared_ptr<TotalVolume> volume = addBox(1, 1, 1);
    const boost::shared_ptr<Model::Materials::MaterialFactory> catalogue =
        Model::Materials::MaterialFactory::getInstance();
    const Model::Materials::Material silicon = catalogue->getMaterial(1);
    VisualizationOptions seen;
    registerOperation<ChangeTotalVolumeVisualizationOptions>(
        6, [&seen](ChangeTotalVolumeVisualizationOptions& op) {
            seen = op.getOptions();
            VisualizationOptions chosen;
            chosen.renderSiAtoms = true;
            chosen.renderSurfaceAtomsOnly = false;
            chosen.renderSiLinks = true;
            chosen.renderSiUnitCells = true;
            chosen.renderSiUnitCellOutlines = true;
            chosen.renderEmptyVoxels = true;
            chosen.renderMode = 0;
            chosen.fieldMode = 1;
            chosen.colorScaleMode = 2;
            chosen.filmColors[1] = {{1.0f, 0.0f, 0.0f, 1.0f}};
            op.setOptions(chosen);
        });
    context.activateOperation(6);

    // The dialog is shown what a new painter holds.
    EXPECT_EQ(seen.renderMode, 3);
    EXPECT_EQ(seen.fieldMode, 2);
    EXPECT_TRUE(seen.renderSurfaceAtomsOnly);
    Model::Automaton::TotalVolumePainter* painter = volume->getPainter();
    EXPECT_TRUE(painter->getRenderSiAtoms());
    EXPECT_FALSE(painter->getRenderSurfaceAtomsOnly());
    EXPECT_TRUE(painter->getRenderSiLinks());
    EXPECT_TRUE(painter->getRenderSiUnitCells());
    EXPECT_TRUE(painter->getRenderSiUnitCellOutlines());
    EXPECT_TRUE(painter->getRenderEmptyVoxels());
    EXPECT_EQ(painter->getRenderMode(), 0);
    EXPECT_EQ(painter->getFieldMode(), 1);
    EXPECT_EQ(painter->getColorScaleMode(), 2);
    // The one silicon cell, rebuilt for the new mode: six faces.
    ASSERT_EQ(painter->getOpaqueFaces().size(), 6u);
    const Model::Materials::Material red = catalogue->getMaterial(1);
    EXPECT_FLOAT_EQ(red.getColor()[0], 1.0f);
    EXPECT_FLOAT_EQ(red.getColor()[1], 0.0f);
    EXPECT_EQ(console->lines.back(), "Change Visualization: Options changed.");
    catalogue->addMaterial(silicon);
}

// Two volumes, the second picked first: only it gets the options, both show
// the new colour of silicon.
TEST_F(ViewOperationsTest, OptionsGoToTheFirstPickedVolumeColoursToAll)
{
    boost::shared_ptr<TotalVolume> first = addBox(1, 1, 1);
    boost::shared_ptr<TotalVolume> second = addBox(1, 1, 1);
    const boost::shared_ptr<Model::Materials::MaterialFactory> catalogue =
        Model::Materials::MaterialFactory::getInstance();
    const Model::Materials::Material silicon = catalogue->getMaterial(1);
    registerOperation<ChangeTotalVolumeVisualizationOptions>(
        6, [](ChangeTotalVolumeVisualizationOptions& op) {
            VisualizationOptions chosen = op.getOptions();
            chosen.renderMode = 1;
            chosen.filmColors[1] = {{0.0f, 1.0f, 0.0f, 1.0f}};
            op.setOptions(chosen);
        });
    for (const auto& volume : {second, first}) {
        const std::uint32_t record[] = {1, 0x100, 0x200, std::uint32_t(volume->getId())};
        context.getSelectionManager()->applyPickResult(1, record, 4);
    }
    context.activateOperation(6);
    EXPECT_EQ(second->getPainter()->getRenderMode(), 1);
    EXPECT_EQ(first->getPainter()->getRenderMode(), 3);
    // Both volumes' faces take the new green.
    for (const auto& volume : {first, second}) {
        const std::vector<Model::Geometry::QuadFace>& faces =
            volume->getPainter()->getOpaqueFaces();
        ASSERT_EQ(faces.size(), 6u);
        EXPECT_FLOAT_EQ(faces.front().getFillColor()[0], 0.0f);
        EXPECT_FLOAT_EQ(faces.front().getFillColor()[1], 1.0f);
    }
    catalogue->addMaterial(silicon);
}

} // namespace
