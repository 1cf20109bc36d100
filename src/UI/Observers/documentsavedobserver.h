#pragma once

#include "Util/iobserver.h"

class QWidget;

namespace Ui {
namespace Observers {

// DocumentSavedObserver: after a save, titles the main window with the
// document's file name ("Fabrisca  " and the path).
class DocumentSavedObserver : public Util::IObserver
{
public:
    explicit DocumentSavedObserver(QWidget* mainWindow);
    void notify() override;

private:
    QWidget* mainWindow;
};

} // namespace Observers
} // namespace Ui
