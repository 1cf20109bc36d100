/*
 * Collects a film material and a thickness for a deposition step. The process id given to the
 * constructor decides which materials the list offers. From then on the widgets hold the settings:
 * the getters read them, and loadParameters overwrites those that have a stored value.
 */
#include "UI/Operations/isotropicdepositiondialog.h"

#include "Model/Process/processfactory.h"
#include "UI/BatchRun/batchsteptypes.h"
#include "UI/Operations/materialcombo.h"
#include "ui_isotropicdepositiondialog.h"

namespace Ui {
namespace Operations {

IsotropicDepositionDialog::IsotropicDepositionDialog(QWidget* parent, int processId)
    : QDialog(parent), form(new IsotropicDepositionForm)
{
    form->setupUi(this);
    const Model::Process::Process process =
        Model::Process::ProcessFactory::getInstance()->getProcess(static_cast<unsigned>(processId));
    // The first entry added to an empty combo box becomes current, so a material is preselected
    // unless the process offers none.
    MaterialCombo::fill(form->cbxFilm, MaterialCombo::processMaterials(process));
}

IsotropicDepositionDialog::~IsotropicDepositionDialog()
{
    delete form;
}

double IsotropicDepositionDialog::getFilmThickness() const
{
    return form->dblFilmThickness->value();
}

unsigned IsotropicDepositionDialog::getMaterialId() const
{
    return MaterialCombo::getMaterialId(form->cbxFilm);
}

Core::Operations::IsotropicFilmDepositionParameters IsotropicDepositionDialog::getParameters() const
{
    // Filled by position, material first. The cast is required, as braces reject a narrowing from
    // double to float.
    return {getMaterialId(), static_cast<float>(getFilmThickness())};
}

void IsotropicDepositionDialog::loadParameters(std::map<QString, QVariant> parameters)
{
    MaterialCombo::loadValue(form->dblFilmThickness, parameters,
                             QString::fromLatin1(BatchKeys::FilmThickness));
    MaterialCombo::loadMaterial(form->cbxFilm, parameters,
                                QString::fromLatin1(BatchKeys::Material));
}

} // namespace Operations
} // namespace Ui
