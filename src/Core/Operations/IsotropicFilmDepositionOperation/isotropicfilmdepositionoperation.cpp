#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdepositionoperation.h"

#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdeposition.h"

#include <utility>

namespace Core {
namespace Operations {

IsotropicFilmDepositionOperation::IsotropicFilmDepositionOperation(OperationContext* context,
                                                                   std::string name)
    : UndoableProcessStepOperation(context, std::move(name), 13, ": Operation canceled.",
                                   QStringLiteral("IsotropicDeposition")),
      material(0), thickness(0), thicknessGiven(false), materialGiven(false)
{
}

void IsotropicFilmDepositionOperation::setThickness(float value)
{
    thickness = value;
    thicknessGiven = true;
}

void IsotropicFilmDepositionOperation::setMaterial(unsigned value)
{
    material = value;
    materialGiven = true;
}

bool IsotropicFilmDepositionOperation::valuesGiven() const
{
    return thicknessGiven && materialGiven;
}

void IsotropicFilmDepositionOperation::runSimulation(Model::Automaton::TotalVolume* target)
{
    IsotropicFilmDeposition deposition(target, material, thickness);
    deposition.deposit();
}

} // namespace Operations
} // namespace Core
