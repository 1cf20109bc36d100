#include "UI/BatchRun/processexecutor.h"

#include "Core/Operations/AnisotropicFilmDepositionOperation/anisotropicfilmdeposition.h"
#include "Core/Operations/AnisotropicFilmEtchingOperation/anisotropicfilmetching.h"
#include "Core/Operations/AtomisticSiWetEtchingOperation/atomicstructuresimplesiwetetch.h"
#include "Core/Operations/DopingOperation/simpledoping.h"
#include "Core/Operations/ElectrodepositionOperation/electrodeposition.h"
#include "Core/Operations/IonImplantationOperation/ionimplantation.h"
#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdeposition.h"
#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetching.h"
#include "Core/Operations/MooreNeighborhoodDepositionOperation/mooreneighborhooddeposition.h"
#include "Core/Operations/MooreNeighborhoodEtchingOperation/mooreneighborhoodetching.h"
#include "Core/Operations/PhotolithographyOperation/photolithography.h"
#include "Core/Operations/PlanarizationOperation/planarization.h"
#include "Core/Operations/RandomWalkDopingOperation/randomwalkdoping.h"
#include "Core/Operations/SimplePhysicalVaporDepositionOperation/simplephysicalvapordeposition.h"
#include "Core/Operations/SimpleReactiveIonEtchingOperation/simplereactiveionetching.h"
#include "Core/Operations/SimpleSiOxidationOperation/simplesioxidation.h"
#include "Core/Operations/SpinCoatingOperation/spincoating.h"
#include "Core/Operations/completeparameters.h"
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
namespace T = BatchTypes;

namespace {

// Converts step values with their success flags; valid stays false once
// any conversion failed.
struct Conversion
{
    unsigned toUInt(const QVariant& value)
    {
        bool ok = false;
        const unsigned result = value.toUInt(&ok);
        valid = valid && ok;
        return result;
    }
    int toInt(const QVariant& value)
    {
        bool ok = false;
        const int result = value.toInt(&ok);
        valid = valid && ok;
        return result;
    }
    float toFloat(const QVariant& value)
    {
        bool ok = false;
        const float result = value.toFloat(&ok);
        valid = valid && ok;
        return result;
    }
    double toDouble(const QVariant& value)
    {
        bool ok = false;
        const double result = value.toDouble(&ok);
        valid = valid && ok;
        return result;
    }

    bool valid = true;
};

// A layer count from a length in cells, truncated toward zero; false for a
// value no count can hold.
bool layerCount(float length, unsigned* layers)
{
    if (!(length >= 0.0f && length < 4294967296.0f))
        return false;
    *layers = static_cast<unsigned>(length);
    return true;
}

// A mask held as one byte per bit; a value of another type is no mask.
std::vector<bool> maskBits(const QVariant& value)
{
    std::vector<bool> bits;
    if (!value.canConvert<ProcessData::ByteVector>())
        return bits;
    const ProcessData::ByteVector bytes = value.value<ProcessData::ByteVector>();
    bits.reserve(bytes.size());
    for (unsigned char byte : bytes)
        bits.push_back(byte != 0);
    return bits;
}

} // namespace

ProcessExecutor::ProcessExecutor(const ProcessData* step,
                                 const boost::shared_ptr<Model::Automaton::TotalVolume>& volume,
                                 BatchRunHost* dialog, Core::Operations::OperationContext* context)
    : step(step), volume(volume), dialog(dialog), context(context)
{
}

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
    switch (step->getProcessType()) {
    case T::Photolithography:
        return runPhotolithography();
    case T::SiWetEtching:
        return runSiWetEtching();
    case T::MooreDeposition:
        return runMooreDeposition();
    case T::MooreEtching:
        return runMooreEtching();
    case T::Cvd:
        return runCVD();
    case T::IsotropicEtching:
        return runIsotropicEtching();
    case T::Planarization:
        return runPlanarization();
    case T::Electroplating:
        return runElectroplating();
    case T::Doping:
        return runDoping();
    case T::SpinCoating:
        return runSpinCoating();
    case T::SaveImage:
        return runSaveImage();
    case T::CreateSubstrate:
        return runCreateSubstrate();
    case T::Pvd:
        return runPVD();
    case T::SimpleRie:
        return runSimpleRIE();
    case T::IonImplantation:
        return runIonImplantation();
    case T::SiOxidation:
        return runSiOxidation();
    case T::IsotropicDeposition:
        return runIsotropicDeposition();
    case T::AnisotropicDeposition:
        return runAnisotropicDeposition();
    case T::AnisotropicEtching:
        return runAnisotropicEtching();
    case T::RandomWalkDoping:
        return runRandomWalkDoping();
    default:
        return UnknownProcess;
    }
}

