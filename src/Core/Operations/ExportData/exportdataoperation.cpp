/*
 * Picks a cell volume, has the observer supply a file name and a field name, and then writes that
 * field through CSVDataExporter. start() takes a selected volume or the document's only object,
 * and otherwise waits for Enter with no volume set. finish() runs straight after the observer is
 * notified, so setFileName() and setDataName() must have been called by then or the export is
 * cancelled. The chosen volume is also the mark that start() has done its work.
 */
#include "Core/Operations/ExportData/exportdataoperation.h"

#include "Core/Operations/ExportData/csvdataexporter.h"
#include "Core/Operations/operationcontext.h"
#include "Core/Operations/operationids.h"
#include "Model/Automaton/totalvolume.h"
#include "Util/iobserver.h"

#include <boost/pointer_cast.hpp>

#include <list>
#include <utility>

namespace Core {
namespace Operations {

namespace {

// Looks only at the property names, so a true result does not promise that a counter array is
// stored under the name.
bool holdsParticleCounts(const Model::Automaton::TotalVolume& volume)
{
    const QList<QString> names = volume.getPropertyNames();
    return names.contains(CSVDataExporter::particleCountTypeP) ||
           names.contains(CSVDataExporter::particleCountTypeN);
}

} // namespace

ExportDataOperation::ExportDataOperation(OperationContext* context)
    : Operation("Export Data", OperationIds::ExportData), context(context)
{
}

ExportDataOperation::~ExportDataOperation() = default;

void ExportDataOperation::setObserver(boost::shared_ptr<Util::IObserver> newObserver)
{
    observer = newObserver;
}

void ExportDataOperation::setDataName(QString name)
{
    dataName = std::move(name);
}

void ExportDataOperation::setFileName(QString name)
{
    fileName = std::move(name);
}

void ExportDataOperation::print(const std::string& suffix)
{
    context->printMessage(getName() + suffix);
}

void ExportDataOperation::start()
{
    // A volume is already chosen, so a repeated call must not select or export again.
    if (volume)
        return;
    // Without a particle-count field anywhere the dialog could offer
    // nothing that can be written.
    bool anyField = false;
    for (const boost::shared_ptr<Model::Object>& object : context->getDocument()->getObjects()) {
        const auto candidate = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object);
        anyField = anyField || (candidate && holdsParticleCounts(*candidate));
    }
    if (!anyField) {
        print(": Nothing to export: no cell volume holds a particle-count field.");
        cancel();
        return;
    }
    // A selected object of another kind resets the pointer to null, so the loop ends with either
    // the first selected volume or none.
    for (const boost::shared_ptr<Model::Object>& object : context->getSelectedObjects()) {
        volume = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object);
        if (volume)
            break;
    }
    if (volume) {
        context->clearSelection();
        context->setSelectionMode(false);
        context->notifyUpdate();
        print(": Cell volume selected.");
        // The document check above may have been met by another volume, so the selected one is
        // tested itself. On failure the operation is already cancelled.
        if (!exportable())
            return;
        if (observer)
            observer->notify();
        finish();
        return;
    }

    const std::list<boost::shared_ptr<Model::Object>> objects =
        context->getDocument()->getObjects();
    // exportable() is not needed here: some object holds a particle-count field, and this is the
    // only one.
    if (objects.size() == 1) {
        volume = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(objects.front());
        if (volume) {
            context->setSelectionMode(false);
            print(": Using only cell volume.");
            if (observer)
                observer->notify();
        }
        // Without a cell volume this cancels.
        finish();
        return;
    }

    print(": Select a cell volume and press Enter/Return.");
    context->waitForEnter(this);
    context->setSelectionMode(true);
}

bool ExportDataOperation::exportable()
{
    if (holdsParticleCounts(*volume))
        return true;
    print(": Nothing to export: the selected cell volume holds no particle-count field.");
    cancel();
    return false;
}

void ExportDataOperation::finish()
{
    // An empty name means that the observer supplied no choice.
    if (!volume || fileName.isEmpty() || dataName.isEmpty()) {
        cancel();
        return;
    }
    // The exporter keeps a reference to the member fileName, which outlives this local object.
    CSVDataExporter exporter(fileName);
    const int result =
        exporter.saveDataToFile(dataName, volume->getProperty(dataName), volume->getSizeX(),
                                volume->getSizeY(), volume->getSizeZ());
    if (result == 0)
        print(":  data saved.");
    else
        print(": Data not saved. " + exporter.getErrorMessage().toStdString() + ".");
    // A failed write also ends here as finished, not as cancelled; only the printed message
    // differs.
    context->resetInput();
    context->clearPointerRequests();
    // Ends the operation; nothing of it is touched after this.
    context->operationFinished();
}

void ExportDataOperation::cancel()
{
    context->resetInput();
    context->clearPointerRequests();
    context->operationCanceled();
}

} // namespace Operations
} // namespace Core
