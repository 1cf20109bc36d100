#pragma once

#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace Ui {

class ProcessExecutor;

// The batch types of process-list steps, as the file numbers them.
namespace BatchTypes {
enum BatchType : int
{
    Photolithography = 0,
    SiWetEtching = 1,
    MooreDeposition = 2,
    MooreEtching = 3,
    Cvd = 4,
    IsotropicEtching = 5,
    Planarization = 6,
    Electroplating = 7,
    Doping = 8,
    SpinCoating = 9,
    SaveImage = 10,
    CreateSubstrate = 11,
    Pvd = 12,
    SimpleRie = 13,
    IonImplantation = 14,
    SiOxidation = 15,
    IsotropicDeposition = 16,
    AnisotropicDeposition = 17,
    AnisotropicEtching = 18,
    RandomWalkDoping = 19,
};
constexpr int Count = 20;
} // namespace BatchTypes

// The keys of process-list steps, each spelled here once for the executor,
// the step editor and the dialogs' parameter loading.
namespace BatchKeys {
constexpr const char* Material = "Material";
constexpr const char* ConductingMaterial = "Conducting Material";
constexpr const char* DepositedMaterial = "Deposited Material";
constexpr const char* DopedMaterial = "Doped Material";
constexpr const char* TopMask = "Top Mask";
constexpr const char* TopMaskFile = "Top Mask File";
constexpr const char* TopMaskHeight = "Top Mask Height";
constexpr const char* TopMaskWidth = "Top Mask Width";
constexpr const char* BottomMask = "Bottom Mask";
constexpr const char* BottomMaskFile = "Bottom Mask File";
constexpr const char* BottomMaskHeight = "Bottom Mask Height";
constexpr const char* BottomMaskWidth = "Bottom Mask Width";
constexpr const char* Depth = "Depth";
constexpr const char* Thickness = "Thickness";
constexpr const char* FilmThickness = "Film Thickness";
constexpr const char* MaximumHeight = "Maximum Height";
constexpr const char* MinimumHeight = "Minimum Height";
constexpr const char* DopingDepth = "Doping Depth";
constexpr const char* Filename = "Filename";
constexpr const char* Corner = "Lower Left Front Corner";
constexpr const char* VolumeSizeX = "Volume Size X";
constexpr const char* VolumeSizeY = "Volume Size Y";
constexpr const char* VolumeSizeZ = "Volume Size Z";
constexpr const char* Spherical = "SphericalSubstrate";
constexpr const char* SubstrateSizeX = "Substrate Size X";
constexpr const char* SubstrateSizeY = "Substrate Size Y";
constexpr const char* SubstrateSizeZ = "Substrate Size Z";
constexpr const char* SubstrateDeltaX = "Substrate Delta X";
constexpr const char* SubstrateDeltaY = "Substrate Delta Y";
constexpr const char* SubstrateDeltaZ = "Substrate Delta Z";
constexpr const char* SubstrateCenterX = "Substrate Center X";
constexpr const char* SubstrateCenterY = "Substrate Center Y";
constexpr const char* SubstrateCenterZ = "Substrate Center Z";
constexpr const char* SubstrateRadius = "Substrate Radius";
constexpr const char* DepositOnValue = "DepositOn";
constexpr const char* DepositOn = "Deposit On";
constexpr const char* HorizontalRatio = "Horizontal to Vertical Ratio";
constexpr const char* EtchDepth = "Etch Depth";
constexpr const char* EtchDirectionValue = "EtchDirectionValue";
constexpr const char* EtchDirection = "Etch Direction";
constexpr const char* AnnealingDistance = "Annealing Distance";
constexpr const char* ImplantationDepth = "Implantation Depth";
constexpr const char* VerticalSpread = "Vertical Spread";
constexpr const char* MicronConversion = "Micron Conversion";
constexpr const char* OxidationPressure = "Oxidation Pressure";
constexpr const char* OxidationTemperature = "Oxidation Temperature";
constexpr const char* OxidationTime = "Oxidation Time";
constexpr const char* OxidationTimeSet = "OxidationTimeSet";
constexpr const char* OxidationThickness = "Oxidation Thickness";
constexpr const char* OxidationThicknessSet = "OxidationThicknessSet";
constexpr const char* DiffusionCoefficient = "Diffusion Coefficient";
constexpr const char* CellSize = "Cell Size";
constexpr const char* TimeStepDuration = "Time Step Duration";
constexpr const char* SurfaceConcentration = "Surface Concentration";
constexpr const char* DopingTime = "Doping Time";
constexpr const char* DopingThreshold = "Doping Threshold";

// The keys of a material's triple: "<base>_Id", "<base>", "<base>_Color".
QString idOf(const char* base);
QString colorOf(const char* base);
} // namespace BatchKeys

// One key a step of a batch type holds: its name, the QMetaType id of its
// value and whether the batch tree shows it (as a new step with the
// dialog's defaults has it; the substrate's shape and the oxidation mode
// switch some keys).
struct BatchKey
{
    QString name;
    int valueType;
    bool shown;
};

// The description of one batch type: its number, display name, the keys a
// new step gets (in the order the editor writes them), the material-id keys
// that lists before version 1 spelled otherwise, and how the executor runs
// a step (most: the fields that fill the parameter struct and the
// simulation they are handed to). The dialog that edits a step is the step
// editor's (processstepeditor.cpp).
struct BatchStepType
{
    int type;
    QString name;
    std::vector<BatchKey> keys;
    std::map<QString, QString> oldKeys;
    std::function<int(ProcessExecutor&)> run;

    const BatchKey* key(const QString& name) const;
};

// The description of a batch type; null for any number that is none.
const BatchStepType* batchStepType(int type);
inline bool isBatchType(int type)
{
    return type >= 0 && type < BatchTypes::Count;
}

} // namespace Ui
