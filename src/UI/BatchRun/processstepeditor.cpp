#include "UI/BatchRun/processstepeditor.h"

#include "Core/Operations/PhotolithographyOperation/photolithographymask.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/materialfactory.h"
#include "Model/Process/process.h"
#include "Model/Process/processfactory.h"
#include "Model/Process/processids.h"
#include "UI/BatchRun/runprocessesdialog.h"
#include "UI/Operations/anisotropicdepositiondialog.h"
#include "UI/Operations/anisotropicetchingdialog.h"
#include "UI/Operations/bcaetchingdialog.h"
#include "UI/Operations/createsubstratedialog.h"
#include "UI/Operations/dopingoptionsdialog.h"
#include "UI/Operations/electrodepositiondialog.h"
#include "UI/Operations/ionimplantationoptionsdialog.h"
#include "UI/Operations/isotropicdepositiondialog.h"
#include "UI/Operations/isotropicetchingdialog.h"
#include "UI/Operations/mooreoptionsdialog.h"
#include "UI/Operations/photolithographydialog.h"
#include "UI/Operations/planarizationoptionsdialog.h"
#include "UI/Operations/pvdoptionsdialog.h"
#include "UI/Operations/randomwalkdopingdialog.h"
#include "UI/Operations/simpleoxidationoptionsdialog.h"
#include "UI/Operations/simpleriedialog.h"
#include "UI/Operations/spincoatingoptionsdialog.h"
#include "UI/mainwindow.h"
#include "Util/vector3d.h"

#include <QColor>
#include <QDir>
#include <QFileDialog>

