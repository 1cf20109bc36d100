#include "Model/Process/processfactory.h"

#include "Model/Materials/cataloguefile.h"
#include "Model/Materials/materialfactory.h"
#include "Model/Persistence/processarchiver.h"

#include <QDir>
#include <QFile>
#include <QMessageLogger>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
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
        factory->loadAtStartup();
        return factory;
    }();
    return instance;
}

Process ProcessFactory::getProcess(unsigned id)
{
    const std::lock_guard<std::mutex> lock(mutex);
    const auto found = processes.find(static_cast<int>(id));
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
    if (process.getId() == 0)
        return false;
    const std::lock_guard<std::mutex> lock(mutex);
    processes[process.getId()] = process;
    return true;
}

std::map<int, Process> ProcessFactory::getDefaultProcesses()
{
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
    processes.swap(defaults);
}

void ProcessFactory::addMissingDefaultProcesses()
{
    const std::map<int, Process> defaults = getDefaultProcesses();
    const std::lock_guard<std::mutex> lock(mutex);
    for (const auto& entry : defaults)
        processes.insert(entry);
}

bool ProcessFactory::loadProcesses()
{
    const std::lock_guard<std::mutex> lock(mutex);
    QFile file(CatalogueFile::getReadPath(homePath, getFileName()));
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;

    QXmlStreamReader reader(&file);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("Processes"))
        return false;

    Persistence::ProcessArchiver archiver;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        // Also consumes the "CompatibleMaterials" child of a valid element.
        bool valid = false;
        const Process process = archiver.read(&reader, &valid);
        if (valid)
            processes[process.getId()] = process;
    }
    if (reader.hasError()) {
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO)
            .debug("Reading %s failed: %s", qUtf8Printable(file.fileName()),
                   qUtf8Printable(reader.errorString()));
        return false;
    }
    return true;
}

void ProcessFactory::saveProcesses()
{
    const std::lock_guard<std::mutex> lock(mutex);
    // Written to a temporary file and renamed over the old one, so a failed
    // write never leaves a half-written catalogue.
    QSaveFile file(CatalogueFile::getWritePath(homePath, getFileName()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;

    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Processes"));
    Persistence::ProcessArchiver archiver;
    for (const auto& entry : processes)
        archiver.write(entry.second, &writer);
    writer.writeEndElement();
    writer.writeEndDocument();
    if (writer.hasError() || !file.commit())
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO)
            .debug("Writing %s failed", qUtf8Printable(file.fileName()));
}

void ProcessFactory::loadAtStartup()
{
    if (loadProcesses()) {
        addMissingDefaultProcesses();
    } else {
        loadDefaultProcesses();
        // Without a copy of the unloadable file, leave it for the user.
        if (!CatalogueFile::backUp(CatalogueFile::getWritePath(homePath, getFileName())))
            return;
    }
    saveProcesses();
}

} // namespace Process
} // namespace Model
