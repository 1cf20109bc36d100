#pragma once

#include "Model/Process/process.h"

#include <QByteArray>
#include <QString>
#include <boost/shared_ptr.hpp>

#include <map>
#include <mutex>
#include <vector>

class QIODevice;
class QXmlStreamReader;

namespace Model {
namespace Process {

// ProcessFactory: the process catalogue, processes by ascending id, kept in
// "processes.xml" in the folder Fabrisca of a home folder. The program has
// one instance (getInstance), built on first use from the user's home after
// the material catalogue; a catalogue of its own can be made on any home
// folder. Every call but getDefaultProcesses takes the one catalogue mutex
// and hands out copies, so any thread may use it.
class ProcessFactory
{
public:
    explicit ProcessFactory(const QString& homePath);
    ProcessFactory(const ProcessFactory&) = delete;
    ProcessFactory& operator=(const ProcessFactory&) = delete;

    // The process-wide catalogue; the first call loads it (loadAtStartup).
    static boost::shared_ptr<ProcessFactory> getInstance();

    static QString getFileName() { return QStringLiteral("processes.xml"); }

    // A copy of the process, or the empty process (id 0) when absent.
    Process getProcess(unsigned id);
    std::vector<Process> getProcesses();
    // Stores a copy, replacing one with the same id; refuses id 0.
    bool addProcess(const Process& process);

    // The 18 built-in processes by id.
    static std::map<int, Process> getDefaultProcesses();
    // Replaces the whole catalogue by the built-in processes.
    void loadDefaultProcesses();
    // Stores each built-in process whose id the catalogue lacks.
    void addMissingDefaultProcesses();
    // Adds the processes of the catalogue file; false when the file is
    // missing, unreadable, has another root or breaks off (error, when
    // given, says why).
    bool loadProcesses(QString* error = nullptr);
    // The same from an open device holding a catalogue file's text.
    bool readProcesses(QIODevice* device, QString* error = nullptr);
    // Writes the whole catalogue; a file that cannot be written is left as
    // it was.
    void saveProcesses();
    // The text saveProcesses writes.
    QByteArray toXml();

    // Start-up: loads the file and completes it with the built-in
    // processes, or when loading fails takes the built-in processes; then
    // writes the file, an unloadable one or one whose text changes only once
    // a copy of it is kept aside (without a copy, it is left alone).
    void loadAtStartup();

private:
    // Stores the valid "Process" element the reader stands on; the caller
    // holds the mutex.
    void readElement(QXmlStreamReader* reader);
    QByteArray composeLocked();

    const QString homePath;
    // std::mutex rather than QMutex: ThreadSanitizer sees its hand-overs.
    std::mutex mutex;
    std::map<int, Process> processes;
    const Process emptyProcess;
};

} // namespace Process
} // namespace Model