QVariant ProcessExecutor::parameter(const QString& key) const
{
    return step->getProcessParameter(key);
}

bool ProcessExecutor::present(std::initializer_list<const QVariant*> values)
{
    for (const QVariant* value : values)
        if (!value->isValid())
            return false;
    return true;
}

void ProcessExecutor::record(int operationId, bool latticeStale)
{
    VolumeOperationRegistry* registry = context->getVolumeOperationRegistry();
    if (latticeStale)
        registry->setLatticeDirty(true, volume->getId());
    registry->setLastOperation(operationId, volume->getId());
}

template <typename Simulation, typename Parameters>
int ProcessExecutor::simulate(Parameters values, int operationId)
{
    // Completed or refused as the Simulation menu's step does it.
    if (!Core::Operations::completeParameters(values, &refusal))
        return InvalidValue;
    {
        Simulation simulation(volume.get(), values);
        simulation.simulate();
    }
    // Any step that changed cells leaves the lattice behind them.
    record(operationId, true);
    return Success;
}

int ProcessExecutor::runPhotolithography()
{
    const QVariant material = parameter(K::idOf(K::Material));
    const QVariant topMask = parameter(K::TopMask);
    const QVariant topHeight = parameter(K::TopMaskHeight);
    const QVariant topWidth = parameter(K::TopMaskWidth);
    const QVariant bottomMask = parameter(K::BottomMask);
    const QVariant bottomHeight = parameter(K::BottomMaskHeight);
    const QVariant bottomWidth = parameter(K::BottomMaskWidth);
    if (!present(
            {&material, &topMask, &topHeight, &topWidth, &bottomMask, &bottomHeight, &bottomWidth}))
        return MissingParameter;
    Conversion convert;
    Core::Operations::PhotolithographyParameters values;
    const unsigned materialId = convert.toUInt(material);
    const unsigned topW = convert.toUInt(topWidth), topH = convert.toUInt(topHeight);
    const unsigned bottomW = convert.toUInt(bottomWidth), bottomH = convert.toUInt(bottomHeight);
    values.topMask.bits = maskBits(topMask);
    values.bottomMask.bits = maskBits(bottomMask);
    // A mask whose bits do not fill its width times height would be read
    // past its end.
    if (!convert.valid || materialId > 0x7fffffffu ||
        values.topMask.bits.size() != std::uint64_t(topW) * topH ||
        values.bottomMask.bits.size() != std::uint64_t(bottomW) * bottomH)
        return InvalidValue;
    values.material = static_cast<int>(materialId);
    values.topMask.width = static_cast<int>(topW);
    values.topMask.height = static_cast<int>(topH);
    values.bottomMask.width = static_cast<int>(bottomW);
    values.bottomMask.height = static_cast<int>(bottomH);
    return simulate<Core::Operations::Photolithography>(values, Ids::Photolithography);
}

int ProcessExecutor::runSiWetEtching()
{
    const QVariant depth = parameter(K::Depth);
    if (!present({&depth}))
        return MissingParameter;
    Conversion convert;
    Core::Operations::WetEtchParameters values;
    values.depth = convert.toFloat(depth);
    if (!convert.valid)
        return InvalidValue;
    // The etch works on the lattice, which must match the cells.
    VolumeOperationRegistry* registry = context->getVolumeOperationRegistry();
    if (registry->needsLatticeRebuild(volume->getId()))
        volume->createSiLattice();
    {
        Core::Operations::AtomicStructureSimpleSiWetEtch etch(volume.get(), values);
        etch.simulate();
    }
    registry->setLatticeDirty(false, volume->getId());
    registry->setLastOperation(Ids::BcaWetEtching, volume->getId());
    return Success;
}