namespace Ui {

namespace {

namespace ProcessIds = Model::Process::ProcessIds;

std::vector<Model::Materials::Material> allMaterials()
{
    return Model::Materials::MaterialFactory::getInstance()->getMaterials();
}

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

// A side of a photolithography step holds a mask whose image file can no
// longer be read (moved, deleted, no permission).
bool storedMaskUnreadable(const std::map<QString, QVariant>& parameters, const QString& side)
{
    const auto value = [&parameters](const QString& key) {
        const auto found = parameters.find(key);
        return found != parameters.end() ? found->second : QVariant();
    };
    const QString file = value(side + QStringLiteral(" Mask File")).toString();
    if (file.isEmpty() || value(side + QStringLiteral(" Mask Width")).toUInt() == 0 ||
        value(side + QStringLiteral(" Mask")).value<ProcessData::ByteVector>().empty())
        return false;
    Core::Operations::PhotolithographyMask mask;
    QString reason;
    return !Core::Operations::PhotolithographyMask::load(file, mask, reason);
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

ProcessStepEditor::ProcessStepEditor(RunProcessesDialog* batchDialog) : batchDialog(batchDialog) {}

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
    case 0:
        return editPhotolithography(edit);
    case 1:
        return editSiWetEtching(edit);
    case 2:
        return editMoore(edit, QStringLiteral("Thickness"), QStringLiteral("Film Thickness"));
    case 3:
        return editMoore(edit, QStringLiteral("Depth"), QStringLiteral("Etch Depth"));
    case 4:
        return editCvd(edit, ProcessIds::Cvd, QStringLiteral("Thickness"));
    case 5:
        return editIsotropicEtching(edit);
    case 6:
        return editPlanarization(edit);
    case 7:
        return editElectroplating(edit);
    case 8:
        return editDoping(edit);
    case 9:
        return editSpinCoating(edit);
    case 10:
        return editSaveImage(edit);
    case 11:
        return editCreateSubstrate(edit);
    case 12:
        return editPvd(edit);
    case 13:
        return editSimpleRie(edit);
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

bool ProcessStepEditor::editPhotolithography(Edit& edit)
{
    Operations::PhotolithographyDialog dialog(batchDialog, nullptr);
    RunProcessesDialog* batch = batchDialog;
    dialog.setPreviewTarget(
        [batch](bool top, const std::vector<bool>& bits, int width, int height) {
            if (top)
                batch->showTopMaskPreview(bits, width, height);
            else
                batch->showBottomMaskPreview(bits, width, height);
        });
    dialog.fillFilmCombo(allMaterials());
    bool keepTop = false;
    bool keepBottom = false;
    if (edit.prefill()) {
        keepTop = storedMaskUnreadable(*edit.prefill(), QStringLiteral("Top"));
        keepBottom = storedMaskUnreadable(*edit.prefill(), QStringLiteral("Bottom"));
        dialog.loadParameters(*edit.prefill());
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    edit.setMaterial(QStringLiteral("Material"), dialog.getMaterialId());
    // A side whose file could not be read keeps the mask the step holds,
    // unless another image was applied in its place.
    if (!keepTop || dialog.getTopMaskWidth() != 0) {
        edit.set(QStringLiteral("Top Mask"),
                 QVariant::fromValue(RunProcessesDialog::maskToBytes(dialog.getTopMask())), false);
        edit.set(QStringLiteral("Top Mask File"), dialog.getTopMaskFile(), true);
        edit.set(QStringLiteral("Top Mask Height"),
                 static_cast<unsigned>(dialog.getTopMaskHeight()), true);
        edit.set(QStringLiteral("Top Mask Width"), static_cast<unsigned>(dialog.getTopMaskWidth()),
                 true);
    }
    if (!keepBottom || dialog.getBottomMaskWidth() != 0) {
        edit.set(QStringLiteral("Bottom Mask"),
                 QVariant::fromValue(RunProcessesDialog::maskToBytes(dialog.getBottomMask())),
                 false);
        edit.set(QStringLiteral("Bottom Mask File"), dialog.getBottomMaskFile(), true);
        edit.set(QStringLiteral("Bottom Mask Height"),
                 static_cast<unsigned>(dialog.getBottomMaskHeight()), true);
        edit.set(QStringLiteral("Bottom Mask Width"),
                 static_cast<unsigned>(dialog.getBottomMaskWidth()), true);
    }

    // The previews end with the dialog.
    auto* mainWindow = qobject_cast<MainWindow*>(batchDialog->parentWidget());
    const auto repaint = [mainWindow] {
        if (mainWindow)
            mainWindow->repaintCentralWidget();
    };
    const boost::shared_ptr<Model::Automaton::TotalVolume> volume = batchDialog->getCellVolume();
    if (volume) {
        volume->setBottomMask(std::vector<bool>(), 0, 0);
        repaint();
        volume->setTopMask(std::vector<bool>(), 0, 0);
        repaint();
    }
    repaint();
    return true;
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

bool ProcessStepEditor::editMoore(Edit& edit, const QString& key, const QString& label)
{
    Operations::MooreOptionsDialog dialog(nullptr);
    dialog.fillFilmCombo(allMaterials());
    if (edit.prefill())
        dialog.loadParameters(*edit.prefill());
    dialog.setDimensionLabel(label);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    edit.set(key, static_cast<unsigned>(dialog.getDimension()), true);
    edit.setMaterial(QStringLiteral("Material"), dialog.getMaterialId());
    return true;
}

bool ProcessStepEditor::editPlanarization(Edit& edit)
{
    Operations::PlanarizationOptionsDialog dialog(nullptr);
    if (edit.prefill())
        dialog.loadParameters(*edit.prefill());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    edit.set(QStringLiteral("Maximum Height"), static_cast<unsigned>(dialog.getMaximumHeight()),
             true);
    edit.set(QStringLiteral("Minimum Height"), static_cast<unsigned>(dialog.getMinimumHeight()),
             true);
    return true;
}

bool ProcessStepEditor::editSpinCoating(Edit& edit)
{
    Operations::SpinCoatingOptionsDialog dialog(nullptr);
    dialog.fillFilmCombo(allMaterials());
    if (edit.prefill())
        dialog.loadParameters(*edit.prefill());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    edit.setMaterial(QStringLiteral("Material"), dialog.getMaterialId());
    edit.set(QStringLiteral("Maximum Height"), static_cast<unsigned>(dialog.getDepositionHeight()),
             true);
    return true;
}

bool ProcessStepEditor::editSimpleRie(Edit& edit)
{
    Operations::SimpleRIEDialog dialog(nullptr);
    dialog.fillFilmCombo(allMaterials());
    if (edit.prefill())
        dialog.loadParameters(*edit.prefill());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    int direction = 0;
    QString directionText;
    if (dialog.isEtchFromBottom()) {
        direction = 2;
        directionText = QStringLiteral("Bottom");
    }
    if (dialog.isEtchFromTop()) {
        if (direction != 0)
            directionText += QStringLiteral(" and ");
        directionText += QStringLiteral("Top");
        direction += 1;
    }
    edit.setMaterial(QStringLiteral("Material"), dialog.getMaterialId());
    edit.set(QStringLiteral("Etch Depth"), static_cast<unsigned>(dialog.getEtchDepth()), true);
    edit.set(QStringLiteral("EtchDirectionValue"), direction, false);
    edit.set(QStringLiteral("Etch Direction"), directionText, true);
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
    dialog.fillMaterials(allMaterials());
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
