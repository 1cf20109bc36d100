#include "Core/Operations/completeparameters.h"

#include "Core/Operations/DopingOperation/dopingoperation.h"
#include "Core/Operations/RandomWalkDopingOperation/randomwalkdoping.h"
#include "Core/Operations/SimpleSiOxidationOperation/simplesioxidation.h"
#include "Core/Operations/SimpleSiOxidationOperation/simplesioxidationoperation.h"

namespace Core {
namespace Operations {

bool completeParameters(SimpleDopingParameters& values, QString*)
{
    values.dopableMaterials = DopingOperation::getDopableMaterials();
    return true;
}

bool completeParameters(IonImplantationParameters& values, QString*)
{
    // The same catalogue process lists what simple doping dopes.
    values.dopableMaterials = DopingOperation::getDopableMaterials();
    return true;
}

bool completeParameters(SimpleSiOxidationParameters& values, QString*)
{
    // Values whose growth is not a finite thickness would never end.
    if (!SimpleSiOxidation::hasFiniteGrowth(values))
        return false;
    values.oxidizableMaterials = SimpleSiOxidationOperation::getOxidizableMaterials();
    return true;
}

bool completeParameters(RandomWalkDopingParameters& values, QString* refusal)
{
    // Values the walk cannot count with would run nothing.
    const QString reason = RandomWalkDoping::checkParameters(values);
    if (!reason.isEmpty()) {
        if (refusal)
            *refusal = reason;
        return false;
    }
    values.dopableMaterials = DopingOperation::getDopableMaterials();
    return true;
}

bool completeParameters(PlanarizationParameters& values, QString* refusal)
{
    // The kept band runs from the minimum up to, not including, the
    // maximum; an empty band would empty every cell.
    if (values.minimumHeight >= values.maximumHeight) {
        if (refusal)
            *refusal = QStringLiteral("the minimum height %1 is not below the maximum height %2, "
                                      "so no layer would be kept")
                           .arg(values.minimumHeight)
                           .arg(values.maximumHeight);
        return false;
    }
    return true;
}

} // namespace Operations
} // namespace Core
