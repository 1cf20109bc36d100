/*
 * Presents the options of an anisotropic deposition and turns the user's input into the parameter
 * struct. Construction fills the material list from a process, loadParameters can then preset the
 * widgets from stored batch values, and getParameters reads whatever they show at that moment. The
 * widgets are the only place the values are held.
 */
#include "UI/Operations/anisotropicdepositiondialog.h"

#include "Model/Process/process.h"
#include "Model/Process/processfactory.h"
#include "UI/BatchRun/batchsteptypes.h"
#include "UI/Operations/materialcombo.h"
#include "ui_anisotropicdepositiondialog.h"

#include <QComboBox>

namespace Ui {
namespace Operations {

AnisotropicDepositionDialog::AnisotropicDepositionDialog(const Model::Process::Process& process,
                                                         QWidget* parent)
    : QDialog(parent), form(new AnisotropicDepositionBaseDialog)
{
    // setupUi creates the widgets fillMaterials needs, and it may set a title of its own, so the
    // process title has to come after it.
    form->setupUi(this);
    fillMaterials(process);
    setWindowTitle(process.getName() + tr(" Options"));
}

// The process is read only while the dialog is being constructed; no reference to it is kept.
AnisotropicDepositionDialog::AnisotropicDepositionDialog(QWidget* parent, unsigned processId)
    : AnisotropicDepositionDialog(
          Model::Process::ProcessFactory::getInstance()->getProcess(processId), parent)
{
}

AnisotropicDepositionDialog::~AnisotropicDepositionDialog()
{
    // This frees just the form's set of pointers. The widgets are children of the dialog and are
    // destroyed by the QDialog base afterwards.
    delete form;
}

void AnisotropicDepositionDialog::fillMaterials(const Model::Process::Process& process)
{
    form->cbxMaterials->clear();
    MaterialCombo::fill(form->cbxMaterials, MaterialCombo::processMaterials(process));
}

unsigned AnisotropicDepositionDialog::getMaterialId() const
{
    return MaterialCombo::getMaterialId(form->cbxMaterials);
}

double AnisotropicDepositionDialog::getFilmThickness() const
{
    return form->dbxFilmThickness->value();
}

double AnisotropicDepositionDialog::getHorizontalRatio() const
{
    return form->dbxHVRatio->value();
}

Core::Operations::AnisotropicFilmDepositionParameters
AnisotropicDepositionDialog::getParameters() const
{
    Core::Operations::AnisotropicFilmDepositionParameters values;
    values.material = getMaterialId();
    values.thickness = static_cast<float>(getFilmThickness());
    values.horizontalRatio = static_cast<float>(getHorizontalRatio());
    return values;
}

void AnisotropicDepositionDialog::loadParameters(std::map<QString, QVariant> parameters)
{
    MaterialCombo::loadValue(form->dbxFilmThickness, parameters,
                             QString::fromLatin1(BatchKeys::FilmThickness));
    MaterialCombo::loadValue(form->dbxHVRatio, parameters,
                             QString::fromLatin1(BatchKeys::HorizontalRatio));
    MaterialCombo::loadMaterial(form->cbxMaterials, parameters,
                                QString::fromLatin1(BatchKeys::Material));
}

} // namespace Operations
} // namespace Ui
