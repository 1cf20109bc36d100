#pragma once

#include "Util/iobserver.h"

class ApplicationContext;
class QWidget;

namespace Ui {
namespace Observers {

// IsotropicFilmDepositionObserver: runs the isotropic deposition dialog for
// the context's current deposition operation, offering the materials of
// the observer's process, and hands the accepted thickness and material to
// the operation.
class IsotropicFilmDepositionObserver : public Util::IObserver
{
public:
    IsotropicFilmDepositionObserver(ApplicationContext* context, QWidget* parent, int processId);

    void notify() override;

private:
    ApplicationContext* context;
    QWidget* parent;
    int processId;
};

} // namespace Observers
} // namespace Ui
