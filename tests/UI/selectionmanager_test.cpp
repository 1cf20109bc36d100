/*
 * Feeds a selection manager hand-built pick results in place of real mouse clicks and checks what
 * ends up selected. The fixture puts two volumes into a document, and click() turns lists of
 * object ids into a hit buffer for applyPickResult(). The outcome is read from the volumes'
 * isSelected() flags, from the object list in the interaction state and from a log of mode
 * notifications. The tests switch the selection mode on before their first click.
 */
#include "Model/Automaton/totalvolume.h"
#include "Model/document.h"
#include "UI/interactionstate.h"
#include "UI/selectionmanager.h"
#include "testoperations.h"

#include <gtest/gtest.h>

#include <vector>

using TestSupport::Log;
using TestSupport::TaggingObserver;

namespace {

using ObjectList = std::list<boost::shared_ptr<Model::Object>>;

class SelectionManagerTest : public ::testing::Test
{
protected:
    SelectionManagerTest() : selection(&document, &state)
    {
        for (int i = 0; i < 2; ++i) {
            volumes.emplace_back(new Model::Automaton::TotalVolume(
                1, 1, 1, 1, 1, 1, Util::Vector3D(i, 0, 0), std::vector<unsigned>(1, 1)));
            document.addObject(volumes.back());
        }
        selection.addObserver(
            boost::shared_ptr<Util::IObserver>(new TaggingObserver(&notifications, "mode")));
    }

    // A selection buffer holding one hit record per group of names.
    static std::vector<std::uint32_t> hits(const std::vector<std::vector<int>>& records)
    {
        // Each record is a name count, two fixed words and then the names, so {{7}, {8, 9}}
        // becomes 1, 0x1000, 0x2000, 7, 2, 0x1000, 0x2000, 8, 9.
        std::vector<std::uint32_t> buffer;
        for (const auto& names : records) {
            buffer.push_back(static_cast<std::uint32_t>(names.size()));
            buffer.push_back(0x1000);
            buffer.push_back(0x2000);
            for (int name : names)
                buffer.push_back(static_cast<std::uint32_t>(name));
        }
        return buffer;
    }

    // The number of records travels separately from the buffer's length in words, since one record
    // takes three words plus its names.
    bool click(const std::vector<std::vector<int>>& records)
    {
        const std::vector<std::uint32_t> buffer = hits(records);
        return selection.applyPickResult(static_cast<int>(records.size()), buffer.data(),
                                         buffer.size());
    }

    int id(int index) const { return volumes[index]->getId(); }
    // Order counts here: comparing two lists checks the same pointers in the same positions.
    ObjectList objects(std::initializer_list<int> indexes) const
    {
        ObjectList list;
        for (int index : indexes)
            list.push_back(volumes[index]);
        return list;
    }

    // The manager is built from the addresses of document and state, so both are declared before
    // it and outlive it.
    Model::Document document;
    InteractionState state;
    SelectionManager selection;
    std::vector<boost::shared_ptr<Model::Object>> volumes;
    Log notifications;
};

TEST_F(SelectionManagerTest, ClicksToggleInClickOrder)
{
    selection.setSelectionMode(true);

    EXPECT_TRUE(click({{id(1)}}));
    EXPECT_TRUE(click({{id(0)}}));
    // Volume 1 comes first because it was clicked first, although volume 0 was added to the
    // document first.
    EXPECT_EQ(state.getSelectedObjects(), objects({1, 0}));
    EXPECT_TRUE(volumes[0]->isSelected());
    EXPECT_TRUE(volumes[1]->isSelected());

    EXPECT_TRUE(click({{id(1)}}));
    EXPECT_EQ(state.getSelectedObjects(), objects({0}));
    EXPECT_FALSE(volumes[1]->isSelected());
}

TEST_F(SelectionManagerTest, OnlyTheFirstHitRecordToggles)
{
    selection.setSelectionMode(true);
    EXPECT_TRUE(click({{id(0)}, {id(1)}}));
    EXPECT_EQ(state.getSelectedObjects(), objects({0}));
    EXPECT_FALSE(volumes[1]->isSelected());
}

TEST_F(SelectionManagerTest, MissesOverflowsAndUnknownNamesToggleNothing)
{
    selection.setSelectionMode(true);
    click({{id(0)}});
    // A stale copy, to see that every pick refreshes it.
    state.setSelectedObjects(ObjectList());

    // The buffer holds a well-formed hit on volume 1, so only the hit count passed with it can
    // keep that volume from toggling.
    const std::vector<std::uint32_t> buffer = hits({{id(1)}});
    EXPECT_FALSE(selection.applyPickResult(0, buffer.data(), buffer.size()));
    EXPECT_EQ(state.getSelectedObjects(), objects({0}));

    state.setSelectedObjects(ObjectList());
    EXPECT_FALSE(selection.applyPickResult(-1, buffer.data(), buffer.size()));
    EXPECT_EQ(state.getSelectedObjects(), objects({0}));

    // A name whose object is gone is skipped; the others of the record count.
    EXPECT_TRUE(click({{id(1) + 1000, id(1)}}));
    // Volume 0 is still selected from the first click, so volume 1 joins behind it.
    EXPECT_EQ(state.getSelectedObjects(), objects({0, 1}));
}

TEST_F(SelectionManagerTest, ModeChangesNotifyAndTurningOffEmptiesTheSelection)
{
    selection.setSelectionMode(true);
    EXPECT_EQ(notifications, Log{"mode"});
    selection.setSelectionMode(true);
    EXPECT_EQ(notifications, Log{"mode"}) << "an unchanged mode tells nobody";

    click({{id(0)}});
    selection.setSelectionMode(false);
    // The second entry comes from switching off; the click in between added none.
    EXPECT_EQ(notifications, (Log{"mode", "mode"}));
    EXPECT_FALSE(selection.getSelectionMode());
    EXPECT_FALSE(volumes[0]->isSelected());
    EXPECT_TRUE(state.getSelectedObjects().empty());

    selection.setSelectionMode(true);
    EXPECT_TRUE(state.getSelectedObjects().empty());
}

TEST_F(SelectionManagerTest, ClearSelectionKeepsTheModeAndTellsNobody)
{
    selection.setSelectionMode(true);
    click({{id(0)}});
    click({{id(1)}});
    // Drops the entry logged by switching the mode on, so that the check below sees only what
    // clearSelection() causes.
    notifications.clear();

    selection.clearSelection();
    EXPECT_TRUE(selection.getSelectionMode());
    EXPECT_TRUE(notifications.empty());
    EXPECT_FALSE(volumes[0]->isSelected());
    EXPECT_FALSE(volumes[1]->isSelected());
    EXPECT_TRUE(state.getSelectedObjects().empty());

    // The list really is empty: the next click selects again.
    click({{id(0)}});
    EXPECT_EQ(state.getSelectedObjects(), objects({0}));
}

} // namespace