int ProcessExecutor::runMooreDeposition()
{
    return runMooreStep<Core::Operations::MooreNeighborhoodDeposition>(K::Thickness,
                                                                       Ids::MooreDeposition);
}

int ProcessExecutor::runMooreEtching()
{
    return runMooreStep<Core::Operations::MooreNeighborhoodEtching>(K::Depth, Ids::MooreEtching);
}

template <typename Simulation>
int ProcessExecutor::runMooreStep(const char* layersKey, int operationId)
{
    const QVariant material = parameter(K::idOf(K::Material));
    const QVariant length = parameter(layersKey);
    if (!present({&material, &length}))
        return MissingParameter;
    Conversion convert;
    Core::Operations::MooreNeighborhoodParameters values;
    values.material = convert.toUInt(material);
    const float layers = convert.toFloat(length);
    if (!convert.valid || !layerCount(layers, &values.layers))
        return InvalidValue;
    return simulate<Simulation>(values, operationId);
}

int ProcessExecutor::runCVD()
{
    return runIsotropicFilmDeposition(K::Thickness);
}

int ProcessExecutor::runIsotropicEtching()
{
    const QVariant material = parameter(K::idOf(K::Material));
    const QVariant depth = parameter(K::Depth);
    if (!present({&material, &depth}))
        return MissingParameter;
    Conversion convert;
    const Core::Operations::IsotropicFilmEtchingParameters values{convert.toUInt(material),
                                                                  convert.toFloat(depth)};
    if (!convert.valid)
        return InvalidValue;
    return simulate<Core::Operations::IsotropicFilmEtching>(values, Ids::IsotropicEtching);
}

int ProcessExecutor::runPlanarization()
{
    const QVariant maximum = parameter(K::MaximumHeight);
    const QVariant minimum = parameter(K::MinimumHeight);
    if (!present({&maximum, &minimum}))
        return MissingParameter;
    Conversion convert;
    Core::Operations::PlanarizationParameters values;
    values.maximumHeight = convert.toUInt(maximum);
    values.minimumHeight = convert.toUInt(minimum);
    if (!convert.valid)
        return InvalidValue;
    return simulate<Core::Operations::Planarization>(values, Ids::Planarization);
}

int ProcessExecutor::runElectroplating()
{
    const QVariant thickness = parameter(K::FilmThickness);
    const QVariant conducting = parameter(K::idOf(K::ConductingMaterial));
    const QVariant deposited = parameter(K::idOf(K::DepositedMaterial));
    if (!present({&thickness, &conducting, &deposited}))
        return MissingParameter;
    Conversion convert;
    Core::Operations::ElectrodepositionParameters values;
    values.thickness = convert.toFloat(thickness);
    values.conductingMaterial = convert.toUInt(conducting);
    values.depositedMaterial = convert.toUInt(deposited);
    if (!convert.valid)
        return InvalidValue;
    return simulate<Core::Operations::Electrodeposition>(values, Ids::Electroplating);
}

int ProcessExecutor::runDoping()
{
    const QVariant depth = parameter(K::DopingDepth);
    const QVariant material = parameter(K::idOf(K::DopedMaterial));
    if (!present({&depth, &material}))
        return MissingParameter;
    Conversion convert;
    Core::Operations::SimpleDopingParameters values;
    values.depth = convert.toFloat(depth);
    values.material = convert.toUInt(material);
    if (!convert.valid)
        return InvalidValue;
    return simulate<Core::Operations::SimpleDoping>(values, Ids::Doping);
}

