#pragma once

#include <boost/shared_ptr.hpp>

class QObject;

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model

namespace Ui {

// BatchRunHost: what a step of a batch run needs of the window that runs
// the list: taking a newly built volume as the run's volume, and the object
// whose slot `bool updateGeometry(QString filename)` redraws the run's
// volume and saves a screenshot on the GUI thread (true when nothing had to
// be written or the file was written). The batch-run dialog is the host in
// the program; the executor stays free of widgets through it.
class BatchRunHost
{
public:
    virtual ~BatchRunHost() = default;

    // Called on the worker: makes a non-empty volume the run's volume and
    // adds it to the document.
    virtual void setCellVolume(const boost::shared_ptr<Model::Automaton::TotalVolume>& volume) = 0;
    // The receiver of the blocking queued updateGeometry call; it lives on
    // the GUI thread.
    virtual QObject* geometryReceiver() = 0;
};

} // namespace Ui
