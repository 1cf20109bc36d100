#pragma once

#include "Util/iobserver.h"

class ApplicationContext;
class QWidget;

namespace Ui {
namespace Observers {

// ElectrodepositionObserver: runs the electroplating dialog for the
// context's current electroplating operation and hands the accepted
// thickness, deposited material and conducting material to it.
class ElectrodepositionObserver : public Util::IObserver
{
public:
    ElectrodepositionObserver(ApplicationContext* context, QWidget* parent);

    void notify() override;

private:
    ApplicationContext* context;
    QWidget* parent;
};

} // namespace Observers
} // namespace Ui
