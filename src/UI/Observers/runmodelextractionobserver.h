#pragma once

#include "UI/Operations/extractmodeldialog.h"
#include "Util/iobserver.h"

#include <QPointer>

class ApplicationContext;
class QWidget;

namespace Core {
namespace Operations {
class RunModelExtraction;
}
} // namespace Core

namespace Ui {
namespace Observers {

// RunModelExtractionObserver: opens the model-extraction dialog, without
// blocking, once the extraction has its volume, and closes it again when the
// extraction is cancelled (through the observer it hands the operation).
class RunModelExtractionObserver : public Util::IObserver
{
public:
    RunModelExtractionObserver(ApplicationContext* context, QWidget* mainWindow,
                               Core::Operations::RunModelExtraction* operation);
    void notify() override;
    void closeDialog();

    Operations::ExtractModelDialog* getDialog() const { return dialog; }

private:
    ApplicationContext* context;
    QWidget* mainWindow;
    // The dialog deletes itself when closed; the guard then reads null.
    QPointer<Operations::ExtractModelDialog> dialog;
    Core::Operations::RunModelExtraction* operation;
};

} // namespace Observers
} // namespace Ui
