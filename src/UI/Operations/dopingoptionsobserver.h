#pragma once

#include "Util/iobserver.h"

class ApplicationContext;
class QWidget;

namespace Ui {
namespace Observers {

// DopingOptionsObserver: runs the doping dialog for the context's current
// doping operation and hands the accepted depth and doped material to it.
class DopingOptionsObserver : public Util::IObserver
{
public:
    DopingOptionsObserver(ApplicationContext* context, QWidget* parent);

    void notify() override;

private:
    ApplicationContext* context;
    QWidget* parent;
};

} // namespace Observers
} // namespace Ui
