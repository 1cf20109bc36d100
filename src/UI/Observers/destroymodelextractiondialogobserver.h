#pragma once

#include "Util/iobserver.h"

namespace Ui {
namespace Observers {

class RunModelExtractionObserver;

// DestroyModelExtractionDialogObserver: closes the dialog of the observer
// that made it when the extraction is cancelled.
class DestroyModelExtractionDialogObserver : public Util::IObserver
{
public:
    explicit DestroyModelExtractionDialogObserver(RunModelExtractionObserver* owner);
    void notify() override;

private:
    RunModelExtractionObserver* owner;
};

} // namespace Observers
} // namespace Ui
