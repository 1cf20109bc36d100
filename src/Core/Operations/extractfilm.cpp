/*
 * Copies a connected film out of a selected cell volume and adds it to the document as an undoable
 * step. The stage counter guards the order: 0 while no source volume is held, 1 once start() has
 * taken one, 2 when the film is in the document. start() notifies the observer and then runs
 * straight into finish(), which reads the material and turn set by then. Each failure in finish()
 * goes through cancel() before the document is changed.
 */
#include "Core/Operations/extractfilm.h"

#include "Core/Operations/connectedfilm.h"
#include "Core/Operations/operationcontext.h"
#include "Core/Operations/operationids.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/materialfactory.h"
#include "Model/object.h"
#include "Util/iobserver.h"

#include <QString>
#include <boost/pointer_cast.hpp>

#include <new>

namespace Core {
namespace Operations {

ExtractFilm::ExtractFilm(OperationContext* context)
    : ObjectOperation("Extract Film", OperationIds::ExtractFilm), stage(0), context(context),
      materialId(0), materialChosen(false), invert(false)
{
}

ExtractFilm::~ExtractFilm() = default;

void ExtractFilm::setObserver(boost::shared_ptr<Util::IObserver> newObserver)
{
    observer = newObserver;
}

void ExtractFilm::setMaterialId(int newMaterialId)
{
    materialId = newMaterialId;
    materialChosen = true;
}

void ExtractFilm::setInvert(bool newInvert)
{
    invert = newInvert;
}

// Ids of 0 or below become 0, so -3 does not wrap round to a huge unsigned id.
ExtractFilmParameters ExtractFilm::parameters() const
{
    ExtractFilmParameters result;
    result.materialId = materialId > 0 ? static_cast<std::uint32_t>(materialId) : 0u;
    result.invert = invert;
    return result;
}

// Does nothing once a source is held. With no cell volume selected the stage stays 0, so a later
// call looks at the selection again; with several, the first one found is used.
void ExtractFilm::start()
{
    if (stage != 0)
        return;
    for (const boost::shared_ptr<Model::Object>& object : context->getSelectedObjects()) {
        source = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object);
        if (source)
            break;
    }
    if (!source) {
        context->printMessage("Extract Film: select a cell volume and press Enter/Return.");
        context->waitForEnter(this);
        context->setSelectionMode(true);
        return;
    }
    context->printMessage("Extract Film: cell volume selected.");
    // Must be set before finish() runs, which at any other stage only refreshes the views.
    stage = 1;
    context->clearSelection();
    context->setSelectionMode(false);
    if (observer)
        observer->notify();
    finish();
}

void ExtractFilm::cancel()
{
    OperationContext* const window = context;
    window->resetInput();
    window->operationCanceled();
}

void ExtractFilm::finish()
{
    // Ending the operation may free it, so nothing of it is touched after
    // that: the context is kept here.
    OperationContext* const window = context;
    // A separate flag is needed because the id alone cannot tell "never set" from a chosen 0.
    if (stage == 1 && !materialChosen) {
        cancel();
        window->notifyUpdate();
        return;
    }
    if (stage != 1) {
        window->notifyUpdate();
        return;
    }

    const QString name = QString::fromStdString(getName());
    ConnectedFilm::Result film;
    // Keeps running out of memory apart from a film without cells, since each has its own message.
    bool enoughMemory = true;
    try {
        film = ConnectedFilm::extract(*source, parameters());
    } catch (const std::bad_alloc&) {
        enoughMemory = false;
    }
    if (enoughMemory && film.cellCount == 0) {
        // An empty volume beside the source would only look like a failure.
        const Model::Materials::Material material =
            Model::Materials::MaterialFactory::getInstance()->getMaterial(parameters().materialId);
        // An id the catalogue does not know is shown as its number, so 42 would read "holds no
        // 42".
        const QString materialName =
            material.getId() != 0 ? material.getName() : QString::number(materialId);
        window->printMessage(QStringLiteral("%1: The cell volume holds no %2. Operation canceled.")
                                 .arg(name, materialName)
                                 .toStdString());
        cancel();
        window->notifyUpdate();
        return;
    }
    boost::shared_ptr<Model::Automaton::TotalVolume> volume;
    if (enoughMemory)
        volume = ConnectedFilm::buildVolume(*source, film);
    // Reached with an empty pointer either when the extraction ran out of memory or when
    // buildVolume() returned none.
    if (!volume) {
        window->printMessage(
            QStringLiteral("%1: There is not enough memory for the film's cell volume. "
                           "Operation canceled.")
                .arg(name)
                .toStdString());
        cancel();
        window->notifyUpdate();
        return;
    }

    stage = 2;
    extracted = volume;
    extracted->getPainter()->update();
    window->getDocument()->addObject(extracted);
    window->notifyUpdate();
    window->printMessage("Extract Film: film extracted.");
    window->resetInput();
    window->operationFinished();
    window->notifyUpdate();
}

// The extracted member still owns the volume after its removal, so redo() can add it again without
// a new extraction.
int ExtractFilm::undo()
{
    context->getDocument()->removeObject(extracted);
    context->notifyUpdate();
    return 1;
}

void ExtractFilm::redo()
{
    context->getDocument()->addObject(extracted);
    context->notifyUpdate();
}

// Takes the material from the argument but the turn from setInvert(), and leaves the stage and
// document alone. Unlike finish(), it lets std::bad_alloc through to the caller.
std::vector<unsigned>
ExtractFilm::extractConnectedFilm(const boost::shared_ptr<Model::Automaton::TotalVolume>& from,
                                  int id) const
{
    ExtractFilmParameters asked = parameters();
    asked.materialId = id > 0 ? static_cast<std::uint32_t>(id) : 0u;
    return ConnectedFilm::extract(*from, asked).materialIds;
}

} // namespace Operations
} // namespace Core
