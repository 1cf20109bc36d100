#include "Core/Operations/DopingOperation/dopingoperation.h"

#include "Core/Operations/DopingOperation/simpledoping.h"

namespace Core {
namespace Operations {

DopingOperation::DopingOperation(OperationContext* context)
    : UndoableProcessStepOperation(context, "Doping", 17, ": Operation canceled.",
                                   QStringLiteral("Doping")),
      material(0), depth(0), materialGiven(false), depthGiven(false)
{
}

void DopingOperation::setDopedMaterial(unsigned value)
{
    material = value;
    materialGiven = true;
}

void DopingOperation::setDepth(float value)
{
    depth = value;
    depthGiven = true;
}

bool DopingOperation::valuesGiven() const
{
    return materialGiven && depthGiven && material != 0;
}

void DopingOperation::runSimulation(Model::Automaton::TotalVolume* target)
{
    SimpleDoping doping(target, material, depth);
    doping.dope();
}

} // namespace Operations
} // namespace Core
