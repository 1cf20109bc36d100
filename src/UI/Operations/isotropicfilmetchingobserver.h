#pragma once

#include "Util/iobserver.h"

class ApplicationContext;
class QWidget;

namespace Ui {
namespace Observers {

// IsotropicFilmEtchingObserver: runs the isotropic etching dialog, built
// from process 10 of the process catalogue, for the context's current
// etching operation and hands the accepted depth and material to it.
class IsotropicFilmEtchingObserver : public Util::IObserver
{
public:
    IsotropicFilmEtchingObserver(ApplicationContext* context, QWidget* parent);

    void notify() override;

private:
    ApplicationContext* context;
    QWidget* parent;
};

} // namespace Observers
} // namespace Ui
