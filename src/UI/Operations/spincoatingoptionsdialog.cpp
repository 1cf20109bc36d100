/*
 * Connects the widgets of the pour-material form with SpinCoatingParameters in both directions.
 * The material list and the height limit belong before loadParameters, because the spin box clamps
 * a value to the range it has at that moment. The getters read the widgets on each call, so no
 * second copy of the choices has to be kept in step.
 */
#include "UI/Operations/spincoatingoptionsdialog.h"

#include "UI/BatchRun/batchsteptypes.h"
#include "UI/Operations/materialcombo.h"
#include "ui_spincoatingoptionsdialog.h"

#include <limits>

namespace Ui {
namespace Operations {

SpinCoatingOptionsDialog::SpinCoatingOptionsDialog(QWidget* parent)
    : QDialog(parent), form(new SpinCoatingOptionsBaseDialog)
{
    form->setupUi(this);
}

// Frees only the form object; the widgets it points to are children of the dialog and go with it.
SpinCoatingOptionsDialog::~SpinCoatingOptionsDialog()
{
    delete form;
}

void SpinCoatingOptionsDialog::fillFilmCombo(
    const std::vector<Model::Materials::Material>& materials)
{
    MaterialCombo::fill(form->cbxMaterial, materials);
}

void SpinCoatingOptionsDialog::setMaximumHeight(int height)
{
    form->sbxDepositionHeight->setMaximum(height);
}

unsigned SpinCoatingOptionsDialog::getMaterialId() const
{
    return MaterialCombo::getMaterialId(form->cbxMaterial);
}

int SpinCoatingOptionsDialog::getDepositionHeight() const
{
    return form->sbxDepositionHeight->value();
}

Core::Operations::SpinCoatingParameters SpinCoatingOptionsDialog::getParameters() const
{
    // The spin box never goes below 0.
    return {getMaterialId(), static_cast<unsigned>(getDepositionHeight())};
}

void SpinCoatingOptionsDialog::loadParameters(std::map<QString, QVariant> parameters)
{
    if (MaterialCombo::isPresent(parameters, QString::fromLatin1(BatchKeys::MaximumHeight))) {
        // A height above the int range is cut before the cast, so 3000000000 becomes 2147483647
        // instead of a negative number. Text that is no number reads as 0.
        const unsigned height =
            parameters.at(QString::fromLatin1(BatchKeys::MaximumHeight)).toUInt();
        const unsigned largest = static_cast<unsigned>(std::numeric_limits<int>::max());
        form->sbxDepositionHeight->setValue(static_cast<int>(height > largest ? largest : height));
    }
    MaterialCombo::loadMaterial(form->cbxMaterial, parameters,
                                QString::fromLatin1(BatchKeys::Material));
}

} // namespace Operations
} // namespace Ui
