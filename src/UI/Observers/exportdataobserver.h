#pragma once

#include "Util/iobserver.h"

class ApplicationContext;
class QWidget;

namespace Ui {
namespace Observers {

// ExportDataObserver: runs the export dialog for the context's current
// export with the property names of its volume and hands the chosen file
// and name to it; a cancelled dialog hands over nothing, so it cancels.
class ExportDataObserver : public Util::IObserver
{
public:
    ExportDataObserver(ApplicationContext* context, QWidget* mainWindow);
    void notify() override;

private:
    ApplicationContext* context;
    QWidget* mainWindow;
};

} // namespace Observers
} // namespace Ui
