#pragma once

#include "Core/Operations/Visualization/changetotalvolumevisualizationoptions.h"
#include "Util/iobserver.h"

#include <boost/weak_ptr.hpp>

class QWidget;

namespace Ui {
namespace Observers {

// ChangeTotalVolumeViewOptionsObserver: runs the visualization-options
// dialog with the options the operation's volume has now and hands the
// accepted ones to the operation. A rejected dialog gives nothing, so the
// operation cancels.
class ChangeTotalVolumeViewOptionsObserver : public Util::IObserver
{
public:
    ChangeTotalVolumeViewOptionsObserver(
        boost::weak_ptr<Core::Operations::ChangeTotalVolumeVisualizationOptions> operation,
        QWidget* parent);

    void notify() override;

private:
    boost::weak_ptr<Core::Operations::ChangeTotalVolumeVisualizationOptions> operation;
    QWidget* parent;
};

} // namespace Observers
} // namespace Ui
