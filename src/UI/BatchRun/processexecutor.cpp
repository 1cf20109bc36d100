#include "UI/BatchRun/processexecutor.h"

#include "Core/Operations/AnisotropicFilmDepositionOperation/anisotropicfilmdeposition.h"
#include "Core/Operations/AnisotropicFilmEtchingOperation/anisotropicfilmetching.h"
#include "Core/Operations/AtomisticSiWetEtchingOperation/atomicstructuresimplesiwetetch.h"
#include "Core/Operations/DopingOperation/dopingoperation.h"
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
#include "Core/Operations/SimpleSiOxidationOperation/simplesioxidationoperation.h"
#include "Core/Operations/SpinCoatingOperation/spincoating.h"
#include "Core/Operations/operationcontext.h"
#include "Core/Operations/operationids.h"
#include "Core/Operations/substrateblueprint.h"
#include "Core/Operations/volumeoperationregistry.h"
#include "Model/Automaton/totalvolume.h"
#include "UI/BatchRun/batchrunhost.h"
#include "UI/BatchRun/processdata.h"
#include "Util/vector3d.h"

#include <cstdint>
#include <vector>

namespace Ui {

namespace Ids = Core::Operations::OperationIds;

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
    case 0:
        return runPhotolithography();
    case 1:
        return runSiWetEtching();
    case 2:
        return runMooreDeposition();
    case 3:
        return runMooreEtching();
    case 4:
        return runCVD();
    case 5:
        return runIsotropicEtching();
    case 6:
        return runPlanarization();
    case 7:
        return runElectroplating();
    case 8:
        return runDoping();
    case 9:
        return runSpinCoating();
    case 10:
        return runSaveImage();
    case 11:
        return runCreateSubstrate();
    case 12:
        return runPVD();
    case 13:
        return runSimpleRIE();
    case 14:
        return runIonImplantation();
    case 15:
        return runSiOxidation();
    case 16:
        return runIsotropicDeposition();
    case 17:
        return runAnisotropicDeposition();
    case 18:
        return runAnisotropicEtching();
    case 19:
        return runRandomWalkDoping();
    default:
        return UnknownProcess;
    }
}

