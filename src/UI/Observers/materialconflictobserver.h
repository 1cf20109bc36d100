#pragma once

#include "Util/iobserver.h"

#include <QPointer>
#include <QWidget>

class ApplicationContext;

namespace Ui {
namespace Observers {

// MaterialConflictObserver: while an open operation of its window reads a
// file, asks the user how a material whose id the catalogue uses under
// another name is to be settled, and hands the answer to the operation's
// resolve functions. Cancelling hands over nothing (the reader then adds
// the material under a fresh id).
class MaterialConflictObserver : public Util::IObserver
{
public:
    MaterialConflictObserver(ApplicationContext* context, QWidget* mainWindow);
    void notify() override;

private:
    ApplicationContext* context;
    // The observer outlives its window when no later open replaces it; the
    // context lives as long as the window, so neither is touched then.
    QPointer<QWidget> mainWindow;
    bool hasWindow;
};

} // namespace Observers
} // namespace Ui
