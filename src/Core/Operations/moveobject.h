#pragma once

#include "Core/Operations/displacementoperation.h"

namespace Core {
namespace Operations {

// MoveObject: translates the selected objects by a displacement typed into
// the console as "x, y, z". Started without a selection it switches
// selection mode on and waits for Enter. Undo moves the objects back.
class MoveObject : public DisplacementOperation
{
public:
    explicit MoveObject(OperationContext* context);
    ~MoveObject() override;

    void cancel() override;
    int undo() override;
    void redo() override;

protected:
    boost::shared_ptr<Model::Object>
    takeObject(const boost::shared_ptr<Model::Object>& selected) override;
};

} // namespace Operations
} // namespace Core
