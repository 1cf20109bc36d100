#pragma once

#include "Util/iobserver.h"

class ApplicationContext;
class QWidget;

namespace Ui {
namespace Observers {

// BatchRunObserver: runs the batch-run window for the volume that the
// context's current batch start chose (or for none), and afterwards takes
// every mask preview off the document's cell volumes.
class BatchRunObserver : public Util::IObserver
{
public:
    BatchRunObserver(ApplicationContext* context, QWidget* parent);
    void notify() override;

private:
    ApplicationContext* context;
    QWidget* parent;
};

} // namespace Observers
} // namespace Ui
