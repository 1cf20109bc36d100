#pragma once

#include "Util/iobserver.h"

#include <boost/weak_ptr.hpp>

class QWidget;

namespace Core {
namespace Operations {
class PhotolithographyOperation;
}
} // namespace Core

namespace Ui {
namespace Observers {

// PhotolithographyObserver: the photolithography dialog. Unlike the other
// steps' dialogs it is built with the operation itself, which shows the
// masks the user applies on the chosen volume while the dialog is open.
class PhotolithographyObserver : public Util::IObserver
{
public:
    PhotolithographyObserver(boost::weak_ptr<Core::Operations::PhotolithographyOperation> operation,
                             QWidget* parent);

    void notify() override;

private:
    boost::weak_ptr<Core::Operations::PhotolithographyOperation> operation;
    QWidget* parent;
};

} // namespace Observers
} // namespace Ui
