#pragma once

#include "Core/Operations/displacementoperation.h"

namespace Core {
namespace Operations {

// CopyObject: adds clones of the selected objects, displaced by a vector
// typed into the console as "x, y, z". The clones join the document only
// when the operation finishes. Undo takes exactly those clones out again.
class CopyObject : public DisplacementOperation
{
public:
    explicit CopyObject(OperationContext* context);
    ~CopyObject() override;

    void cancel() override;
    int undo() override;
    void redo() override;

protected:
    boost::shared_ptr<Model::Object>
    takeObject(const boost::shared_ptr<Model::Object>& selected) override;
    void placeObject(const boost::shared_ptr<Model::Object>& object) override;
};

} // namespace Operations
} // namespace Core
