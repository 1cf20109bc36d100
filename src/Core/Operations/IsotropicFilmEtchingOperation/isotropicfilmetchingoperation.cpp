#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetchingoperation.h"

#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetching.h"

namespace Core {
namespace Operations {

IsotropicFilmEtchingOperation::IsotropicFilmEtchingOperation(OperationContext* context)
    : UndoableProcessStepOperation(context, "Isotropic Etching", 14, ": Operation canceled.",
                                   QStringLiteral("IsotropicEtching")),
      material(0), depth(0), depthGiven(false), materialGiven(false)
{
}

void IsotropicFilmEtchingOperation::setDepth(float value)
{
    depth = value;
    depthGiven = true;
}

void IsotropicFilmEtchingOperation::setMaterial(unsigned value)
{
    material = value;
    materialGiven = true;
}

bool IsotropicFilmEtchingOperation::valuesGiven() const
{
    return depthGiven && materialGiven;
}

void IsotropicFilmEtchingOperation::runSimulation(Model::Automaton::TotalVolume* target)
{
    IsotropicFilmEtching etching(target, material, depth);
    etching.etch();
}

} // namespace Operations
} // namespace Core
