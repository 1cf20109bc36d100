/*
 * Takes a material and a whole number of layers for a deposition or an etch; one form serves both,
 * since the caller supplies the label. The two-argument constructor fills the list with the whole
 * catalogue. The other leaves that to the caller, who has to use fillFilmCombo before
 * loadParameters can select a material.
 */
#include "UI/Operations/mooreoptionsdialog.h"

#include "UI/BatchRun/batchsteptypes.h"
#include "UI/Operations/materialcombo.h"
#include "ui_mooreoptionsdialog.h"

namespace Ui {
namespace Operations {

MooreOptionsDialog::MooreOptionsDialog(QWidget* parent)
    : QDialog(parent), form(new MooreOptionsBaseDialog)
{
    form->setupUi(this);
}

// The delegated constructor creates the widgets before this body touches them.
MooreOptionsDialog::MooreOptionsDialog(QWidget* parent, const QString& dimensionLabel)
    : MooreOptionsDialog(parent)
{
    fillFilmCombo(MaterialCombo::catalogueMaterials());
    setDimensionLabel(dimensionLabel);
}

MooreOptionsDialog::~MooreOptionsDialog()
{
    delete form;
}

void MooreOptionsDialog::fillFilmCombo(const std::vector<Model::Materials::Material>& materials)
{
    MaterialCombo::fill(form->cbxFilm, materials);
}

void MooreOptionsDialog::setDimensionLabel(const QString& text)
{
    form->lblDimension->setText(text);
}

unsigned MooreOptionsDialog::getMaterialId() const
{
    return MaterialCombo::getMaterialId(form->cbxFilm);
}

int MooreOptionsDialog::getDimension() const
{
    return form->sbxDimension->value();
}

Core::Operations::MooreNeighborhoodParameters MooreOptionsDialog::getParameters() const
{
    // The spin box never goes below 1.
    return {getMaterialId(), static_cast<unsigned>(getDimension())};
}

void MooreOptionsDialog::loadParameters(std::map<QString, QVariant> parameters)
{
    // Both keys write to the same spin box, so their order decides: Depth 4 and Thickness 7 end as
    // 7.
    for (const QString& key :
         {QString::fromLatin1(BatchKeys::Depth), QString::fromLatin1(BatchKeys::Thickness)})
        if (MaterialCombo::isPresent(parameters, key))
            form->sbxDimension->setValue(parameters.at(key).toInt());
    MaterialCombo::loadMaterial(form->cbxFilm, parameters,
                                QString::fromLatin1(BatchKeys::Material));
}

} // namespace Operations
} // namespace Ui
