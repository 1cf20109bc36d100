#pragma once

#include "Util/iobserver.h"

class QAction;
class SelectionManager;

namespace Ui {
namespace Observers {

// SelectionModeObserver: keeps the Select action's check mark equal to the
// selection mode. Checking the action calls back into the selection manager,
// which changes nothing because the mode already matches.
class SelectionModeObserver : public Util::IObserver
{
public:
    SelectionModeObserver(QAction* selectAction, SelectionManager* selectionManager);
    void notify() override;

private:
    QAction* selectAction;
    SelectionManager* selectionManager;
};

} // namespace Observers
} // namespace Ui
