/*
 * Lets the user pick a doped material and a depth, and returns them singly or as one parameter
 * object. The constructor fills the material list, so loadParameters can select an entry straight
 * after construction.
 */
#include "UI/Operations/dopingoptionsdialog.h"

#include "Model/Process/processfactory.h"
#include "Model/Process/processids.h"
#include "UI/BatchRun/batchsteptypes.h"
#include "UI/Operations/materialcombo.h"
#include "ui_dopingoptionsdialog.h"

namespace Ui {
namespace Operations {

DopingOptionsDialog::DopingOptionsDialog(QWidget* parent)
    : QDialog(parent), form(new DopingOptionsBaseDialog)
{
    form->setupUi(this);
    const Model::Process::Process process =
        Model::Process::ProcessFactory::getInstance()->getProcess(
            Model::Process::ProcessIds::SimpleDoping);
    // The ids in braces are left out of the list, so neither can be chosen as the doped material.
    MaterialCombo::fill(form->cbxDopedMaterial, MaterialCombo::processMaterials(process, {1, 16}));
}

DopingOptionsDialog::~DopingOptionsDialog()
{
    delete form;
}

float DopingOptionsDialog::getDopingDepth() const
{
    return static_cast<float>(form->dblDopingDepth->value());
}

// Gives 0 when the list has no entry, and getParameters passes that on unchanged.
unsigned DopingOptionsDialog::getMaterialId() const
{
    return MaterialCombo::getMaterialId(form->cbxDopedMaterial);
}

Core::Operations::SimpleDopingParameters DopingOptionsDialog::getParameters() const
{
    // The order is material, depth, then an empty last member that the dialog leaves to the
    // operation.
    return {getMaterialId(), getDopingDepth(), {}};
}

void DopingOptionsDialog::loadParameters(std::map<QString, QVariant> parameters)
{
    MaterialCombo::loadValue(form->dblDopingDepth, parameters,
                             QString::fromLatin1(BatchKeys::DopingDepth));
    MaterialCombo::loadMaterial(form->cbxDopedMaterial, parameters,
                                QString::fromLatin1(BatchKeys::DopedMaterial));
}

} // namespace Operations
} // namespace Ui
