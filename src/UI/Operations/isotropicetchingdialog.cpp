/*
 * Asks for the depth and material of an etch step, with the window title and the material list
 * taken from one process. Both constructors end in the same setup, one being handed the process
 * and the other looking it up by id. Afterwards the widgets carry the settings that the getters
 * read and loadParameters overwrites.
 */
#include "UI/Operations/isotropicetchingdialog.h"

#include "Model/Process/process.h"
#include "Model/Process/processfactory.h"
#include "UI/BatchRun/batchsteptypes.h"
#include "UI/Operations/materialcombo.h"
#include "ui_isotropicetchingdialog.h"

namespace Ui {
namespace Operations {

IsotropicEtchingDialog::IsotropicEtchingDialog(const Model::Process::Process& process,
                                               QWidget* parent)
    : QDialog(parent), form(new IsotropicEtchingForm)
{
    form->setupUi(this);
    setWindowTitle(process.getName() + tr(" Options"));
    MaterialCombo::fill(form->cbxFilm, MaterialCombo::processMaterials(process));
}

// The looked-up process lives until the delegated constructor has finished, which is enough
// because it is read there and not kept.
IsotropicEtchingDialog::IsotropicEtchingDialog(QWidget* parent, unsigned processId)
    : IsotropicEtchingDialog(Model::Process::ProcessFactory::getInstance()->getProcess(processId),
                             parent)
{
}

IsotropicEtchingDialog::~IsotropicEtchingDialog()
{
    delete form;
}

double IsotropicEtchingDialog::getEtchDepth() const
{
    return form->dblEtchDepth->value();
}

// Gives 0 when nothing is selected.
unsigned IsotropicEtchingDialog::getMaterialId() const
{
    return MaterialCombo::getMaterialId(form->cbxFilm);
}

Core::Operations::IsotropicFilmEtchingParameters IsotropicEtchingDialog::getParameters() const
{
    return {getMaterialId(), static_cast<float>(getEtchDepth())};
}

void IsotropicEtchingDialog::loadParameters(std::map<QString, QVariant> parameters)
{
    MaterialCombo::loadValue(form->dblEtchDepth, parameters, QString::fromLatin1(BatchKeys::Depth));
    MaterialCombo::loadMaterial(form->cbxFilm, parameters,
                                QString::fromLatin1(BatchKeys::Material));
}

} // namespace Operations
} // namespace Ui
