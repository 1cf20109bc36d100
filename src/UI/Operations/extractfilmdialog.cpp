/*
 * Offers a list of materials and an invert option, and reports the choice. The list starts empty,
 * so setMaterials has to run before the dialog is shown, or getMaterialId returns 0.
 */
#include "UI/Operations/extractfilmdialog.h"

#include "UI/Operations/materialcombo.h"
#include "ui_extractfilmdialog.h"

namespace Ui {
namespace Operations {

ExtractFilmDialog::ExtractFilmDialog(QWidget* parent) : QDialog(parent), form(new ExtractFilmForm)
{
    form->setupUi(this);
}

ExtractFilmDialog::~ExtractFilmDialog()
{
    delete form;
}

void ExtractFilmDialog::setMaterials(const std::vector<Model::Materials::Material>& materials)
{
    MaterialCombo::fill(form->cbxFilm, materials);
}

int ExtractFilmDialog::getMaterialId() const
{
    return static_cast<int>(MaterialCombo::getMaterialId(form->cbxFilm));
}

bool ExtractFilmDialog::isInvertChecked() const
{
    return form->chkInvertFilm->isChecked();
}

} // namespace Operations
} // namespace Ui