int ProcessExecutor::runSpinCoating()
{
    const QVariant height = parameter(K::MaximumHeight);
    const QVariant material = parameter(K::idOf(K::Material));
    if (!present({&height, &material}))
        return MissingParameter;
    Conversion convert;
    Core::Operations::SpinCoatingParameters values;
    values.height = convert.toUInt(height);
    values.material = convert.toUInt(material);
    if (!convert.valid)
        return InvalidValue;
    return simulate<Core::Operations::SpinCoating>(values, Ids::SpinCoating);
}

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
    if (!present({&corner, &sizeX, &sizeY, &sizeZ, &spherical}))
        return MissingParameter;
    const unsigned materialId = material.isValid() ? material.toUInt() : 0u;
    const unsigned x = sizeX.toUInt(), y = sizeY.toUInt(), z = sizeZ.toUInt();
    const Util::Vector3D origin = corner.value<Util::Vector3D>();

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
        return extent != 0 && std::uint64_t(delta) + extent <= size;
    };
    if (x == 0 || y == 0 || z == 0 || !inside(dx, bx, x) || !inside(dy, by, y) ||
        !inside(dz, bz, z))
        return InvalidValue;
    SubstrateBlueprint substrate =
        SubstrateBlueprint::box(materialId, x, y, z, origin, dx, dy, dz, bx, by, bz);
    return build(substrate);
}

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
        refusal =
            substrate.getCellCount() > 0xffffffffu
                ? QStringLiteral("A cell volume of %1 is too large: a volume holds at most "
                                 "4294967295 cells.")
                      .arg(size)
                : QStringLiteral("There is not enough memory for a cell volume of %1.").arg(size);
        return InvalidValue;
    }
    dialog->setCellVolume(built);
    return Success;
}

int ProcessExecutor::runPVD()
{
    const QVariant material = parameter(K::idOf(K::Material));
    const QVariant thickness = parameter(K::Thickness);
    const QVariant ratio = parameter(K::HorizontalRatio);
    const QVariant depositOn = parameter(K::DepositOnValue);
    if (!present({&material, &thickness}))
        return MissingParameter;
    Conversion convert;
    Core::Operations::SimplePhysicalVaporDepositionParameters values;
    values.material = convert.toUInt(material);
    values.thickness = static_cast<float>(convert.toDouble(thickness));
    values.horizontalRatio = static_cast<float>(convert.toDouble(ratio));
    values.depositOn = convert.toInt(depositOn);
    if (!convert.valid)
        return InvalidValue;
    return simulate<Core::Operations::SimplePhysicalVaporDeposition>(values, Ids::BatchPvd);
}

int ProcessExecutor::runSimpleRIE()
{
    const QVariant material = parameter(K::idOf(K::Material));
    const QVariant depth = parameter(K::EtchDepth);
    const QVariant direction = parameter(K::EtchDirectionValue);
    if (!present({&material, &depth, &direction}))
        return MissingParameter;
    Conversion convert;
    Core::Operations::SimpleReactiveIonEtchingParameters values;
    values.material = convert.toUInt(material);
    const unsigned layers = convert.toUInt(depth);
    values.directions = static_cast<std::uint8_t>(convert.toUInt(direction) & 0xffu);
    if (!convert.valid || layers > 0x7fffffffu)
        return InvalidValue;
    values.depth = static_cast<int>(layers);
    return simulate<Core::Operations::SimpleReactiveIonEtching>(values, Ids::SimpleRie);
}

int ProcessExecutor::runIonImplantation()
{
    const QVariant annealing = parameter(K::AnnealingDistance);
    const QVariant depth = parameter(K::ImplantationDepth);
    const QVariant material = parameter(K::idOf(K::DopedMaterial));
    if (!present({&annealing, &depth, &material}))
        return MissingParameter;
    const QVariant spread = parameter(K::VerticalSpread);
    Conversion convert;
    Core::Operations::IonImplantationParameters values;
    values.annealingDistance = convert.toFloat(annealing);
    values.implantationDepth = convert.toFloat(depth);
    values.dopant = convert.toUInt(material);
    // Optional, and taken as it converts.
    values.verticalSpread = spread.isValid() ? spread.toFloat() : 0.0f;
    if (!convert.valid)
        return InvalidValue;
    return simulate<Core::Operations::IonImplantation>(values, Ids::IonImplantation);
}

