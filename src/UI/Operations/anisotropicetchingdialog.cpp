/*
 * Presents the options of an anisotropic etch, with the form's widgets as the only store for the
 * values. The material list is filled during construction, so loadParameters has entries to choose
 * from, and getParameters collects the current material, depth and ratio through the getters.
 */
#include "UI/Operations/anisotropicetchingdialog.h"

#include "Model/Process/process.h"
#include "Model/Process/processfactory.h"
#include "UI/BatchRun/batchsteptypes.h"
#include "UI/Operations/materialcombo.h"
#include "ui_anisotropicetchingdialog.h"

#include <QComboBox>

namespace Ui {
namespace Operations {

AnisotropicEtchingDialog::AnisotropicEtchingDialog(const Model::Process::Process& process,
                                                   QWidget* parent)
    : QDialog(parent), form(new AnisotropicEtchingBaseDialog)
{
    // The widget pointers in form are unset until setupUi has run, so nothing may touch them
    // before this call.
    form->setupUi(this);
    fillMaterials(process);
    setWindowTitle(process.getName() + tr(" Options"));
}

AnisotropicEtchingDialog::AnisotropicEtchingDialog(QWidget* parent, unsigned processId)
    : AnisotropicEtchingDialog(Model::Process::ProcessFactory::getInstance()->getProcess(processId),
                               parent)
{
}

AnisotropicEtchingDialog::~AnisotropicEtchingDialog()
{
    delete form;
}

void AnisotropicEtchingDialog::fillMaterials(const Model::Process::Process& process)
{
    // Clearing first keeps entries that came with the form from mixing with the materials of the
    // process.
    form->cbxMaterials->clear();
    MaterialCombo::fill(form->cbxMaterials, MaterialCombo::processMaterials(process));
}

unsigned AnisotropicEtchingDialog::getMaterialId() const
{
    return MaterialCombo::getMaterialId(form->cbxMaterials);
}

double AnisotropicEtchingDialog::getEtchDepth() const
{
    return form->dbxEtchDepth->value();
}

double AnisotropicEtchingDialog::getHorizontalRatio() const
{
    return form->dbxHVRatio->value();
}

Core::Operations::AnisotropicFilmEtchingParameters AnisotropicEtchingDialog::getParameters() const
{
    Core::Operations::AnisotropicFilmEtchingParameters values;
    values.material = getMaterialId();
    // The spin boxes work in double, so the narrowing rounds to the nearest float: 0.1 is passed
    // on as about 0.100000001.
    values.depth = static_cast<float>(getEtchDepth());
    values.horizontalRatio = static_cast<float>(getHorizontalRatio());
    return values;
}

void AnisotropicEtchingDialog::loadParameters(std::map<QString, QVariant> parameters)
{
    MaterialCombo::loadValue(form->dbxEtchDepth, parameters,
                             QString::fromLatin1(BatchKeys::EtchDepth));
    MaterialCombo::loadValue(form->dbxHVRatio, parameters,
                             QString::fromLatin1(BatchKeys::HorizontalRatio));
    // The material comes from the list filled by the constructor; changing the list afterwards
    // could drop this selection.
    MaterialCombo::loadMaterial(form->cbxMaterials, parameters,
                                QString::fromLatin1(BatchKeys::Material));
}

} // namespace Operations
} // namespace Ui
