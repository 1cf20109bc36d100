#pragma once

#include "Core/Operations/objectoperation.h"

#include <boost/shared_ptr.hpp>

#include <list>

#include "Core/Operations/operationcontext.h"

namespace Model {
class Object;
}

namespace Core {
namespace Operations {

// DeleteObject: removes the selected objects from the document at once, or,
// started without a selection, switches selection mode on and waits for
// Enter. The operation keeps the removed objects, so undo can put them back
// (at the end of the drawing order).
class DeleteObject : public ObjectOperation
{
public:
    explicit DeleteObject(OperationContext* context);
    ~DeleteObject() override;

    void start() override;
    void cancel() override;
    void finish() override;
    int undo() override;
    void redo() override;

private:
    OperationContext* context;
    bool started;
    std::list<boost::shared_ptr<Model::Object>> objects;
};

} // namespace Operations
} // namespace Core
