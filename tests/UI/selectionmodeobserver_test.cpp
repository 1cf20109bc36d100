/*
 * Checks the two-way link between a checkable action and the selection mode: the observer carries
 * mode changes to the action, and the toggled handler carries the action's changes back.
 */
#include "Model/document.h"
#include "UI/Observers/selectionmodeobserver.h"
#include "UI/interactionstate.h"
#include "UI/selectionmanager.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

TEST(SelectionModeObserverTest, SelectActionFollowsTheMode)
{
    Model::Document document;
    InteractionState state;
    SelectionManager selection(&document, &state);
    QAction select("Select", nullptr);
    // An action that is not checkable emits no toggled signal.
    select.setCheckable(true);
    int toggles = 0;
    QObject::connect(&select, &QAction::toggled, [&](bool checked) {
        ++toggles;
        // What the presenter does: change the mode only when it differs.
        if (checked != selection.getSelectionMode())
            selection.setSelectionMode(checked);
    });
    selection.addObserver(boost::shared_ptr<Util::IObserver>(
        new Ui::Observers::SelectionModeObserver(&select, &selection)));

    selection.setSelectionMode(true);
    EXPECT_TRUE(select.isChecked());
    selection.setSelectionMode(false);
    EXPECT_FALSE(select.isChecked());
    EXPECT_EQ(toggles, 2);

    // Now the change starts at the action: the handler sets the mode, and the observer then finds
    // the action already checked.
    select.setChecked(true);
    EXPECT_TRUE(selection.getSelectionMode());
    EXPECT_EQ(toggles, 3) << "the observer's echo ends the loop";
}

} // namespace
