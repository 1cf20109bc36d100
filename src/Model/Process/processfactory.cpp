/*
 * Keeps a map of processes by id in step with an XML file and a built-in table. getInstance builds
 * the shared factory and runs loadAtStartup, which fills the map from the file and tops it up from
 * the table, or falls back to the table alone, then hands the resulting text to CatalogueFile. One
 * non-recursive mutex guards the map: the public calls that touch it lock for themselves, while
 * readElement and composeLocked expect the lock to be held, so code already under it must use
 * those two.
 */
#include "Model/Process/processfactory.h"

#include "Model/Materials/cataloguefile.h"
#include "Model/Materials/materialfactory.h"
#include "Model/Persistence/processarchiver.h"

#include <QDir>
#include <boost/make_shared.hpp>

namespace Model {
namespace Process {

using Materials::CatalogueFile;

ProcessFactory::ProcessFactory(const QString& homePath) : homePath(homePath) {}

boost::shared_ptr<ProcessFactory> ProcessFactory::getInstance()
{
    // Built on the first call (thread-safe); the material catalogue comes
    // first, whoever asks for the process catalogue.
    static const boost::shared_ptr<ProcessFactory> instance = [] {
        Materials::MaterialFactory::getInstance();
        auto factory = boost::make_shared<ProcessFactory>(QDir::homePath());
        // Nothing reached from here may call getInstance, because the static is still being
        // initialised on this thread.
        factory->loadAtStartup();
        return factory;
    }();
    return instance;
}

Process ProcessFactory::getProcess(unsigned id)
{
    const std::lock_guard<std::mutex> lock(mutex);
    const auto found = processes.find(static_cast<int>(id));
    // The return value is copied before the lock is released, so the caller never refers into the
    // map.
    return found != processes.end() ? found->second : emptyProcess;
}

std::vector<Process> ProcessFactory::getProcesses()
{
    const std::lock_guard<std::mutex> lock(mutex);
    std::vector<Process> result;
    result.reserve(processes.size());
    for (const auto& entry : processes)
        result.push_back(entry.second);
    return result;
}

bool ProcessFactory::addProcess(const Process& process)
{
    // Id 0 marks the empty process that getProcess returns for a miss, so a stored one could not
    // be told from an absent one.
    if (process.getId() == 0)
        return false;
    const std::lock_guard<std::mutex> lock(mutex);
    processes[process.getId()] = process;
    return true;
}

std::map<int, Process> ProcessFactory::getDefaultProcesses()
{
    // These are material ids; id 2 occurs in no list. Process names repeat in the table (ids 9 and
    // 18, 14 and 15), so only the id identifies a row.
    const std::list<int> allBuiltInMaterials = {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const std::list<int> silicon = {1};
    const std::list<int> metals = {4, 5, 6, 7, 8, 9, 10};
    const std::list<int> films = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    const std::list<int> siliconKinds = {1, 14, 15, 16};
    const std::list<Process> table = {
        Process(QStringLiteral("Si Wet Etching"), 1, silicon),
        Process(QStringLiteral("DRIE"), 2, silicon),
        Process(QStringLiteral("CVD"), 3, {3, 16}),
        Process(QStringLiteral("PVD"), 4, metals),
        Process(QStringLiteral("Film Etching"), 5, films),
        Process(QStringLiteral("Photolithography"), 6, films),
        Process(QStringLiteral("Planarization"), 7),
        Process(QStringLiteral("Spin Coating / Soft Lithography"), 8, {11, 12, 13}),
        Process(QStringLiteral("Isotropic Deposition"), 9, {3, 4, 5, 6, 7, 8, 9, 10}),
        Process(QStringLiteral("Isotropic Etching"), 10, {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}),
        Process(QStringLiteral("Electroplating"), 11, metals),
        Process(QStringLiteral("Simple Si Oxidation"), 12, siliconKinds),
        Process(QStringLiteral("Simple Doping"), 13, siliconKinds),
        Process(QStringLiteral("Ion Implantation"), 14, siliconKinds),
        Process(QStringLiteral("Ion Implantation"), 15, siliconKinds),
        Process(QStringLiteral("Anisotropic Deposition"), 16, allBuiltInMaterials),
        Process(QStringLiteral("Anisotropic Etching"), 17, allBuiltInMaterials),
        Process(QStringLiteral("Isotropic Deposition"), 18, allBuiltInMaterials),
    };
    std::map<int, Process> result;
    for (const Process& process : table)
        result.emplace(process.getId(), process);
    return result;
}

void ProcessFactory::loadDefaultProcesses()
{
    std::map<int, Process> defaults = getDefaultProcesses();
    const std::lock_guard<std::mutex> lock(mutex);
    // The table is built before locking, and the old entries are destroyed after the lock is
    // released, as defaults outlives it.
    processes.swap(defaults);
}

void ProcessFactory::addMissingDefaultProcesses()
{
    const std::map<int, Process> defaults = getDefaultProcesses();
    const std::lock_guard<std::mutex> lock(mutex);
    // insert leaves an existing key alone, so a process 5 read from the file keeps its own name
    // and materials.
    for (const auto& entry : defaults)
        processes.insert(entry);
}

void ProcessFactory::readElement(QXmlStreamReader* reader)
{
    // Also consumes the "CompatibleMaterials" child of a valid element.
    bool valid = false;
    const Process process = Persistence::ProcessArchiver().read(reader, &valid);
    // A repeated id overwrites the earlier entry, so the last one read wins.
    if (valid)
        processes[process.getId()] = process;
}

bool ProcessFactory::loadProcesses(QString* error)
{
    const std::lock_guard<std::mutex> lock(mutex);
    // Elements go straight into the map and are not taken back here on failure, so a false result
    // can leave some of them stored.
    return CatalogueFile::read(
        CatalogueFile::getReadPath(homePath, getFileName()), QStringLiteral("Processes"),
        [this](QXmlStreamReader* reader) { readElement(reader); }, error);
}

bool ProcessFactory::readProcesses(QIODevice* device, QString* error)
{
    const std::lock_guard<std::mutex> lock(mutex);
    return CatalogueFile::read(
        device, QStringLiteral("Processes"),
        [this](QXmlStreamReader* reader) { readElement(reader); }, error);
}

// The caller holds the mutex. The map's order writes the entries by ascending id, so equal
// catalogues give the same sequence.
QByteArray ProcessFactory::composeLocked()
{
    Persistence::ProcessArchiver archiver;
    return CatalogueFile::compose(QStringLiteral("Processes"),
                                  [this, &archiver](QXmlStreamWriter* writer) {
                                      for (const auto& entry : processes)
                                          archiver.write(entry.second, writer);
                                  });
}

QByteArray ProcessFactory::toXml()
{
    const std::lock_guard<std::mutex> lock(mutex);
    return composeLocked();
}

void ProcessFactory::saveProcesses()
{
    // Held until the file is written, so two saves cannot overlap; toXml would lock again and
    // hang.
    const std::lock_guard<std::mutex> lock(mutex);
    CatalogueFile::write(CatalogueFile::getWritePath(homePath, getFileName()), composeLocked());
}

void ProcessFactory::loadAtStartup()
{
    const QString catalogueName = QStringLiteral("process catalogue");
    QString reason;
    if (!loadProcesses(&reason)) {
        // loadDefaultProcesses swaps the whole map, which also discards whatever a broken file had
        // already added.
        CatalogueFile::replaceByBuiltIn(
            homePath, getFileName(), catalogueName, reason, [this] { loadDefaultProcesses(); },
            [this] { saveProcesses(); });
        return;
    }
    // Must come before toXml below, or the rewritten file would lack the added processes.
    addMissingDefaultProcesses();
    // Rewritten at every start; a file that comes out different (entries
    // added, duplicates or invalid elements dropped, lists tidied) is kept.
    CatalogueFile::rewrite(homePath, getFileName(), catalogueName, toXml());
}

} // namespace Process
} // namespace Model
