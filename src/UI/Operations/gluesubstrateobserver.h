#pragma once

#include "Util/iobserver.h"

#include <boost/weak_ptr.hpp>

class QWidget;

namespace Core {
namespace Operations {
class GlueSubstrateOperation;
}
} // namespace Core

namespace Ui {
namespace Observers {

// GlueSubstrateObserver: runs the gluing dialog within the limits of the
// two chosen volumes and hands an accepted placement to the operation; a
// cancelled dialog hands nothing over, so the gluing is cancelled.
class GlueSubstrateObserver : public Util::IObserver
{
public:
    GlueSubstrateObserver(boost::weak_ptr<Core::Operations::GlueSubstrateOperation> operation,
                          QWidget* parent);

    void notify() override;

private:
    boost::weak_ptr<Core::Operations::GlueSubstrateOperation> operation;
    QWidget* parent;
};

} // namespace Observers
} // namespace Ui
