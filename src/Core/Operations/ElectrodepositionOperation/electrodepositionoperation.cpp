#include "Core/Operations/ElectrodepositionOperation/electrodepositionoperation.h"

#include "Core/Operations/ElectrodepositionOperation/electrodeposition.h"

namespace Core {
namespace Operations {

ElectrodepositionOperation::ElectrodepositionOperation(OperationContext* context)
    : UndoableProcessStepOperation(context, "Electroplating", 15, ": Operation canceled.",
                                   QStringLiteral("Electroplating")),
      depositedMaterial(0), conductingMaterial(0), thickness(0), thicknessGiven(false),
      depositedMaterialGiven(false), conductingMaterialGiven(false)
{
}

void ElectrodepositionOperation::setThickness(float value)
{
    thickness = value;
    thicknessGiven = true;
}

void ElectrodepositionOperation::setDepositedMaterial(unsigned value)
{
    depositedMaterial = value;
    depositedMaterialGiven = true;
}

void ElectrodepositionOperation::setConductingMaterial(unsigned value)
{
    conductingMaterial = value;
    conductingMaterialGiven = true;
}

bool ElectrodepositionOperation::valuesGiven() const
{
    return thicknessGiven && depositedMaterialGiven && conductingMaterialGiven;
}

void ElectrodepositionOperation::runSimulation(Model::Automaton::TotalVolume* target)
{
    Electrodeposition plating(target, depositedMaterial, conductingMaterial, thickness);
    plating.deposit();
}

} // namespace Operations
} // namespace Core