QVariant ProcessExecutor::parameter(const char* key) const
{
    return step->getProcessParameter(QString::fromLatin1(key));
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
int ProcessExecutor::simulate(const Parameters& values, int operationId)
{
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
    const QVariant material = parameter("Material_Id");
    const QVariant topMask = parameter("Top Mask");
    const QVariant topHeight = parameter("Top Mask Height");
    const QVariant topWidth = parameter("Top Mask Width");
    const QVariant bottomMask = parameter("Bottom Mask");
    const QVariant bottomHeight = parameter("Bottom Mask Height");
    const QVariant bottomWidth = parameter("Bottom Mask Width");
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
    const QVariant depth = parameter("Depth");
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
    return runMooreStep<Core::Operations::MooreNeighborhoodDeposition>("Thickness",
                                                                       Ids::MooreDeposition);
}

int ProcessExecutor::runMooreEtching()
{
    return runMooreStep<Core::Operations::MooreNeighborhoodEtching>("Depth", Ids::MooreEtching);
}

template <typename Simulation>
int ProcessExecutor::runMooreStep(const char* layersKey, int operationId)
{
    const QVariant material = parameter("Material_Id");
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
    return runIsotropicFilmDeposition("Thickness");
}

int ProcessExecutor::runIsotropicEtching()
{
    const QVariant material = parameter("Material_Id");
    const QVariant depth = parameter("Depth");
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
    const QVariant maximum = parameter("Maximum Height");
    const QVariant minimum = parameter("Minimum Height");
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
    const QVariant thickness = parameter("Film Thickness");
    const QVariant conducting = parameter("Conducting Material_Id");
    const QVariant deposited = parameter("Deposited Material_Id");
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
    const QVariant depth = parameter("Doping Depth");
    const QVariant material = parameter("Doped Material_Id");
    if (!present({&depth, &material}))
        return MissingParameter;
    Conversion convert;
    Core::Operations::SimpleDopingParameters values;
    values.depth = convert.toFloat(depth);
    values.material = convert.toUInt(material);
    if (!convert.valid)
        return InvalidValue;
    // The dopable materials as the Simulation menu's step takes them.
    values.dopableMaterials = Core::Operations::DopingOperation::getDopableMaterials();
    return simulate<Core::Operations::SimpleDoping>(values, Ids::Doping);
}

int ProcessExecutor::runSpinCoating()
{
    const QVariant height = parameter("Maximum Height");
    const QVariant material = parameter("Material_Id");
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
    const QVariant fileName = parameter("Filename");
    if (!present({&fileName}))
        return MissingParameter;
    // The drawing and the screenshot are the GUI thread's; the worker waits
    // for them.
    return dialog->requestGeometryUpdate(fileName.toString()) ? Success : InvalidValue;
}

int ProcessExecutor::runCreateSubstrate()
{
    const QVariant material = parameter("Material_Id");
    const QVariant corner = parameter("Lower Left Front Corner");
    const QVariant sizeX = parameter("Volume Size X");
    const QVariant sizeY = parameter("Volume Size Y");
    const QVariant sizeZ = parameter("Volume Size Z");
    const QVariant spherical = parameter("SphericalSubstrate");
    if (!present({&corner, &sizeX, &sizeY, &sizeZ, &spherical}))
        return MissingParameter;
    const unsigned materialId = material.isValid() ? material.toUInt() : 0u;
    const unsigned x = sizeX.toUInt(), y = sizeY.toUInt(), z = sizeZ.toUInt();
    const Util::Vector3D origin = corner.value<Util::Vector3D>();

    if (spherical.toBool()) {
        const QVariant centerX = parameter("Substrate Center X");
        const QVariant centerY = parameter("Substrate Center Y");
        const QVariant centerZ = parameter("Substrate Center Z");
        const QVariant radius = parameter("Substrate Radius");
        if (!present({&centerX, &centerY, &centerZ, &radius}))
            return MissingParameter;
        if (x == 0 || y == 0 || z == 0)
            return InvalidValue;
        SubstrateBlueprint substrate =
            SubstrateBlueprint::sphere(materialId, x, y, z, origin, centerX.toUInt(),
                                       centerY.toUInt(), centerZ.toUInt(), radius.toUInt());
        const boost::shared_ptr<Model::Automaton::TotalVolume> built = substrate.buildVolume();
        if (!built)
            return InvalidValue;
        dialog->setCellVolume(built);
        return Success;
    }

    const QVariant boxX = parameter("Substrate Size X");
    const QVariant boxY = parameter("Substrate Size Y");
    const QVariant boxZ = parameter("Substrate Size Z");
    const QVariant deltaX = parameter("Substrate Delta X");
    const QVariant deltaY = parameter("Substrate Delta Y");
    const QVariant deltaZ = parameter("Substrate Delta Z");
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
    const boost::shared_ptr<Model::Automaton::TotalVolume> built = substrate.buildVolume();
    if (!built)
        return InvalidValue;
    dialog->setCellVolume(built);
    return Success;
}

int ProcessExecutor::runPVD()
{
    const QVariant material = parameter("Material_Id");
    const QVariant thickness = parameter("Thickness");
    const QVariant ratio = parameter("Horizontal to Vertical Ratio");
    const QVariant depositOn = parameter("DepositOn");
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
    const QVariant material = parameter("Material_Id");
    const QVariant depth = parameter("Etch Depth");
    const QVariant direction = parameter("EtchDirectionValue");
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
    const QVariant annealing = parameter("Annealing Distance");
    const QVariant depth = parameter("Implantation Depth");
    const QVariant material = parameter("Doped Material_Id");
    if (!present({&annealing, &depth, &material}))
        return MissingParameter;
    const QVariant spread = parameter("Vertical Spread");
    Conversion convert;
    Core::Operations::IonImplantationParameters values;
    values.annealingDistance = convert.toFloat(annealing);
    values.implantationDepth = convert.toFloat(depth);
    values.dopant = convert.toUInt(material);
    // Optional, and taken as it converts.
    values.verticalSpread = spread.isValid() ? spread.toFloat() : 0.0f;
    if (!convert.valid)
        return InvalidValue;
    // The dopable materials as the Simulation menu's step takes them.
    values.dopableMaterials = Core::Operations::DopingOperation::getDopableMaterials();
    return simulate<Core::Operations::IonImplantation>(values, Ids::IonImplantation);
}

int ProcessExecutor::runSiOxidation()
{
    const QVariant timeSet = parameter("OxidationTimeSet");
    const QVariant micronConversion = parameter("Micron Conversion");
    if (!present({&timeSet}))
        return MissingParameter;
    Conversion convert;
    Core::Operations::SimpleSiOxidationParameters values;
    values.timeGiven = timeSet.toBool();
    if (values.timeGiven) {
        const QVariant pressure = parameter("Oxidation Pressure");
        const QVariant temperature = parameter("Oxidation Temperature");
        const QVariant time = parameter("Oxidation Time");
        if (!present({&pressure, &temperature, &time}))
            return MissingParameter;
        values.micronConversion = convert.toDouble(micronConversion);
        values.pressure = convert.toDouble(pressure);
        values.temperature = convert.toDouble(temperature);
        values.oxidationTime = convert.toDouble(time);
    } else {
        const QVariant thickness = parameter("Oxidation Thickness");
        if (!present({&thickness}))
            return MissingParameter;
        values.micronConversion = convert.toDouble(micronConversion);
        values.oxideThickness = convert.toDouble(thickness);
    }
    // Values whose growth is not a finite thickness would never end the run.
    if (!convert.valid || !Core::Operations::SimpleSiOxidation::hasFiniteGrowth(values))
        return InvalidValue;
    values.oxidizableMaterials =
        Core::Operations::SimpleSiOxidationOperation::getOxidizableMaterials();
    return simulate<Core::Operations::SimpleSiOxidation>(values, Ids::SiOxidation);
}

int ProcessExecutor::runIsotropicDeposition()
{
    return runIsotropicFilmDeposition("Film Thickness");
}

// CVD and isotropic deposition differ only in the key of their thickness.
int ProcessExecutor::runIsotropicFilmDeposition(const char* thicknessKey)
{
    const QVariant material = parameter("Material_Id");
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
    const QVariant material = parameter("Material_Id");
    const QVariant thickness = parameter("Film Thickness");
    const QVariant ratio = parameter("Horizontal to Vertical Ratio");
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
    const QVariant material = parameter("Material_Id");
    const QVariant depth = parameter("Etch Depth");
    const QVariant ratio = parameter("Horizontal to Vertical Ratio");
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
    const QVariant cellSize = parameter("Cell Size");
    const QVariant timeStep = parameter("Time Step Duration");
    const QVariant diffusion = parameter("Diffusion Coefficient");
    const QVariant material = parameter("Material_Id");
    const QVariant dopingTime = parameter("Doping Time");
    const QVariant threshold = parameter("Doping Threshold");
    const QVariant concentration = parameter("Surface Concentration");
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
    // Values the walk cannot count with would run nothing.
    if (!convert.valid || !Core::Operations::RandomWalkDoping::checkParameters(values).isEmpty())
        return InvalidValue;
    values.dopableMaterials = Core::Operations::DopingOperation::getDopableMaterials();
    return simulate<Core::Operations::RandomWalkDoping>(values, Ids::RandomWalkDoping);
}

} // namespace Ui
