/*
 * Puts the settings of an ion implantation step on a form and turns them into an
 * IonImplantationParameters value. The constructor builds the widgets and fills the dopant list;
 * after that the widgets hold the settings, since the getters read them on each call and
 * loadParameters writes to them. MaterialCombo does the shared work of filling the list, reading
 * its id and restoring stored values.
 */
#include "UI/Operations/ionimplantationoptionsdialog.h"

#include "Model/Process/processfactory.h"
#include "Model/Process/processids.h"
#include "UI/BatchRun/batchsteptypes.h"
#include "UI/Operations/materialcombo.h"
#include "ui_ionimplantationoptionsdialog.h"

namespace Ui {
namespace Operations {

IonImplantationOptionsDialog::IonImplantationOptionsDialog(QWidget* parent)
    : QDialog(parent), form(new IonImplantationOptionsBaseDialog)
{
    form->setupUi(this);
    // setupUi creates the combo box that fillMaterials writes to, so it has to run first.
    fillMaterials();
}

IonImplantationOptionsDialog::~IonImplantationOptionsDialog()
{
    // The form object just holds pointers; the widgets are children of the dialog and go with it.
    delete form;
}

void IonImplantationOptionsDialog::fillMaterials()
{
    const Model::Process::Process process =
        Model::Process::ProcessFactory::getInstance()->getProcess(
            Model::Process::ProcessIds::IonImplantation);
    // fill appends, so without the clear a second call would list each dopant twice.
    form->cbxDopedMaterial->clear();
    // Ids 1 and 16 are dropped even when the process lists them: compatible ids 1, 5 and 16 would
    // leave 5 alone.
    MaterialCombo::fill(form->cbxDopedMaterial, MaterialCombo::processMaterials(process, {1, 16}));
}

unsigned IonImplantationOptionsDialog::getDopedMaterialId() const
{
    return MaterialCombo::getMaterialId(form->cbxDopedMaterial);
}

float IonImplantationOptionsDialog::getImplantationDepth() const
{
    return static_cast<float>(form->dblImplantationDepth->value());
}

float IonImplantationOptionsDialog::getVerticalSpread() const
{
    return static_cast<float>(form->dblVerticalSpread->value());
}

float IonImplantationOptionsDialog::getAnnealingDistance() const
{
    return static_cast<float>(form->dblAnnealingDistance->value());
}

Core::Operations::IonImplantationParameters IonImplantationOptionsDialog::getParameters() const
{
    Core::Operations::IonImplantationParameters values;
    // Becomes 0 when the list has no current entry.
    values.dopant = getDopedMaterialId();
    values.implantationDepth = getImplantationDepth();
    values.verticalSpread = getVerticalSpread();
    values.annealingDistance = getAnnealingDistance();
    return values;
}

void IonImplantationOptionsDialog::loadParameters(std::map<QString, QVariant> parameters)
{
    MaterialCombo::loadValue(form->dblAnnealingDistance, parameters,
                             QString::fromLatin1(BatchKeys::AnnealingDistance));
    MaterialCombo::loadValue(form->dblImplantationDepth, parameters,
                             QString::fromLatin1(BatchKeys::ImplantationDepth));
    MaterialCombo::loadValue(form->dblVerticalSpread, parameters,
                             QString::fromLatin1(BatchKeys::VerticalSpread));
    MaterialCombo::loadMaterial(form->cbxDopedMaterial, parameters,
                                QString::fromLatin1(BatchKeys::DopedMaterial));
}

} // namespace Operations
} // namespace Ui
