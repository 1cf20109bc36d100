/*
 * Runs the gluing of two cell volumes as a small state machine. start() is entered once per
 * choice: it takes the base, then the top, measures both with SubstrateGluing and notifies the
 * observer, which must call setParameters() before the notification returns because finish()
 * follows at once. finish() checks the placement, builds the glued volume and exchanges it for the
 * two sources in the document. The operation keeps shared pointers to all three volumes, so undo()
 * and redo() only swap objects and compute nothing again.
 */
#include "Core/Operations/GlueSubstrateOperation/gluesubstrateoperation.h"

#include "Core/Operations/operationcontext.h"
#include "Core/Operations/operationids.h"
#include "Model/Automaton/totalvolume.h"
#include "Util/iobserver.h"

#include <boost/pointer_cast.hpp>

#include <new>

namespace Core {
namespace Operations {

GlueSubstrateOperation::GlueSubstrateOperation(OperationContext* context)
    : ObjectOperation("Glue Volumes", OperationIds::GlueSubstrate), context(context),
      state(choosingBase), parametersGiven(false)
{
}

GlueSubstrateOperation::~GlueSubstrateOperation() = default;

void GlueSubstrateOperation::setObserver(boost::shared_ptr<Util::IObserver> newObserver)
{
    observer = newObserver;
}

void GlueSubstrateOperation::setParameters(const GlueSubstrateParameters& values)
{
    parameters = values;
    parametersGiven = true;
}

void GlueSubstrateOperation::printMessage(const std::string& suffix)
{
    context->printMessage(getName() + suffix);
}

boost::shared_ptr<Model::Automaton::TotalVolume> GlueSubstrateOperation::firstSelectedVolume(
    const boost::shared_ptr<Model::Automaton::TotalVolume>& other)
{
    for (const auto& object : context->getSelectedObjects()) {
        auto volume = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object);
        // With the base passed as `other`, a base that is still selected cannot be taken as the
        // top too; a null `other` excludes nothing.
        if (volume && volume != other)
            return volume;
    }
    return {};
}

void GlueSubstrateOperation::start()
{
    if (state == choosingBase) {
        base = firstSelectedVolume(nullptr);
        if (base) {
            printMessage(": base cell volume selected. Select top cell volume and press enter");
            printMessage(": select the top cell volume and press Enter/Return.");
            state = choosingTop;
            // The base must leave the selection so that the next call sees what was picked for the
            // top.
            context->clearSelection();
            context->notifyUpdate();
        } else {
            printMessage(": select the base cell volume and press Enter/Return.");
        }
        context->waitForEnter(this);
        context->setSelectionMode(true);
        return;
    }
    // Once both volumes are chosen, a further call does nothing.
    if (state != choosingTop)
        return;

    top = firstSelectedVolume(base);
    // The state stays choosingTop, so the next call tries again with the same base.
    if (!top) {
        printMessage(": select the top cell volume and press Enter/Return.");
        context->clearSelection();
        context->notifyUpdate();
        context->waitForEnter(this);
        context->setSelectionMode(true);
        return;
    }
    printMessage(": top cell volume selected.");
    state = bothChosen;
    context->clearSelection();
    context->setSelectionMode(false);
    context->notifyUpdate();
    // Must come before the observer is notified, because the size and displacement getters read
    // this geometry.
    geometry = SubstrateGluing::computeGeometry(*base, *top);
    if (geometry.topEmpty) {
        // Its occupied layers would have no thickness to stack.
        printMessage(": the top cell volume is empty; there is nothing to glue.");
        cancel();
        return;
    }
    if (observer)
        observer->notify();
    finish();
}

void GlueSubstrateOperation::finish()
{
    // Covers a finish() called too early or a second time, and an observer that returned without
    // setting parameters.
    if (state != bothChosen || !base || !top || base == top || !parametersGiven) {
        cancel();
        return;
    }
    const QString refusal = SubstrateGluing::checkParameters(geometry, parameters);
    if (!refusal.isEmpty()) {
        printMessage(": " + refusal.toStdString() + ".");
        cancel();
        return;
    }
    // Set before the work starts, so another finish() takes the cancel branch above and does not
    // glue twice.
    state = merged;
    try {
        // result takes ownership of the new volume; a null return is handled below like a failed
        // allocation.
        result.reset(SubstrateGluing::glue(*base, *top, geometry, parameters));
    } catch (const std::bad_alloc&) {
        result.reset();
    }
    if (!result) {
        printMessage(": not enough memory for the glued cell volume.");
        cancel();
        return;
    }
    result->getPainter()->update();
    Model::Document* document = context->getDocument();
    document->addObject(result);
    // base and top still hold the removed volumes, which keeps them alive for undo().
    document->removeObject(base);
    document->removeObject(top);
    context->notifyUpdate();
    printMessage(": Operation finished.");
    context->resetInput();
    context->operationFinished();
}

void GlueSubstrateOperation::cancel()
{
    context->resetInput();
    context->operationCanceled();
}

int GlueSubstrateOperation::undo()
{
    Model::Document* document = context->getDocument();
    document->removeObject(result);
    document->addObject(base);
    document->addObject(top);
    context->notifyUpdate();
    return 1;
}

void GlueSubstrateOperation::redo()
{
    Model::Document* document = context->getDocument();
    document->addObject(result);
    document->removeObject(base);
    document->removeObject(top);
    context->notifyUpdate();
}

} // namespace Operations
} // namespace Core
