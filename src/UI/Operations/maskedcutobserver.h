#pragma once

#include "Core/Operations/Visualization/maskedcutcellvolumeoperation.h"
#include "Util/iobserver.h"

#include <boost/weak_ptr.hpp>

class QWidget;

namespace Ui {
namespace Observers {

// MaskedCutObserver: runs the masked-cut dialog for the operation and, on
// OK, hands it the dialog's mask. A mask applied in a dialog that was then
// cancelled stays with the operation.
class MaskedCutObserver : public Util::IObserver
{
public:
    MaskedCutObserver(boost::weak_ptr<Core::Operations::MaskedCutCellVolumeOperation> operation,
                      QWidget* parent);

    void notify() override;

private:
    boost::weak_ptr<Core::Operations::MaskedCutCellVolumeOperation> operation;
    QWidget* parent;
};

} // namespace Observers
} // namespace Ui
