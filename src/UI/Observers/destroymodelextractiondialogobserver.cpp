/*
 * Forwards a notification to the owning observer's closeDialog(). The owner is held as a plain
 * pointer, so it must still exist when notify() runs.
 */
#include "UI/Observers/destroymodelextractiondialogobserver.h"

#include "UI/Observers/runmodelextractionobserver.h"

namespace Ui {
namespace Observers {

DestroyModelExtractionDialogObserver::DestroyModelExtractionDialogObserver(
    RunModelExtractionObserver* owner)
    : owner(owner)
{
}

void DestroyModelExtractionDialogObserver::notify()
{
    owner->closeDialog();
}

} // namespace Observers
} // namespace Ui
