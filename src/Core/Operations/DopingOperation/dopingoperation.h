#pragma once

#include "Core/Operations/DopingOperation/simpledoping.h"
#include "Core/Operations/DopingOperation/simpledopingparameters.h"
#include "Core/Operations/stepoperation.h"

#include <vector>

namespace Core {
namespace Operations {

// DopingOperation: the undoable "Doping" step, which turns the dopable
// cells within the doping depth of the empty region into the doped
// material.
class DopingOperation : public StepOperation<SimpleDopingParameters, SimpleDoping>
{
public:
    explicit DopingOperation(OperationContext* context);

    // The dopable materials: the compatible materials of the process
    // catalogue's simple doping process, as it stands now.
    static std::vector<unsigned> getDopableMaterials();

protected:
    // Material 0 cancels: doping with it would empty every dopable cell
    // within the depth.
    bool validate(SimpleDopingParameters& values) override;
};

} // namespace Operations
} // namespace Core
