#include "UI/BatchRun/processstepeditor.h"

#include "Model/Materials/materialfactory.h"
#include "Model/Process/process.h"
#include "Model/Process/processfactory.h"
#include "Model/Process/processids.h"
#include "UI/Operations/anisotropicdepositiondialog.h"
#include "UI/Operations/anisotropicetchingdialog.h"
#include "UI/Operations/bcaetchingdialog.h"
#include "UI/Operations/createsubstratedialog.h"
#include "UI/Operations/dopingoptionsdialog.h"
#include "UI/Operations/electrodepositiondialog.h"
#include "UI/Operations/ionimplantationoptionsdialog.h"
#include "UI/Operations/isotropicdepositiondialog.h"
#include "UI/Operations/isotropicetchingdialog.h"
#include "UI/Operations/pvdoptionsdialog.h"
#include "UI/Operations/randomwalkdopingdialog.h"
#include "UI/Operations/simpleoxidationoptionsdialog.h"
#include "Util/vector3d.h"

#include <QColor>
#include <QDir>
#include <QFileDialog>

namespace Ui {

namespace {

namespace ProcessIds = Model::Process::ProcessIds;

Model::Process::Process catalogueProcess(unsigned id)
{
    return Model::Process::ProcessFactory::getInstance()->getProcess(id);
}

// The file dialog of Save Image steps opens at the home directory every
// time: the folder is taken once and never follows the files chosen.
const QString& saveImageFolder(bool adding)
{
    static const QString addFolder = QDir::homePath();
    static const QString modifyFolder = QDir::homePath();
    return adding ? addFolder : modifyFolder;
}

} // namespace

ProcessStepEditor::Edit::Edit(int processType, ProcessData* target)
    : processType(processType), target(target)
{
    if (target)
        parameters = target->getProcessParameters();
}

void ProcessStepEditor::Edit::set(const QString& key, const QVariant& value, bool visible)
{
    if (target) {
        target->updateProcessParameter(key, value);
        return;
    }
    if (!added)
        added.emplace(processType);
    added->setProcessParameter(key, value, visible);
}

void ProcessStepEditor::Edit::setMaterial(const QString& base, unsigned id, bool idShown)
{
    const Model::Materials::Material material =
        Model::Materials::MaterialFactory::getInstance()->getMaterial(id);
    const float* rgba = material.getColor();
    set(base + QStringLiteral("_Id"), QVariant(id), idShown);
    set(base, material.getName(), true);
    set(base + QStringLiteral("_Color"),
        QColor(static_cast<int>(rgba[0] * 255), static_cast<int>(rgba[1] * 255),
               static_cast<int>(rgba[2] * 255), 255),
        false);
}

ProcessStepEditor::ProcessStepEditor(QWidget* batchDialog) : batchDialog(batchDialog) {}

bool ProcessStepEditor::hasDialog(int processType)
{
    switch (processType) {
    case 1:
    case 4:
    case 5:
    case 7:
    case 8:
    case 10:
    case 11:
    case 12:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
        return true;
    default:
        return false;
    }
}

QString ProcessStepEditor::depositOnText(const int& depositOn)
{
    switch (depositOn) {
    case 1:
        return QStringLiteral("On Top");
    case 2:
        return QStringLiteral("On Bottom");
    case 3:
        return QStringLiteral("On Top and Bottom");
    default:
        return QString();
    }
}

std::optional<ProcessData> ProcessStepEditor::addProcess(int processType)
{
    Edit adding(processType, nullptr);
    if (!edit(adding, processType))
        return std::nullopt;
    return adding.takeAdded();
}

bool ProcessStepEditor::modifyProcess(ProcessData& step)
{
    Edit modifying(step.getProcessType(), &step);
    return edit(modifying, step.getProcessType());
}

bool ProcessStepEditor::edit(Edit& edit, int processType)
{
    switch (processType) {
    case 1:
        return editSiWetEtching(edit);
    case 4:
        return editCvd(edit, ProcessIds::Cvd, QStringLiteral("Thickness"));
    case 5:
        return editIsotropicEtching(edit);
    case 7:
        return editElectroplating(edit);
    case 8:
        return editDoping(edit);
    case 10:
        return editSaveImage(edit);
    case 11:
        return editCreateSubstrate(edit);
    case 12:
        return editPvd(edit);
    case 14:
        return editIonImplantation(edit);
    case 15:
        return editSiOxidation(edit);
    case 16:
        return editCvd(edit, ProcessIds::IsotropicDeposition, QStringLiteral("Film Thickness"));
    case 17:
        return editAnisotropicDeposition(edit);
    case 18:
        return editAnisotropicEtching(edit);
    case 19:
        return editRandomWalkDoping(edit);
    default:
        return false;
    }
}

bool ProcessStepEditor::editSiWetEtching(Edit& edit)
{
    Operations::BCAEtchingDialog dialog(nullptr);
    if (edit.prefill())
        dialog.loadParameters(*edit.prefill());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    edit.set(QStringLiteral("Depth"), dialog.getEtchDepth(), true);
    return true;
}

bool ProcessStepEditor::editCvd(Edit& edit, unsigned processId, const QString& thicknessKey)
{
    Operations::IsotropicDepositionDialog dialog(batchDialog, static_cast<int>(processId));
    if (edit.prefill())
        dialog.loadParameters(*edit.prefill());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    edit.set(thicknessKey, dialog.getFilmThickness(), true);
    edit.setMaterial(QStringLiteral("Material"), dialog.getMaterialId());
    return true;
}

bool ProcessStepEditor::editIsotropicEtching(Edit& edit)
{
    const Model::Process::Process process = catalogueProcess(ProcessIds::IsotropicEtching);
    Operations::IsotropicEtchingDialog dialog(process, batchDialog);
    if (edit.prefill())
        dialog.loadParameters(*edit.prefill());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    edit.set(QStringLiteral("Depth"), dialog.getEtchDepth(), true);
    edit.setMaterial(QStringLiteral("Material"), dialog.getMaterialId());
    return true;
}

bool ProcessStepEditor::editElectroplating(Edit& edit)
{
    Operations::ElectrodepositionDialog dialog(nullptr);
    if (edit.prefill())
        dialog.loadParameters(*edit.prefill());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    edit.set(QStringLiteral("Film Thickness"), dialog.getFilmThickness(), true);
    edit.setMaterial(QStringLiteral("Conducting Material"), dialog.getConductingMaterialId());
    edit.setMaterial(QStringLiteral("Deposited Material"), dialog.getMaterialId());
    return true;
}

bool ProcessStepEditor::editDoping(Edit& edit)
{
    Operations::DopingOptionsDialog dialog(nullptr);
    if (edit.prefill())
        dialog.loadParameters(*edit.prefill());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    edit.set(QStringLiteral("Doping Depth"), QVariant(dialog.getDopingDepth()), true);
    edit.setMaterial(QStringLiteral("Doped Material"), dialog.getMaterialId(), true);
    return true;
}

bool ProcessStepEditor::editSaveImage(Edit& edit)
{
    const QString name = QFileDialog::getSaveFileName(
        batchDialog, QStringLiteral("Save Image"), saveImageFolder(!edit.prefill()),
        QStringLiteral("Image Files (*.png *.jpg *.bmp)"));
    if (name.isNull())
        return false;
    edit.set(QStringLiteral("Filename"), name, true);
    return true;
}

bool ProcessStepEditor::editCreateSubstrate(Edit& edit)
{
    Operations::CreateSubstrateDialog dialog(nullptr);
    dialog.fillMaterials(Model::Materials::MaterialFactory::getInstance()->getMaterials());
    if (edit.prefill())
        dialog.loadParameters(*edit.prefill());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const bool sphere = dialog.isSphericalSubstrate();
    unsigned delta[3] = {0, 0, 0};
    unsigned center[3] = {0, 0, 0};
    dialog.getSubstrateDisplacement(delta[0], delta[1], delta[2]);
    dialog.getSubstrateCenter(center[0], center[1], center[2]);
    edit.setMaterial(QStringLiteral("Material"), dialog.getMaterialId());
    edit.set(QStringLiteral("Lower Left Front Corner"),
             QVariant::fromValue(dialog.getVolumeCorner()), true);
    edit.set(QStringLiteral("Volume Size X"), dialog.getTotalWidth(), true);
    edit.set(QStringLiteral("Volume Size Y"), dialog.getTotalLength(), true);
    edit.set(QStringLiteral("Volume Size Z"), dialog.getTotalHeight(), true);
    edit.set(QStringLiteral("SphericalSubstrate"), sphere, false);
    edit.set(QStringLiteral("Substrate Size X"), dialog.getSubstrateWidth(), !sphere);
    edit.set(QStringLiteral("Substrate Size Y"), dialog.getSubstrateLength(), !sphere);
    edit.set(QStringLiteral("Substrate Size Z"), dialog.getSubstrateHeight(), !sphere);
    edit.set(QStringLiteral("Substrate Delta X"), delta[0], !sphere);
    edit.set(QStringLiteral("Substrate Delta Y"), delta[1], !sphere);
    edit.set(QStringLiteral("Substrate Delta Z"), delta[2], !sphere);
    edit.set(QStringLiteral("Substrate Center X"), center[0], sphere);
    edit.set(QStringLiteral("Substrate Center Y"), center[1], sphere);
    edit.set(QStringLiteral("Substrate Center Z"), center[2], sphere);
    edit.set(QStringLiteral("Substrate Radius"), dialog.getSubstrateRadius(), sphere);
    return true;
}

bool ProcessStepEditor::editPvd(Edit& edit)
{
    const Model::Process::Process process = catalogueProcess(ProcessIds::Pvd);
    Operations::PVDOptionsDialog dialog(process, batchDialog);
    if (edit.prefill())
        dialog.loadParameters(*edit.prefill());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    edit.set(QStringLiteral("Thickness"), dialog.getFilmThickness(), true);
    edit.setMaterial(QStringLiteral("Material"), dialog.getMaterialId());
    edit.set(QStringLiteral("DepositOn"), dialog.getDepositOn(), false);
    edit.set(QStringLiteral("Deposit On"), depositOnText(dialog.getDepositOn()), true);
    edit.set(QStringLiteral("Horizontal to Vertical Ratio"), dialog.getHorizontalRatio(), true);
    return true;
}

bool ProcessStepEditor::editIonImplantation(Edit& edit)
{
    Operations::IonImplantationOptionsDialog dialog(nullptr);
    if (edit.prefill())
        dialog.loadParameters(*edit.prefill());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    edit.set(QStringLiteral("Annealing Distance"), QVariant(dialog.getAnnealingDistance()), true);
    edit.set(QStringLiteral("Implantation Depth"), QVariant(dialog.getImplantationDepth()), true);
    edit.set(QStringLiteral("Vertical Spread"), QVariant(dialog.getVerticalSpread()), true);
    edit.setMaterial(QStringLiteral("Doped Material"), dialog.getDopedMaterialId(), true);
    return true;
}

bool ProcessStepEditor::editSiOxidation(Edit& edit)
{
    Operations::SimpleOxidationOptionsDialog dialog(nullptr);
    if (edit.prefill())
        dialog.loadParameters(*edit.prefill());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The two modes are exclusive radio buttons, one always checked.
    const bool timeSet = dialog.isOxidationTimeSet();
    const bool thicknessSet = !timeSet;
    edit.set(QStringLiteral("Micron Conversion"), dialog.getMicronConversion(), true);
    edit.set(QStringLiteral("Oxidation Pressure"), dialog.getOxidationPressure(), timeSet);
    edit.set(QStringLiteral("Oxidation Temperature"), dialog.getOxidationTemperature(), timeSet);
    edit.set(QStringLiteral("Oxidation Time"), dialog.getOxidationTime(), timeSet);
    edit.set(QStringLiteral("OxidationTimeSet"), timeSet, false);
    edit.set(QStringLiteral("Oxidation Thickness"), dialog.getOxidationThickness(), thicknessSet);
    edit.set(QStringLiteral("OxidationThicknessSet"), thicknessSet, false);
    return true;
}

bool ProcessStepEditor::editAnisotropicDeposition(Edit& edit)
{
    const Model::Process::Process process = catalogueProcess(ProcessIds::AnisotropicDeposition);
    Operations::AnisotropicDepositionDialog dialog(process, batchDialog);
    if (edit.prefill())
        dialog.loadParameters(*edit.prefill());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    edit.set(QStringLiteral("Film Thickness"), dialog.getFilmThickness(), true);
    edit.set(QStringLiteral("Horizontal to Vertical Ratio"), dialog.getHorizontalRatio(), true);
    edit.setMaterial(QStringLiteral("Material"), dialog.getMaterialId());
    return true;
}

bool ProcessStepEditor::editAnisotropicEtching(Edit& edit)
{
    const Model::Process::Process process = catalogueProcess(ProcessIds::AnisotropicEtching);
    Operations::AnisotropicEtchingDialog dialog(process, batchDialog);
    if (edit.prefill())
        dialog.loadParameters(*edit.prefill());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    edit.set(QStringLiteral("Etch Depth"), dialog.getEtchDepth(), true);
    edit.set(QStringLiteral("Horizontal to Vertical Ratio"), dialog.getHorizontalRatio(), true);
    edit.setMaterial(QStringLiteral("Material"), dialog.getMaterialId());
    return true;
}

bool ProcessStepEditor::editRandomWalkDoping(Edit& edit)
{
    Operations::RandomWalkDopingDialog dialog(batchDialog);
    if (edit.prefill())
        dialog.loadParameters(*edit.prefill());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    edit.set(QStringLiteral("Diffusion Coefficient"), dialog.getDiffusionCoefficient(), true);
    edit.set(QStringLiteral("Cell Size"), dialog.getCellSize(), true);
    edit.set(QStringLiteral("Time Step Duration"), dialog.getTimeStepDuration(), true);
    edit.set(QStringLiteral("Surface Concentration"), dialog.getSurfaceConcentration(), true);
    edit.setMaterial(QStringLiteral("Material"), dialog.getDopedMaterial(), true);
    edit.set(QStringLiteral("Doping Time"), dialog.getDopingTime(), true);
    edit.set(QStringLiteral("Doping Threshold"), dialog.getThresholdConcentration(), true);
    return true;
}

} // namespace Ui
