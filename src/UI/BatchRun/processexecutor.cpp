/*
 * Runs a step by looking up its batch type and handing this executor to the function stored there,
 * which calls back into fill() and simulate() or into one of the special runs here. Those special
 * runs read their keys first and return a result code before touching the volume if a key is
 * missing or a value is unusable. The registry in the context carries state from step to step:
 * whether a volume's lattice lags behind its cells, and which operation ran last. A substrate step
 * leaves the registry alone and gives the host a new volume.
 */
#include "UI/BatchRun/processexecutor.h"

#include "Core/Operations/AtomisticSiWetEtchingOperation/atomicstructuresimplesiwetetch.h"
#include "Core/Operations/operationcontext.h"
#include "Core/Operations/operationids.h"
#include "Core/Operations/substrateblueprint.h"
#include "Core/Operations/volumeoperationregistry.h"
#include "Model/Automaton/totalvolume.h"
#include "UI/BatchRun/batchrunhost.h"
#include "UI/BatchRun/batchsteptypes.h"
#include "UI/BatchRun/processdata.h"
#include "Util/vector3d.h"

#include <cstdint>
#include <vector>

namespace Ui {

namespace Ids = Core::Operations::OperationIds;
namespace K = BatchKeys;

ProcessExecutor::ProcessExecutor(const ProcessData* step,
                                 const boost::shared_ptr<Model::Automaton::TotalVolume>& volume,
                                 BatchRunHost* dialog, Core::Operations::OperationContext* context)
    : step(step), volume(volume), dialog(dialog), context(context)
{
}

// Codes outside the enum share the text of UnknownProcess with that code itself, through the
// default branch.
QString ProcessExecutor::getResultMessage(int code)
{
    switch (code) {
    case Success:
        return QStringLiteral("No error, process was run successfully.");
    case MissingParameter:
        return QStringLiteral("A required parameter was not found. Check input list.");
    case InvalidValue:
        return QStringLiteral("Value for a required parameter is invalid. Check input list.");
    case NotImplemented:
        return QStringLiteral("Process is not implemented. Remove process from the list.");
    default:
        return QStringLiteral("Unknown process. Remove process from the list.");
    }
}

int ProcessExecutor::run()
{
    // The type may be any number a list file carried, so the lookup can return null.
    const BatchStepType* description = batchStepType(step->getProcessType());
    if (!description)
        return UnknownProcess;
    return description->run(*this);
}

QVariant ProcessExecutor::parameter(const QString& key) const
{
    return step->getProcessParameter(key);
}

// Tests only that a value exists, not that it converts: the text "abc" for a depth passes here and
// is caught later by the conversion.
bool ProcessExecutor::present(std::initializer_list<const QVariant*> values)
{
    for (const QVariant* value : values)
        if (!value->isValid())
            return false;
    return true;
}

// With latticeStale false the flag keeps its current state; it is not cleared. Clearing is left to
// the wet etch, which brings the lattice up to date.
void ProcessExecutor::record(int operationId, bool latticeStale)
{
    VolumeOperationRegistry* registry = context->getVolumeOperationRegistry();
    if (latticeStale)
        registry->setLatticeDirty(true, volume->getId());
    registry->setLastOperation(operationId, volume->getId());
}

int ProcessExecutor::runSiWetEtching()
{
    const QVariant depth = parameter(K::Depth);
    if (!present({&depth}))
        return MissingParameter;
    bool converts = false;
    Core::Operations::WetEtchParameters values;
    // The conversion is checked before the lattice is rebuilt, so a bad depth returns with the
    // volume and registry untouched.
    values.depth = depth.toFloat(&converts);
    if (!converts)
        return InvalidValue;
    // The etch works on the lattice, which must match the cells.
    VolumeOperationRegistry* registry = context->getVolumeOperationRegistry();
    // Earlier steps that changed cells set this flag, so the rebuild is done only when needed and
    // several wet etches in a row can share one lattice.
    if (registry->needsLatticeRebuild(volume->getId()))
        volume->createSiLattice();
    {
        // The inner block destroys the etch object before the registry is updated.
        Core::Operations::AtomicStructureSimpleSiWetEtch etch(volume.get(), values);
        etch.simulate();
    }
    // Written out instead of calling record(), which can set the flag but not clear it.
    registry->setLatticeDirty(false, volume->getId());
    registry->setLastOperation(Ids::BcaWetEtching, volume->getId());
    return Success;
}

// Changes neither cells nor registry. A false answer from the host is reported as InvalidValue.
int ProcessExecutor::runSaveImage()
{
    const QVariant fileName = parameter(K::Filename);
    if (!present({&fileName}))
        return MissingParameter;
    // The drawing and the screenshot are the GUI thread's; the worker waits
    // for them.
    return dialog->requestGeometryUpdate(fileName.toString()) ? Success : InvalidValue;
}

int ProcessExecutor::runCreateSubstrate()
{
    const QVariant material = parameter(K::idOf(K::Material));
    const QVariant corner = parameter(K::Corner);
    const QVariant sizeX = parameter(K::VolumeSizeX);
    const QVariant sizeY = parameter(K::VolumeSizeY);
    const QVariant sizeZ = parameter(K::VolumeSizeZ);
    const QVariant spherical = parameter(K::Spherical);
    // The material is left out of this check on purpose: a step without one gets id 0 below.
    if (!present({&corner, &sizeX, &sizeY, &sizeZ, &spherical}))
        return MissingParameter;
    const unsigned materialId = material.isValid() ? material.toUInt() : 0u;
    // toUInt() gives 0 for text that is no number, so such a size is refused by the zero checks
    // below.
    const unsigned x = sizeX.toUInt(), y = sizeY.toUInt(), z = sizeZ.toUInt();
    const Util::Vector3D origin = corner.value<Util::Vector3D>();

    // The shape decides which further keys are required: centre and radius for a sphere, box sizes
    // and deltas otherwise. Keys of the other shape may be absent.
    if (spherical.toBool()) {
        const QVariant centerX = parameter(K::SubstrateCenterX);
        const QVariant centerY = parameter(K::SubstrateCenterY);
        const QVariant centerZ = parameter(K::SubstrateCenterZ);
        const QVariant radius = parameter(K::SubstrateRadius);
        if (!present({&centerX, &centerY, &centerZ, &radius}))
            return MissingParameter;
        if (x == 0 || y == 0 || z == 0)
            return InvalidValue;
        SubstrateBlueprint substrate =
            SubstrateBlueprint::sphere(materialId, x, y, z, origin, centerX.toUInt(),
                                       centerY.toUInt(), centerZ.toUInt(), radius.toUInt());
        return build(substrate);
    }

    const QVariant boxX = parameter(K::SubstrateSizeX);
    const QVariant boxY = parameter(K::SubstrateSizeY);
    const QVariant boxZ = parameter(K::SubstrateSizeZ);
    const QVariant deltaX = parameter(K::SubstrateDeltaX);
    const QVariant deltaY = parameter(K::SubstrateDeltaY);
    const QVariant deltaZ = parameter(K::SubstrateDeltaZ);
    if (!present({&boxX, &boxY, &boxZ, &deltaX, &deltaY, &deltaZ}))
        return MissingParameter;
    const unsigned bx = boxX.toUInt(), by = boxY.toUInt(), bz = boxZ.toUInt();
    const unsigned dx = deltaX.toUInt(), dy = deltaY.toUInt(), dz = deltaZ.toUInt();
    // The create-substrate dialog keeps every size above 0 and the box
    // inside the volume; an edited list may not.
    const auto inside = [](unsigned delta, unsigned extent, unsigned size) {
        // The sum is taken in 64 bits because it could wrap in 32: delta 4294967295 plus extent 2
        // would become 1 and pass. A box may touch the far side: delta 10 and extent 90 fit a size
        // of 100, while delta 11 gives 101 and is refused.
        return extent != 0 && std::uint64_t(delta) + extent <= size;
    };
    if (x == 0 || y == 0 || z == 0 || !inside(dx, bx, x) || !inside(dy, by, y) ||
        !inside(dz, bz, z))
        return InvalidValue;
    SubstrateBlueprint substrate =
        SubstrateBlueprint::box(materialId, x, y, z, origin, dx, dy, dz, bx, by, bz);
    return build(substrate);
}

// Both shapes end here. A null volume becomes InvalidValue, with the reason left in refusal for
// getRefusal().
int ProcessExecutor::build(SubstrateBlueprint& substrate)
{
    const boost::shared_ptr<Model::Automaton::TotalVolume> built = substrate.buildVolume();
    if (!built) {
        // Sizes a list may carry go far beyond what a volume holds or memory
        // takes; say which.
        const QString size = QStringLiteral("%1 x %2 x %3 cells")
                                 .arg(substrate.sizeX)
                                 .arg(substrate.sizeY)
                                 .arg(substrate.sizeZ);
        // The cell count picks the reason: 2000 x 2000 x 2000 is 8000000000 cells, above the
        // limit, while 1000 x 1000 x 1000 is within it, so a failure there is put down to memory.
        refusal =
            substrate.getCellCount() > 0xffffffffu
                ? QStringLiteral("A cell volume of %1 is too large: a volume holds at most "
                                 "4294967295 cells")
                      .arg(size)
                : QStringLiteral("There is not enough memory for a cell volume of %1").arg(size);
        return InvalidValue;
    }
    // Only the host receives the new volume; this executor's own pointer still refers to the one
    // it was built with.
    dialog->setCellVolume(built);
    return Success;
}

} // namespace Ui
