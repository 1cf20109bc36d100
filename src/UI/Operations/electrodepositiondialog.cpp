/*
 * Collects a film thickness and two materials for electrodeposition. Both combo boxes are filled
 * in the constructor, so stored parameters can be loaded as soon as the dialog exists. The getters
 * read the widgets directly, and getParameters bundles their results.
 */
#include "UI/Operations/electrodepositiondialog.h"

#include "UI/BatchRun/batchsteptypes.h"
#include "UI/Operations/materialcombo.h"
#include "ui_electrodepositiondialog.h"

namespace Ui {
namespace Operations {

ElectrodepositionDialog::ElectrodepositionDialog(QWidget* parent)
    : QDialog(parent), form(new ElectrodepositionForm)
{
    form->setupUi(this);
    // One list fills both boxes, so they offer the same entries in the same order, and nothing
    // here stops the user from choosing one material twice.
    const std::vector<Model::Materials::Material> materials = MaterialCombo::catalogueMaterials();
    MaterialCombo::fill(form->cbxFilm, materials);
    MaterialCombo::fill(form->cbxConductingFilm, materials);
}

ElectrodepositionDialog::~ElectrodepositionDialog()
{
    delete form;
}

double ElectrodepositionDialog::getFilmThickness() const
{
    return form->dblFilmThickness->value();
}

unsigned ElectrodepositionDialog::getMaterialId() const
{
    return MaterialCombo::getMaterialId(form->cbxFilm);
}

unsigned ElectrodepositionDialog::getConductingMaterialId() const
{
    return MaterialCombo::getMaterialId(form->cbxConductingFilm);
}

Core::Operations::ElectrodepositionParameters ElectrodepositionDialog::getParameters() const
{
    // Deposited material comes before conducting material. Both are unsigned ids, so swapping them
    // would still compile. The cast is needed because braces reject an implicit narrowing from
    // double to float.
    return {getMaterialId(), getConductingMaterialId(), static_cast<float>(getFilmThickness())};
}

void ElectrodepositionDialog::loadParameters(std::map<QString, QVariant> parameters)
{
    MaterialCombo::loadValue(form->dblFilmThickness, parameters,
                             QString::fromLatin1(BatchKeys::FilmThickness));
    MaterialCombo::loadMaterial(form->cbxConductingFilm, parameters,
                                QString::fromLatin1(BatchKeys::ConductingMaterial));
    MaterialCombo::loadMaterial(form->cbxFilm, parameters,
                                QString::fromLatin1(BatchKeys::DepositedMaterial));
}

} // namespace Operations
} // namespace Ui
