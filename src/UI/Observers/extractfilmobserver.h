#pragma once

#include "Util/iobserver.h"

class ApplicationContext;
class QWidget;

namespace Ui {
namespace Observers {

// ExtractFilmObserver: runs the extract-film dialog for the context's
// current operation and hands the chosen material and turn to it; a
// rejected dialog hands over nothing, so the operation cancels.
class ExtractFilmObserver : public Util::IObserver
{
public:
    ExtractFilmObserver(ApplicationContext* context, QWidget* mainWindow);
    void notify() override;

private:
    ApplicationContext* context;
    QWidget* mainWindow;
};

} // namespace Observers
} // namespace Ui
