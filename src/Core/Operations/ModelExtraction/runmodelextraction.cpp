/*
 * Drives a model extraction from a selected cell volume through the states NoVolume, DialogOpen
 * and Ended. start() finds the volume and opens the dialog; runPreprocessing() then replaces the
 * drawn volume with an envelope model, from which runFeatureDetection() derives a structure and a
 * second model of segments. Both models are only on show: finish() and cancel() take them out of
 * the document and unhide the volume.
 */
#include "Core/Operations/ModelExtraction/runmodelextraction.h"

#include "Core/Operations/operationcontext.h"
#include "Core/Operations/operationids.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/ModelExtraction/cantilevermodelrule.h"
#include "Model/ModelExtraction/envelopebuilder.h"
#include "Model/ModelExtraction/extractedmodel.h"
#include "Model/ModelExtraction/istructure.h"
#include "Util/iobserver.h"

#include <boost/pointer_cast.hpp>

namespace Core {
namespace Operations {

RunModelExtraction::RunModelExtraction(OperationContext* context)
    : Operation("Extract Model", OperationIds::ModelExtraction), state(NoVolume), context(context)
{
}

RunModelExtraction::~RunModelExtraction() = default;

void RunModelExtraction::setObserver(boost::shared_ptr<Util::IObserver> newObserver)
{
    observer = newObserver;
}

void RunModelExtraction::setDestroyDialogObserver(boost::shared_ptr<Util::IObserver> newObserver)
{
    dialogCloser = newObserver;
}

void RunModelExtraction::print(const char* message)
{
    context->printMessage(std::string("Model Extraction: ") + message);
}

void RunModelExtraction::start()
{
    if (state != NoVolume)
        return;
    // Only a selected volume: the document's only object is no fallback.
    for (const boost::shared_ptr<Model::Object>& object : context->getSelectedObjects()) {
        volume = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object);
        if (volume)
            break;
    }
    if (!volume) {
        // The state stays NoVolume, so a later start() passes the guard and searches the selection
        // again.
        print("Select a cell volume and press Enter/Return.");
        context->waitForEnter(this);
        context->setSelectionMode(true);
        return;
    }
    print("Cell volume selected.");
    // Set before the observer is notified, because the two run methods and finish() return at once
    // in any other state.
    state = DialogOpen;
    if (observer)
        observer->notify();
    context->clearSelection();
    context->setSelectionMode(false);
    context->notifyUpdate();
}

void RunModelExtraction::runPreprocessing()
{
    if (state != DialogOpen || envelopeModel)
        return;
    // The envelopes stand where the volume was drawn.
    volume->getPainter()->setHidden(true);
    envelopeModel = Model::ModelExtraction::EnvelopeBuilder(volume.get()).build();
    envelopeObject = envelopeModel;
    context->getDocument()->addObject(envelopeObject);
    context->notifyUpdate();
}

void RunModelExtraction::runFeatureDetection()
{
    // Needs the envelopes first and runs once; testing structure as well stops a repeat when the
    // first run gave a structure but no segments.
    if (state != DialogOpen || !envelopeModel || segmentObject || structure)
        return;
    Model::ModelExtraction::CantileverModelRule rule;
    structure = rule.apply(envelopeModel.get());
    const Model::ModelExtraction::CantileverModelRule::EnvelopeList segments = rule.getSegments();
    // The structure is kept even so, and getNetlist() can still return its text.
    if (segments.empty())
        return;
    boost::shared_ptr<Model::ModelExtraction::ExtractedModel> model(
        new Model::ModelExtraction::ExtractedModel(segments));
    // Beside the envelope model, clear of it along x.
    const float offset = volume->getCellSizeX() * static_cast<float>(volume->getSizeX() + 10);
    // The shift is the volume's width plus ten cells: 100 cells of size 0.5 give 0.5 * 110 = 55.
    model->translate(Util::Vector3D(offset, 0, 0));
    segmentObject = model;
    context->getDocument()->addObject(segmentObject);
    context->notifyUpdate();
}

QString RunModelExtraction::getNetlist() const
{
    return structure ? structure->netlistText() : QString();
}

void RunModelExtraction::removeModels()
{
    // Either model may be absent, as the dialog can end before its stage has run.
    if (envelopeObject)
        context->getDocument()->removeObject(envelopeObject);
    if (segmentObject)
        context->getDocument()->removeObject(segmentObject);
    // Needs a volume, so callers must have been in DialogOpen.
    volume->getPainter()->setHidden(false);
    context->notifyUpdate();
}

void RunModelExtraction::finish()
{
    if (state != DialogOpen)
        return;
    state = Ended;
    removeModels();
    print("Model extracted.");
    context->resetInput();
    // Ends the operation; nothing of it is touched after this.
    context->operationFinished();
}

void RunModelExtraction::cancel()
{
    if (state == DialogOpen) {
        // Ended before the dialog closes, so that its close finishes nothing.
        state = Ended;
        if (dialogCloser)
            dialogCloser->notify();
        removeModels();
    }
    // Reached from NoVolume too, where no model exists to remove.
    context->resetInput();
    context->operationCanceled();
}

} // namespace Operations
} // namespace Core
