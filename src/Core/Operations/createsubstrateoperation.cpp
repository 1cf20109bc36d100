/*
 * Turns the values of a dialog into a cell volume and adds it to the document in a single pass.
 * The observer has to call setBox or setSphere before notify returns, because start runs finish
 * straight after it. The setters only store values and raise parametersGiven; finish reads that
 * flag and spherical to choose between cancelling, a box and a sphere. The volume is kept in the
 * operation, so undo and redo take one and the same object out of the document and put it back.
 */
#include "Core/Operations/createsubstrateoperation.h"
#include "Core/Operations/operationids.h"

#include "Core/Operations/operationcontext.h"
#include "Core/Operations/substrateblueprint.h"
#include "Model/Automaton/totalvolume.h"
#include "Util/busyscope.h"
#include "Util/iobserver.h"

#include <QString>

namespace Core {
namespace Operations {

// The zeros are not usable defaults: until parametersGiven is true, finish cancels without reading
// them.
CreateSubstrateOperation::CreateSubstrateOperation(OperationContext* context)
    : ObjectOperation("Create Substrate", OperationIds::CreateSubstrate), context(context),
      materialId(0), sizeX(0), sizeY(0), sizeZ(0), substrateSizeX(0), substrateSizeY(0),
      substrateSizeZ(0), deltaX(0), deltaY(0), deltaZ(0), radius(0), centerX(0), centerY(0),
      centerZ(0), spherical(false), parametersGiven(false)
{
}

CreateSubstrateOperation::~CreateSubstrateOperation() = default;

void CreateSubstrateOperation::setObserver(boost::shared_ptr<Util::IObserver> newObserver)
{
    observer = newObserver;
}

// Leaves the delta and substrate size values of an earlier setBox in place; spherical being true
// keeps finish from using them.
void CreateSubstrateOperation::setSphere(std::uint32_t newMaterialId, std::uint32_t newSizeX,
                                         std::uint32_t newSizeY, std::uint32_t newSizeZ,
                                         const Util::Vector3D& newCorner, std::uint32_t newCenterX,
                                         std::uint32_t newCenterY, std::uint32_t newCenterZ,
                                         std::uint32_t newRadius)
{
    materialId = newMaterialId;
    sizeX = newSizeX;
    sizeY = newSizeY;
    sizeZ = newSizeZ;
    corner = newCorner;
    centerX = newCenterX;
    centerY = newCenterY;
    centerZ = newCenterZ;
    radius = newRadius;
    spherical = true;
    parametersGiven = true;
}

void CreateSubstrateOperation::setBox(std::uint32_t newMaterialId, std::uint32_t newSizeX,
                                      std::uint32_t newSizeY, std::uint32_t newSizeZ,
                                      const Util::Vector3D& newCorner, std::uint32_t newDeltaX,
                                      std::uint32_t newDeltaY, std::uint32_t newDeltaZ,
                                      std::uint32_t newSubstrateSizeX,
                                      std::uint32_t newSubstrateSizeY,
                                      std::uint32_t newSubstrateSizeZ)
{
    materialId = newMaterialId;
    sizeX = newSizeX;
    sizeY = newSizeY;
    sizeZ = newSizeZ;
    corner = newCorner;
    deltaX = newDeltaX;
    deltaY = newDeltaY;
    deltaZ = newDeltaZ;
    substrateSizeX = newSubstrateSizeX;
    substrateSizeY = newSubstrateSizeY;
    substrateSizeZ = newSubstrateSizeZ;
    // The last setter called wins: a setBox after a setSphere switches finish to the box, whatever
    // centre and radius are still stored.
    spherical = false;
    parametersGiven = true;
}

void CreateSubstrateOperation::start()
{
    // The observer runs the dialog, which calls setBox or setSphere.
    if (observer)
        observer->notify();
    finish();
}

void CreateSubstrateOperation::cancel()
{
    context->operationCanceled();
}

void CreateSubstrateOperation::finish()
{
    // Reached when there is no observer or it returned without calling a setter; nothing is built
    // or added.
    if (!parametersGiven) {
        context->operationCanceled();
        return;
    }
    // Building and drawing a large volume takes a while.
    Util::BusyScope busy;
    SubstrateBlueprint substrate =
        spherical ? SubstrateBlueprint::sphere(materialId, sizeX, sizeY, sizeZ, corner, centerX,
                                               centerY, centerZ, radius)
                  : SubstrateBlueprint::box(materialId, sizeX, sizeY, sizeZ, corner, deltaX, deltaY,
                                            deltaZ, substrateSizeX, substrateSizeY, substrateSizeZ);
    volume = substrate.buildVolume();
    // Each arg call fills the lowest-numbered marker left, so the order of the calls matters: the
    // name goes to %1, and sizes 4000, 3000 and 2000 print as 4000 x 3000 x 2000.
    if (!volume) {
        // The dialog allows sizes far beyond any memory.
        context->printMessage(
            QStringLiteral("%1: There is not enough memory for a cell volume of %2 x %3 x %4 "
                           "cells. Operation canceled.")
                .arg(QString::fromStdString(getName()))
                .arg(sizeX)
                .arg(sizeY)
                .arg(sizeZ)
                .toStdString());
        context->operationCanceled();
        return;
    }
    volume->getPainter()->update();
    context->getDocument()->addObject(volume);
    context->printMessage("Create Substrate: substrate created successfully.");
    context->operationFinished();
}

int CreateSubstrateOperation::undo()
{
    // The member still points to the volume after its removal, which keeps it alive for redo.
    context->getDocument()->removeObject(volume);
    return 1;
}

void CreateSubstrateOperation::redo()
{
    // The same volume goes back in; the stored values are not read again and nothing is rebuilt
    // here.
    context->getDocument()->addObject(volume);
}

} // namespace Operations
} // namespace Core
