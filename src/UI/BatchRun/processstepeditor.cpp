/*
 * Asks the user for the settings of a batch step and stores the answers under the step's keys, for
 * new steps as well as existing ones. addProcess and modifyProcess wrap the step in a
 * BatchStepEdit, and edit finds the type's entry in the dialogHooks table and runs its function.
 * That function shows the dialog and, once it is accepted, passes the values to set and
 * setMaterial, which write to the existing step or collect a new one. No key is written before
 * acceptance, so cancelling leaves a step as it was.
 */
#include "UI/BatchRun/processstepeditor.h"

#include "Core/Operations/PhotolithographyOperation/photolithographymask.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/materialfactory.h"
#include "Model/Process/process.h"
#include "Model/Process/processfactory.h"
#include "Model/Process/processids.h"
#include "UI/BatchRun/batchsteptypes.h"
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
#include "Util/vector3d.h"

#include <QColor>
#include <QDir>
#include <QFileDialog>

namespace Ui {

namespace {

namespace ProcessIds = Model::Process::ProcessIds;
namespace K = BatchKeys;
namespace T = BatchTypes;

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
enum class Side
{
    Top,
    Bottom
};

// True only if the step names a file, has a width and holds mask bits, but loading the file fails.
// editPhotolithography uses this to tell a mask the dialog could not show from one the user took
// away.
bool storedMaskUnreadable(const std::map<QString, QVariant>& parameters, Side side)
{
    // A missing key gives an invalid QVariant, which reads as an empty text, 0 or an empty vector,
    // so the test below needs no separate check for absent keys.
    const auto value = [&parameters](const QString& key) {
        const auto found = parameters.find(key);
        return found != parameters.end() ? found->second : QVariant();
    };
    const bool top = side == Side::Top;
    const QString file =
        value(QString::fromLatin1(top ? K::TopMaskFile : K::BottomMaskFile)).toString();
    if (file.isEmpty() ||
        value(QString::fromLatin1(top ? K::TopMaskWidth : K::BottomMaskWidth)).toUInt() == 0 ||
        value(QString::fromLatin1(top ? K::TopMask : K::BottomMask))
            .value<ProcessData::ByteVector>()
            .empty())
        return false;
    // Loads the image for real, because a file can exist and still be unreadable. The loaded mask
    // and the reason are dropped; the success of the load is all that counts.
    Core::Operations::PhotolithographyMask mask;
    QString reason;
    return !Core::Operations::PhotolithographyMask::load(file, mask, reason);
}

// Runs an options dialog, pre-filled from the step being modified; true
// when it was accepted.
template <typename Dialog> bool ask(Dialog& dialog, const BatchStepEdit& edit)
{
    // Without a prefill, as for a new step, the dialog opens with its own defaults.
    if (edit.prefill())
        dialog.loadParameters(*edit.prefill());
    return dialog.exec() == QDialog::Accepted;
}

// What the dialogs see of the editor: the batch window, their parent, and
// the repaint of the main window's view.
struct Window
{
    RunProcessesDialog* batchDialog;
    // A reference to the editor's own function, so a Window must not be kept beyond the call it
    // was made for.
    const std::function<void()>& repaintView;
};

} // namespace

// A null target means a step is being added. With a target, its parameters are fetched once at the
// start for pre-filling the dialog.
BatchStepEdit::BatchStepEdit(int processType, ProcessData* target)
    : processType(processType), description(batchStepType(processType)), target(target)
{
    if (target)
        parameters = target->getProcessParameters();
}

// Takes the visibility from the type's description. A key that is not described there is stored as
// hidden.
void BatchStepEdit::set(const QString& key, const QVariant& given)
{
    const BatchKey* described = description ? description->key(key) : nullptr;
    set(key, given, described && described->shown);
}

// Does the storing for both set overloads. The visible flag is passed on for a step being added;
// an existing step is given the key and value alone.
void BatchStepEdit::set(const QString& key, const QVariant& given, bool visible)
{
    // The file keeps the value in the type its description names.
    const BatchKey* described = description ? description->key(key) : nullptr;
    QVariant value = given;
    // Dialogs return whatever number type suits them. A float for a key described as double is
    // widened here, so the step holds a double and the saved file says "double". Undescribed keys
    // keep the type they were given.
    if (described && value.userType() != described->valueType)
        value.convert(described->valueType);
    if (target) {
        target->updateProcessParameter(key, value);
        return;
    }
    // The new step is created by the first key that is set, so a cancelled dialog leaves none
    // behind.
    if (!added)
        added.emplace(processType);
    added->setProcessParameter(key, value, visible);
}

// Writes the three keys that belong to one material: for the base "Material" these are
// "Material_Id", "Material" and "Material_Color". They have to change together, because the list
// reader finds a material by its "_Id" key and derives the other two from it.
void BatchStepEdit::setMaterial(const QString& base, unsigned id)
{
    const Model::Materials::Material material =
        Model::Materials::MaterialFactory::getInstance()->getMaterial(id);
    const float* rgba = material.getColor();
    set(base + QStringLiteral("_Id"), QVariant(id));
    set(base, material.getName());
    set(base + QStringLiteral("_Color"),
        QColor(static_cast<int>(rgba[0] * 255), static_cast<int>(rgba[1] * 255),
               static_cast<int>(rgba[2] * 255), 255));
}

// The repaint function may be empty; editPhotolithography tests it before calling.
ProcessStepEditor::ProcessStepEditor(RunProcessesDialog* batchDialog,
                                     std::function<void()> repaintView)
    : batchDialog(batchDialog), repaintView(std::move(repaintView))
{
}

// The numbers add up like flags, 1 for the top and 2 for the bottom, which makes 3 both. Other
// values give an empty text.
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

// Returns nothing both when the user cancels and when the type has no dialog.
std::optional<ProcessData> ProcessStepEditor::addProcess(int processType)
{
    BatchStepEdit adding(processType, nullptr);
    if (!edit(adding, processType))
        return std::nullopt;
    return adding.takeAdded();
}

// Changes the step in place. False means it was not touched, either because the user cancelled or
// because its type has no dialog.
bool ProcessStepEditor::modifyProcess(ProcessData& step)
{
    BatchStepEdit modifying(step.getProcessType(), &step);
    return edit(modifying, step.getProcessType());
}

namespace {

// Shows the chosen masks in the batch window while the dialog is open and stores material and
// masks once it is accepted. The sides are handled separately, so one can keep its old mask while
// the other is replaced.
bool editPhotolithography(const Window& window, BatchStepEdit& edit)
{
    Operations::PhotolithographyDialog dialog(window.batchDialog, nullptr);
    RunProcessesDialog* batch = window.batchDialog;
    // The dialog calls this with the side and its mask. The lambda holds the batch window's
    // pointer by value and so does not depend on the Window passed in.
    dialog.setPreviewTarget(
        [batch](bool top, const std::vector<bool>& bits, int width, int height) {
            if (top)
                batch->showTopMaskPreview(bits, width, height);
            else
                batch->showBottomMaskPreview(bits, width, height);
        });
    dialog.fillFilmCombo(allMaterials());
    // Both stay false for a new step, so all mask keys are written for it, also those of a side
    // left empty.
    bool keepTop = false;
    bool keepBottom = false;
    if (edit.prefill()) {
        keepTop = storedMaskUnreadable(*edit.prefill(), Side::Top);
        keepBottom = storedMaskUnreadable(*edit.prefill(), Side::Bottom);
        dialog.loadParameters(*edit.prefill());
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    edit.setMaterial(K::Material, dialog.getMaterialId());
    // A side whose file could not be read keeps the mask the step holds,
    // unless another image was applied in its place.
    if (!keepTop || dialog.getTopMaskWidth() != 0) {
        // The four keys of a side are written or left together, so the bits always belong to the
        // stored size and file. With a readable file, a width of 0 means the mask was removed, and
        // the empty mask replaces the old one. With an unreadable file, a width of 0 skips the
        // block and the old mask stays.
        edit.set(K::TopMask,
                 QVariant::fromValue(RunProcessesDialog::maskToBytes(dialog.getTopMask())));
        edit.set(K::TopMaskFile, dialog.getTopMaskFile());
        edit.set(K::TopMaskHeight, static_cast<unsigned>(dialog.getTopMaskHeight()));
        edit.set(K::TopMaskWidth, static_cast<unsigned>(dialog.getTopMaskWidth()));
    }
    if (!keepBottom || dialog.getBottomMaskWidth() != 0) {
        edit.set(K::BottomMask,
                 QVariant::fromValue(RunProcessesDialog::maskToBytes(dialog.getBottomMask())));
        edit.set(K::BottomMaskFile, dialog.getBottomMaskFile());
        edit.set(K::BottomMaskHeight, static_cast<unsigned>(dialog.getBottomMaskHeight()));
        edit.set(K::BottomMaskWidth, static_cast<unsigned>(dialog.getBottomMaskWidth()));
    }

    // The previews end with the dialog.
    const auto repaint = [&window] {
        // Calling an empty std::function would throw, so an editor without a view to repaint is
        // allowed for here.
        if (window.repaintView)
            window.repaintView();
    };
    const boost::shared_ptr<Model::Automaton::TotalVolume> volume =
        window.batchDialog->getCellVolume();
    // There may be no volume yet, for example with nothing simulated to show a mask on. An empty
    // mask of size 0 by 0 takes the preview off its side.
    if (volume) {
        volume->setBottomMask(std::vector<bool>(), 0, 0);
        repaint();
        volume->setTopMask(std::vector<bool>(), 0, 0);
        repaint();
    }
    repaint();
    return true;
}

bool editSiWetEtching(const Window&, BatchStepEdit& edit)
{
    Operations::BCAEtchingDialog dialog(nullptr);
    if (!ask(dialog, edit))
        return false;
    edit.set(K::Depth, dialog.getEtchDepth());
    return true;
}

// Serves both Moore types. Deposition stores the number as K::Thickness under the label "Film
// Thickness", etching as K::Depth under "Etch Depth"; the rest is the same.
bool editMoore(const Window&, BatchStepEdit& edit, const QString& key, const QString& label)
{
    Operations::MooreOptionsDialog dialog(nullptr);
    dialog.fillFilmCombo(allMaterials());
    if (edit.prefill())
        dialog.loadParameters(*edit.prefill());
    dialog.setDimensionLabel(label);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    edit.set(key, static_cast<unsigned>(dialog.getDimension()));
    edit.setMaterial(K::Material, dialog.getMaterialId());
    return true;
}

bool editPlanarization(const Window&, BatchStepEdit& edit)
{
    Operations::PlanarizationOptionsDialog dialog(nullptr);
    if (!ask(dialog, edit))
        return false;
    edit.set(K::MaximumHeight, static_cast<unsigned>(dialog.getMaximumHeight()));
    edit.set(K::MinimumHeight, static_cast<unsigned>(dialog.getMinimumHeight()));
    return true;
}

bool editSpinCoating(const Window&, BatchStepEdit& edit)
{
    Operations::SpinCoatingOptionsDialog dialog(nullptr);
    // The combo is filled before ask loads the step's values, so that the stored material has an
    // entry to be selected.
    dialog.fillFilmCombo(allMaterials());
    if (!ask(dialog, edit))
        return false;
    edit.setMaterial(K::Material, dialog.getMaterialId());
    // The height from the dialog goes under the MaximumHeight key, which planarization steps also
    // use, there together with a minimum.
    edit.set(K::MaximumHeight, static_cast<unsigned>(dialog.getDepositionHeight()));
    return true;
}

bool editSimpleRie(const Window&, BatchStepEdit& edit)
{
    Operations::SimpleRIEDialog dialog(nullptr);
    dialog.fillFilmCombo(allMaterials());
    if (!ask(dialog, edit))
        return false;
    // Builds a number and a matching text from the two check results: bottom counts 2 and top 1.
    // Both together give 3 and "Bottom and Top", top alone gives 1 and "Top", and neither gives 0
    // with an empty text.
    int direction = 0;
    QString directionText;
    if (dialog.isEtchFromBottom()) {
        direction = 2;
        directionText = QStringLiteral("Bottom");
    }
    if (dialog.isEtchFromTop()) {
        // The joining word is added only if the bottom has already put its part into the text.
        if (direction != 0)
            directionText += QStringLiteral(" and ");
        directionText += QStringLiteral("Top");
        direction += 1;
    }
    edit.setMaterial(K::Material, dialog.getMaterialId());
    edit.set(K::EtchDepth, static_cast<unsigned>(dialog.getEtchDepth()));
    edit.set(K::EtchDirectionValue, direction);
    edit.set(K::EtchDirection, directionText);
    return true;
}

// Shared by CVD and isotropic deposition. The process id selects the dialog's process, and the
// thickness key differs: K::Thickness for CVD, K::FilmThickness for isotropic deposition. A key
// that the type's description lacks would be stored hidden and unconverted.
bool editCvd(const Window& window, BatchStepEdit& edit, unsigned processId,
             const QString& thicknessKey)
{
    Operations::IsotropicDepositionDialog dialog(window.batchDialog, static_cast<int>(processId));
    if (!ask(dialog, edit))
        return false;
    edit.set(thicknessKey, dialog.getFilmThickness());
    edit.setMaterial(K::Material, dialog.getMaterialId());
    return true;
}

bool editIsotropicEtching(const Window& window, BatchStepEdit& edit)
{
    // Declared before the dialog and therefore destroyed after it, so the process is there for as
    // long as the dialog is.
    const Model::Process::Process process = catalogueProcess(ProcessIds::IsotropicEtching);
    Operations::IsotropicEtchingDialog dialog(process, window.batchDialog);
    if (!ask(dialog, edit))
        return false;
    edit.set(K::Depth, dialog.getEtchDepth());
    edit.setMaterial(K::Material, dialog.getMaterialId());
    return true;
}

bool editElectroplating(const Window&, BatchStepEdit& edit)
{
    Operations::ElectrodepositionDialog dialog(nullptr);
    if (!ask(dialog, edit))
        return false;
    edit.set(K::FilmThickness, dialog.getFilmThickness());
    // Two materials in one step: each has its own base key, so their id, name and colour keys do
    // not overwrite each other.
    edit.setMaterial(K::ConductingMaterial, dialog.getConductingMaterialId());
    edit.setMaterial(K::DepositedMaterial, dialog.getMaterialId());
    return true;
}

bool editDoping(const Window&, BatchStepEdit& edit)
{
    Operations::DopingOptionsDialog dialog(nullptr);
    if (!ask(dialog, edit))
        return false;
    edit.set(K::DopingDepth, QVariant(dialog.getDopingDepth()));
    edit.setMaterial(K::DopedMaterial, dialog.getMaterialId());
    return true;
}

// Uses the file dialog alone, as the file name is the one setting of this step. The name chosen
// earlier is not shown when a step is modified.
bool editSaveImage(const Window& window, BatchStepEdit& edit)
{
    const QString name = QFileDialog::getSaveFileName(
        window.batchDialog, QStringLiteral("Save Image"), saveImageFolder(!edit.prefill()),
        QStringLiteral("Image Files (*.png *.jpg *.bmp)"));
    // getSaveFileName returns a null string when the user cancels.
    if (name.isNull())
        return false;
    edit.set(K::Filename, name);
    return true;
}

// Stores the settings of both shapes whichever was chosen, and marks those of the other shape as
// hidden. Every key is thus present in a new step, and the Spherical flag says which set applies.
bool editCreateSubstrate(const Window&, BatchStepEdit& edit)
{
    Operations::CreateSubstrateDialog dialog(nullptr);
    dialog.fillMaterials(allMaterials());
    if (!ask(dialog, edit))
        return false;
    const bool sphere = dialog.isSphericalSubstrate();
    unsigned delta[3] = {0, 0, 0};
    unsigned center[3] = {0, 0, 0};
    // Displacement and centre come back through reference parameters, so the arrays have to be
    // filled before the keys below are set.
    dialog.getSubstrateDisplacement(delta[0], delta[1], delta[2]);
    dialog.getSubstrateCenter(center[0], center[1], center[2]);
    edit.setMaterial(K::Material, dialog.getMaterialId());
    edit.set(K::Corner, QVariant::fromValue(dialog.getVolumeCorner()));
    edit.set(K::VolumeSizeX, dialog.getTotalWidth());
    edit.set(K::VolumeSizeY, dialog.getTotalLength());
    edit.set(K::VolumeSizeZ, dialog.getTotalHeight());
    edit.set(K::Spherical, sphere);
    // For a block, the sizes and displacements are visible while centre and radius are hidden; for
    // a sphere it is the other way round.
    edit.set(K::SubstrateSizeX, dialog.getSubstrateWidth(), !sphere);
    edit.set(K::SubstrateSizeY, dialog.getSubstrateLength(), !sphere);
    edit.set(K::SubstrateSizeZ, dialog.getSubstrateHeight(), !sphere);
    edit.set(K::SubstrateDeltaX, delta[0], !sphere);
    edit.set(K::SubstrateDeltaY, delta[1], !sphere);
    edit.set(K::SubstrateDeltaZ, delta[2], !sphere);
    edit.set(K::SubstrateCenterX, center[0], sphere);
    edit.set(K::SubstrateCenterY, center[1], sphere);
    edit.set(K::SubstrateCenterZ, center[2], sphere);
    edit.set(K::SubstrateRadius, dialog.getSubstrateRadius(), sphere);
    return true;
}

bool editPvd(const Window& window, BatchStepEdit& edit)
{
    const Model::Process::Process process = catalogueProcess(ProcessIds::Pvd);
    Operations::PVDOptionsDialog dialog(process, window.batchDialog);
    if (!ask(dialog, edit))
        return false;
    edit.set(K::Thickness, dialog.getFilmThickness());
    edit.setMaterial(K::Material, dialog.getMaterialId());
    // The number and its text come from the same answer. Code that changes one has to change the
    // other, or the list shows a side that differs from the stored value.
    edit.set(K::DepositOnValue, dialog.getDepositOn());
    edit.set(K::DepositOn, ProcessStepEditor::depositOnText(dialog.getDepositOn()));
    edit.set(K::HorizontalRatio, dialog.getHorizontalRatio());
    return true;
}

// Stores the three distances and the doped material. The material goes under K::DopedMaterial, as
// in doping steps, and not under K::Material.
bool editIonImplantation(const Window&, BatchStepEdit& edit)
{
    Operations::IonImplantationOptionsDialog dialog(nullptr);
    if (!ask(dialog, edit))
        return false;
    edit.set(K::AnnealingDistance, QVariant(dialog.getAnnealingDistance()));
    edit.set(K::ImplantationDepth, QVariant(dialog.getImplantationDepth()));
    edit.set(K::VerticalSpread, QVariant(dialog.getVerticalSpread()));
    edit.setMaterial(K::DopedMaterial, dialog.getDopedMaterialId());
    return true;
}

bool editSiOxidation(const Window&, BatchStepEdit& edit)
{
    Operations::SimpleOxidationOptionsDialog dialog(nullptr);
    if (!ask(dialog, edit))
        return false;
    // The two modes are exclusive radio buttons, one always checked.
    const bool timeSet = dialog.isOxidationTimeSet();
    // Derived from timeSet and not asked separately, so exactly one of the two stored flags is
    // true.
    const bool thicknessSet = !timeSet;
    edit.set(K::MicronConversion, dialog.getMicronConversion());
    // Both modes' values are stored, and the flag decides which are visible. In time mode these
    // are pressure, temperature and time, while the thickness is kept hidden; in thickness mode it
    // is the reverse.
    edit.set(K::OxidationPressure, dialog.getOxidationPressure(), timeSet);
    edit.set(K::OxidationTemperature, dialog.getOxidationTemperature(), timeSet);
    edit.set(K::OxidationTime, dialog.getOxidationTime(), timeSet);
    edit.set(K::OxidationTimeSet, timeSet);
    edit.set(K::OxidationThickness, dialog.getOxidationThickness(), thicknessSet);
    edit.set(K::OxidationThicknessSet, thicknessSet);
    return true;
}

bool editAnisotropicDeposition(const Window& window, BatchStepEdit& edit)
{
    const Model::Process::Process process = catalogueProcess(ProcessIds::AnisotropicDeposition);
    Operations::AnisotropicDepositionDialog dialog(process, window.batchDialog);
    if (!ask(dialog, edit))
        return false;
    edit.set(K::FilmThickness, dialog.getFilmThickness());
    // The ratio has the same key in PVD and anisotropic etching steps, but the thickness here is
    // K::FilmThickness, where PVD uses K::Thickness.
    edit.set(K::HorizontalRatio, dialog.getHorizontalRatio());
    edit.setMaterial(K::Material, dialog.getMaterialId());
    return true;
}

bool editAnisotropicEtching(const Window& window, BatchStepEdit& edit)
{
    const Model::Process::Process process = catalogueProcess(ProcessIds::AnisotropicEtching);
    Operations::AnisotropicEtchingDialog dialog(process, window.batchDialog);
    if (!ask(dialog, edit))
        return false;
    edit.set(K::EtchDepth, dialog.getEtchDepth());
    edit.set(K::HorizontalRatio, dialog.getHorizontalRatio());
    edit.setMaterial(K::Material, dialog.getMaterialId());
    return true;
}

// getDopedMaterial supplies the material id here, and it is stored under K::Material, unlike in
// the other doping steps.
bool editRandomWalkDoping(const Window& window, BatchStepEdit& edit)
{
    Operations::RandomWalkDopingDialog dialog(window.batchDialog);
    if (!ask(dialog, edit))
        return false;
    edit.set(K::DiffusionCoefficient, dialog.getDiffusionCoefficient());
    edit.set(K::CellSize, dialog.getCellSize());
    edit.set(K::TimeStepDuration, dialog.getTimeStepDuration());
    edit.set(K::SurfaceConcentration, dialog.getSurfaceConcentration());
    edit.setMaterial(K::Material, dialog.getDopedMaterial());
    edit.set(K::DopingTime, dialog.getDopingTime());
    edit.set(K::DopingThreshold, dialog.getThresholdConcentration());
    return true;
}

// The dialog of each batch type: the text of its entry in the type combo
// and the hook that runs the dialog and writes the step's keys.
struct DialogHook
{
    // The search key of the table. dialogHook returns the first match, so a second entry for the
    // same type would show up in the combo but its hook would not run.
    int type;
    const char* comboText;
    // Returns true only after the keys were written, and false if the user cancelled.
    std::function<bool(const Window&, BatchStepEdit&)> edit;
};

// The single list of types that can be edited: an entry here gives a type both its combo text and
// its dialog. The order is that of the entries handed to the combo. The vector is built on the
// first call and then stays, so pointers into it remain valid.
const std::vector<DialogHook>& dialogHooks()
{
    using W = const Window&;
    using E = BatchStepEdit&;
    static const std::vector<DialogHook> hooks = {
        {T::Photolithography, "Photolithography", editPhotolithography},
        {T::SiWetEtching, "Si Wet Etching", editSiWetEtching},
        {T::MooreDeposition, "Moore Deposition",
         [](W w, E e) { return editMoore(w, e, K::Thickness, QStringLiteral("Film Thickness")); }},
        {T::MooreEtching, "Moore Etching",
         [](W w, E e) { return editMoore(w, e, K::Depth, QStringLiteral("Etch Depth")); }},
        {T::Cvd, "CVD", [](W w, E e) { return editCvd(w, e, ProcessIds::Cvd, K::Thickness); }},
        {T::IsotropicEtching, "Isotropic Etching", editIsotropicEtching},
        {T::Planarization, "Planarization", editPlanarization},
        {T::Electroplating, "Electroplating", editElectroplating},
        {T::Doping, "Doping", editDoping},
        {T::SpinCoating, "Pour Material", editSpinCoating},
        {T::SaveImage, "Save Image", editSaveImage},
        {T::CreateSubstrate, "Create Substrate", editCreateSubstrate},
        {T::Pvd, "PVD", editPvd},
        {T::SimpleRie, "RIE", editSimpleRie},
        {T::IonImplantation, "Ion Implantation", editIonImplantation},
        {T::SiOxidation, "Thermal Oxidation", editSiOxidation},
        {T::IsotropicDeposition, "Isotropic Deposition",
         [](W w, E e) { return editCvd(w, e, ProcessIds::IsotropicDeposition, K::FilmThickness); }},
        {T::AnisotropicDeposition, "Anisotropic Deposition", editAnisotropicDeposition},
        {T::AnisotropicEtching, "Anisotropic Etching", editAnisotropicEtching},
        {T::RandomWalkDoping, "Random Walk Doping", editRandomWalkDoping},
    };
    return hooks;
}

// Returns a pointer into the static table, which the caller must not delete, or null for a type
// without an entry.
const DialogHook* dialogHook(int type)
{
    for (const DialogHook& hook : dialogHooks())
        if (hook.type == type)
            return &hook;
    return nullptr;
}

} // namespace

// Pairs each text with its type number, so a selection can be passed to addProcess without relying
// on its position in the combo.
std::vector<std::pair<QString, int>> ProcessStepEditor::processTypeEntries()
{
    std::vector<std::pair<QString, int>> entries;
    for (const DialogHook& hook : dialogHooks())
        entries.emplace_back(QString::fromLatin1(hook.comboText), hook.type);
    return entries;
}

// A type without a hook gives false, the same as a cancelled dialog. The temporary Window lasts
// until the hook has returned, and the function it refers to is a member of this editor.
bool ProcessStepEditor::edit(BatchStepEdit& edit, int processType)
{
    const DialogHook* hook = dialogHook(processType);
    return hook && hook->edit(Window{batchDialog, repaintView}, edit);
}

} // namespace Ui
