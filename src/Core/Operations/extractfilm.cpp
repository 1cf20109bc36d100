#include "Core/Operations/extractfilm.h"

#include "Core/Operations/connectedfilm.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/materialfactory.h"
#include "Model/object.h"
#include "UI/applicationcontext.h"
#include "Util/iobserver.h"

#include <QString>
#include <boost/pointer_cast.hpp>

#include <new>

namespace Core {
namespace Operations {

ExtractFilm::ExtractFilm(ApplicationContext* context)
    : ObjectOperation("Extract Film", 8), stage(0), context(context), materialId(0),
      materialChosen(false), invert(false)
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

ExtractFilmParameters ExtractFilm::parameters() const
{
    ExtractFilmParameters result;
    result.materialId = materialId > 0 ? static_cast<std::uint32_t>(materialId) : 0u;
    result.invert = invert;
    return result;
}

void ExtractFilm::start()
{
    if (stage != 0)
        return;
    for (const boost::shared_ptr<Model::Object>& object :
         context->getInteractionState()->getSelectedObjects()) {
        source = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object);
        if (source)
            break;
    }
    if (!source) {
        context->getConsoleInput()->printMessage(
            "Extract Film: select a cell volume and press Enter/Return.");
        context->getConsoleInput()->waitForEnter(this);
        context->getSelectionManager()->setSelectionMode(true);
        return;
    }
    context->getConsoleInput()->printMessage("Extract Film: cell volume selected.");
    stage = 1;
    context->getSelectionManager()->clearSelection();
    context->getSelectionManager()->setSelectionMode(false);
    if (observer)
        observer->notify();
    finish();
}

void ExtractFilm::cancel()
{
    ApplicationContext* const window = context;
    window->getConsoleInput()->reset();
    window->operationCanceled();
}

void ExtractFilm::finish()
{
    // Ending the operation may free it, so nothing of it is touched after
    // that: the context is kept here.
    ApplicationContext* const window = context;
    if (stage == 1 && !materialChosen) {
        cancel();
        window->notifyUpdate(window->getUpdateObservers());
        return;
    }
    if (stage != 1) {
        window->notifyUpdate(window->getUpdateObservers());
        return;
    }

    const QString name = QString::fromStdString(getName());
    ConnectedFilm::Result film;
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
        const QString materialName =
            material.getId() != 0 ? material.getName() : QString::number(materialId);
        window->getConsoleInput()->printMessage(
            QStringLiteral("%1: The cell volume holds no %2. Operation canceled.")
                .arg(name, materialName)
                .toStdString());
        cancel();
        window->notifyUpdate(window->getUpdateObservers());
        return;
    }
    boost::shared_ptr<Model::Automaton::TotalVolume> volume;
    if (enoughMemory)
        volume = ConnectedFilm::buildVolume(*source, film);
    if (!volume) {
        window->getConsoleInput()->printMessage(
            QStringLiteral("%1: There is not enough memory for the film's cell volume. "
                           "Operation canceled.")
                .arg(name)
                .toStdString());
        cancel();
        window->notifyUpdate(window->getUpdateObservers());
        return;
    }

    stage = 2;
    extracted = volume;
    extracted->getPainter()->update();
    window->getDocument()->addObject(extracted);
    window->notifyUpdate(window->getUpdateObservers());
    window->getConsoleInput()->printMessage("Extract Film: film extracted.");
    window->getConsoleInput()->reset();
    window->operationFinished();
    window->notifyUpdate(window->getUpdateObservers());
}

int ExtractFilm::undo()
{
    context->getDocument()->removeObject(extracted);
    context->notifyUpdate(context->getUpdateObservers());
    return 1;
}

void ExtractFilm::redo()
{
    context->getDocument()->addObject(extracted);
    context->notifyUpdate(context->getUpdateObservers());
}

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
