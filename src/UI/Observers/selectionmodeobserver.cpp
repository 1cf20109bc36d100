/*
 * Copies the selection manager's current mode to the action's check mark on each notification,
 * reading it afresh instead of keeping a copy.
 */
#include "UI/Observers/selectionmodeobserver.h"

#include "UI/selectionmanager.h"

#include <QAction>

namespace Ui {
namespace Observers {

SelectionModeObserver::SelectionModeObserver(QAction* selectAction,
                                             SelectionManager* selectionManager)
    : selectAction(selectAction), selectionManager(selectionManager)
{
}

void SelectionModeObserver::notify()
{
    selectAction->setChecked(selectionManager->getSelectionMode());
}

} // namespace Observers
} // namespace Ui
