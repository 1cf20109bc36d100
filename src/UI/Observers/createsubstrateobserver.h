#pragma once

#include "Util/iobserver.h"

class ApplicationContext;
class QWidget;

namespace Ui {
namespace Observers {

// CreateSubstrateObserver: runs the create-substrate dialog for the
// context's current operation and hands the accepted values to it; a
// rejected dialog hands over nothing, so the operation cancels.
class CreateSubstrateObserver : public Util::IObserver
{
public:
    CreateSubstrateObserver(ApplicationContext* context, QWidget* parent);
    void notify() override;

private:
    ApplicationContext* context;
    QWidget* parent;
};

} // namespace Observers
} // namespace Ui
