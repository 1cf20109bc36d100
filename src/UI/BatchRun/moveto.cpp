/*
 * Wraps the generated form: the caller adds its entries first, then reads the chosen value and
 * side.
 */
#include "UI/BatchRun/moveto.h"

#include "ui_moveto.h"

#include <QVariant>

namespace UtilDialog {

MoveTo::MoveTo(QWidget* parent) : QDialog(parent), form(new Ui::MoveTo)
{
    form->setupUi(this);
    // Checks this button from the start, so isAfter() is true until the user picks the other side.
    form->radioButton->click();
}

MoveTo::~MoveTo()
{
    delete form;
}

void MoveTo::addItem(QString text, int value)
{
    form->comboBox->addItem(text, QVariant(value));
}

int MoveTo::selectedIndex() const
{
    if (form->comboBox->count() == 0)
        return 0;
    return form->comboBox->currentData(Qt::UserRole).toInt();
}

bool MoveTo::isAfter() const
{
    return form->radioButton->isChecked();
}

} // namespace UtilDialog
