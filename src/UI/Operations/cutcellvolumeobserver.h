#pragma once

#include "Core/Operations/Visualization/cutcellvolumeoperation.h"
#include "Util/iobserver.h"

#include <boost/weak_ptr.hpp>

class QWidget;

namespace Ui {
namespace Observers {

// CutCellVolumeObserver: runs the cut-planes dialog with the limits the
// operation's volume is drawn with now and applies the accepted ones.
class CutCellVolumeObserver : public Util::IObserver
{
public:
    CutCellVolumeObserver(boost::weak_ptr<Core::Operations::CutCellVolumeOperation> operation,
                          QWidget* parent);

    void notify() override;

private:
    boost::weak_ptr<Core::Operations::CutCellVolumeOperation> operation;
    QWidget* parent;
};

} // namespace Observers
} // namespace Ui
