/*
 * Starts the spin box at the given spacing and reads the result straight from it.
 */
#include "UI/changegridspacingdialog.h"

#include "ui_changegridspacingdialog.h"

namespace Ui {
namespace Input {

ChangeGridSpacingDialog::ChangeGridSpacingDialog(QWidget* parent, float spacing)
    : QDialog(parent), form(new ChangeGridSpacingDialogForm)
{
    form->setupUi(this);
    // The spin box clamps the spacing to its range and rounds it to its decimals.
    form->doubleSpinBox->setValue(spacing);
}

ChangeGridSpacingDialog::~ChangeGridSpacingDialog()
{
    delete form;
}

float ChangeGridSpacingDialog::getSpacing() const
{
    return static_cast<float>(form->doubleSpinBox->value());
}

} // namespace Input
} // namespace Ui
