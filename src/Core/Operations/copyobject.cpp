/*
 * Supplies what copying adds to the shared displacement steps, which call takeObject for each
 * selected object on start and placeObject for each clone on finish. The base class collects the
 * clones in objects. Undo and redo work on that same list, so they leave the selected originals
 * alone.
 */
#include "Core/Operations/copyobject.h"
#include "Core/Operations/operationids.h"

#include "Core/Operations/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/object.h"

#include <boost/pointer_cast.hpp>

namespace Core {
namespace Operations {

CopyObject::CopyObject(OperationContext* context)
    : DisplacementOperation("Copy Objects", OperationIds::CopyObjects, context,
                            {"Copy: Select the object(s) to be copied and press Enter",
                             "Copy: Left click or enter the distance into the console (x, y, z):",
                             "Copy: Left click on destination.", "Copy: Object(s) copied"})
{
}

CopyObject::~CopyObject() = default;

// The clones stay out of the document until the operation finishes.
boost::shared_ptr<Model::Object>
CopyObject::takeObject(const boost::shared_ptr<Model::Object>& selected)
{
    // A null clone gives an empty pointer, which start skips.
    return boost::shared_ptr<Model::Object>(selected->clone());
}

void CopyObject::placeObject(const boost::shared_ptr<Model::Object>& object)
{
    // A clone starts with a painter that has built nothing yet.
    const boost::shared_ptr<Model::Automaton::TotalVolume> volume =
        boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object);
    // Finish has already translated the object, so the painter is updated at the final place;
    // other kinds of object fail the cast and are just added.
    if (volume)
        volume->getPainter()->update();
    context->getDocument()->addObject(object);
}

void CopyObject::cancel()
{
    releaseInput();
    context->printMessage("Copy: Operation canceled");
    context->operationCanceled();
}

int CopyObject::undo()
{
    for (const boost::shared_ptr<Model::Object>& object : objects)
        context->getDocument()->removeObject(object);
    return 1;
}

void CopyObject::redo()
{
    // The clones are already translated, so neither the displacement nor the painter update is
    // repeated.
    for (const boost::shared_ptr<Model::Object>& object : objects)
        context->getDocument()->addObject(object);
}

} // namespace Operations
} // namespace Core