int ProcessExecutor::runSiOxidation()
{
    const QVariant timeSet = parameter(K::OxidationTimeSet);
    const QVariant micronConversion = parameter(K::MicronConversion);
    if (!present({&timeSet}))
        return MissingParameter;
    Conversion convert;
    Core::Operations::SimpleSiOxidationParameters values;
    values.timeGiven = timeSet.toBool();
    if (values.timeGiven) {
        const QVariant pressure = parameter(K::OxidationPressure);
        const QVariant temperature = parameter(K::OxidationTemperature);
        const QVariant time = parameter(K::OxidationTime);
        if (!present({&pressure, &temperature, &time}))
            return MissingParameter;
        values.micronConversion = convert.toDouble(micronConversion);
        values.pressure = convert.toDouble(pressure);
        values.temperature = convert.toDouble(temperature);
        values.oxidationTime = convert.toDouble(time);
    } else {
        const QVariant thickness = parameter(K::OxidationThickness);
        if (!present({&thickness}))
            return MissingParameter;
        values.micronConversion = convert.toDouble(micronConversion);
        values.oxideThickness = convert.toDouble(thickness);
    }
    if (!convert.valid)
        return InvalidValue;
    return simulate<Core::Operations::SimpleSiOxidation>(values, Ids::SiOxidation);
}

int ProcessExecutor::runIsotropicDeposition()
{
    return runIsotropicFilmDeposition(K::FilmThickness);
}

// CVD and isotropic deposition differ only in the key of their thickness.
int ProcessExecutor::runIsotropicFilmDeposition(const char* thicknessKey)
{
    const QVariant material = parameter(K::idOf(K::Material));
    const QVariant thickness = parameter(thicknessKey);
    if (!present({&material, &thickness}))
        return MissingParameter;
    Conversion convert;
    const Core::Operations::IsotropicFilmDepositionParameters values{convert.toUInt(material),
                                                                     convert.toFloat(thickness)};
    if (!convert.valid)
        return InvalidValue;
    return simulate<Core::Operations::IsotropicFilmDeposition>(values, Ids::IsotropicDeposition);
}

int ProcessExecutor::runAnisotropicDeposition()
{
    const QVariant material = parameter(K::idOf(K::Material));
    const QVariant thickness = parameter(K::FilmThickness);
    const QVariant ratio = parameter(K::HorizontalRatio);
    if (!present({&material, &thickness, &ratio}))
        return MissingParameter;
    Conversion convert;
    const Core::Operations::AnisotropicFilmDepositionParameters values{
        convert.toUInt(material), convert.toFloat(thickness), convert.toFloat(ratio)};
    if (!convert.valid)
        return InvalidValue;
    return simulate<Core::Operations::AnisotropicFilmDeposition>(values,
                                                                 Ids::BatchAnisotropicDeposition);
}

int ProcessExecutor::runAnisotropicEtching()
{
    const QVariant material = parameter(K::idOf(K::Material));
    const QVariant depth = parameter(K::EtchDepth);
    const QVariant ratio = parameter(K::HorizontalRatio);
    if (!present({&material, &depth, &ratio}))
        return MissingParameter;
    Conversion convert;
    const Core::Operations::AnisotropicFilmEtchingParameters values{
        convert.toUInt(material), convert.toFloat(depth), convert.toFloat(ratio)};
    if (!convert.valid)
        return InvalidValue;
    return simulate<Core::Operations::AnisotropicFilmEtching>(values, Ids::BatchAnisotropicEtching);
}

int ProcessExecutor::runRandomWalkDoping()
{
    const QVariant cellSize = parameter(K::CellSize);
    const QVariant timeStep = parameter(K::TimeStepDuration);
    const QVariant diffusion = parameter(K::DiffusionCoefficient);
    const QVariant material = parameter(K::idOf(K::Material));
    const QVariant dopingTime = parameter(K::DopingTime);
    const QVariant threshold = parameter(K::DopingThreshold);
    const QVariant concentration = parameter(K::SurfaceConcentration);
    if (!present(
            {&cellSize, &timeStep, &diffusion, &material, &dopingTime, &threshold, &concentration}))
        return MissingParameter;
    Conversion convert;
    Core::Operations::RandomWalkDopingParameters values;
    values.cellSize = convert.toFloat(cellSize);
    values.timeStep = convert.toFloat(timeStep);
    values.diffusionCoefficient = convert.toFloat(diffusion);
    values.dopedMaterial = convert.toUInt(material);
    values.dopingTime = convert.toFloat(dopingTime);
    values.thresholdConcentration = convert.toFloat(threshold);
    values.surfaceConcentration = convert.toFloat(concentration);
    if (!convert.valid)
        return InvalidValue;
    return simulate<Core::Operations::RandomWalkDoping>(values, Ids::RandomWalkDoping);
}

} // namespace Ui
