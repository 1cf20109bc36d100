#pragma once

#include <QString>

#include <boost/shared_ptr.hpp>

#include <memory>
#include <mutex>

class QObject;

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model

namespace Ui {

// BatchRunHost: what a step of a batch run needs of the window that runs
// the list: taking a newly built volume as the run's volume, and redrawing
// that volume and saving a screenshot on the window's own (GUI) thread. The
// batch-run dialog is the host in the program; the executor stays free of
// widgets through it. A host is built on the thread that answers its
// screenshot requests.
class BatchRunHost
{
public:
    BatchRunHost();
    virtual ~BatchRunHost();

    // Called on the worker: makes a non-empty volume the run's volume and
    // adds it to the document.
    virtual void setCellVolume(const boost::shared_ptr<Model::Automaton::TotalVolume>& volume) = 0;

    // Called on the worker: has the host's thread run updateGeometry with
    // the name, through one blocking queued call, and returns its answer
    // (false also when the call could not be made). The name and the answer
    // pass under a mutex, so neither thread reads the other's stack.
    bool requestGeometryUpdate(const QString& filename);

protected:
    // On the host's thread: rebuilds the run volume's drawing, repaints the
    // view and, for a name that is not empty, saves a screenshot to it.
    // False when the file was not written.
    virtual bool updateGeometry(QString filename) = 0;

private:
    friend class GeometryRequestRelay;
    void answerGeometryRequest();

    std::mutex requestMutex;
    QString requestedFile;
    bool requestAnswer;
    std::unique_ptr<QObject> relay;
};

} // namespace Ui
