#include "UI/BatchRun/batchrunhost.h"

#include <QMetaObject>
#include <QObject>

namespace Ui {

// Lives on the host's thread and receives the blocking queued call there.
class GeometryRequestRelay : public QObject
{
    Q_OBJECT

public:
    explicit GeometryRequestRelay(BatchRunHost* host) : host(host) {}

public slots:
    void answer() { host->answerGeometryRequest(); }

private:
    BatchRunHost* host;
};

BatchRunHost::BatchRunHost() : requestAnswer(false), relay(new GeometryRequestRelay(this)) {}

BatchRunHost::~BatchRunHost() = default;

bool BatchRunHost::requestGeometryUpdate(const QString& filename)
{
    {
        std::lock_guard<std::mutex> lock(requestMutex);
        requestedFile = filename;
        requestAnswer = false;
    }
    // The worker holds no lock while it waits, so the drawing may take the
    // cell mutex.
    if (!QMetaObject::invokeMethod(relay.get(), "answer", Qt::BlockingQueuedConnection))
        return false;
    std::lock_guard<std::mutex> lock(requestMutex);
    return requestAnswer;
}

void BatchRunHost::answerGeometryRequest()
{
    QString filename;
    {
        std::lock_guard<std::mutex> lock(requestMutex);
        filename = requestedFile;
    }
    const bool written = updateGeometry(filename);
    std::lock_guard<std::mutex> lock(requestMutex);
    requestAnswer = written;
}

} // namespace Ui

#include "batchrunhost.moc"
