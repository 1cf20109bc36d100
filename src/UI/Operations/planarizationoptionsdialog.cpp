/*
 * Lets the user pick a minimum and a maximum height in two spin boxes and turns them into
 * planarization parameters. A change of the maximum, by hand or by code, passes through
 * valueChanged into the minimum's upper limit. Unsigned heights are cut to the int range before
 * they reach a box.
 */
#include "UI/Operations/planarizationoptionsdialog.h"

#include "UI/BatchRun/batchsteptypes.h"
#include "UI/Operations/materialcombo.h"
#include "ui_planarizationoptionsdialog.h"

#include <limits>

namespace Ui {
namespace Operations {

namespace {

// A spin box limit from an unsigned height.
int toLimit(unsigned height)
{
    // Cutting comes before the cast because a height above 2147483647 does not fit an int:
    // 3000000000 gives 2147483647.
    const unsigned largest = static_cast<unsigned>(std::numeric_limits<int>::max());
    return static_cast<int>(height > largest ? largest : height);
}

} // namespace

PlanarizationOptionsDialog::PlanarizationOptionsDialog(QWidget* parent)
    : QDialog(parent), form(new PlanarizationOptionsBaseDialog)
{
    form->setupUi(this);
    connect(form->sbxMaximumHeight, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &PlanarizationOptionsDialog::updateMinimumLimits);
}

PlanarizationOptionsDialog::~PlanarizationOptionsDialog()
{
    delete form;
}

void PlanarizationOptionsDialog::setHeightLimit(unsigned height)
{
    const int limit = toLimit(height);
    form->sbxMaximumHeight->setMaximum(limit);
    form->sbxMaximumHeight->setValue(limit);
    // Set directly as well, because setValue() signals only a changed value: if the maximum
    // already equals the limit, the slot does not run.
    form->sbxMinimumHeight->setMaximum(limit);
}

// QSpinBox pulls its value down with the limit: a minimum of 30 becomes 20 when the maximum drops
// to 20, and does not return to 30 when the maximum rises again.
void PlanarizationOptionsDialog::updateMinimumLimits(int value)
{
    form->sbxMinimumHeight->setMaximum(value);
}

int PlanarizationOptionsDialog::getMinimumHeight() const
{
    return form->sbxMinimumHeight->value();
}

int PlanarizationOptionsDialog::getMaximumHeight() const
{
    return form->sbxMaximumHeight->value();
}

Core::Operations::PlanarizationParameters PlanarizationOptionsDialog::getParameters() const
{
    // Both spin boxes start at 0.
    return {static_cast<unsigned>(getMaximumHeight()), static_cast<unsigned>(getMinimumHeight())};
}

void PlanarizationOptionsDialog::loadParameters(std::map<QString, QVariant> parameters)
{
    // The maximum must come first: with a current maximum of 20, a stored minimum of 40 would be
    // cut to 20 before a stored maximum of 50 could raise the limit.
    if (MaterialCombo::isPresent(parameters, QString::fromLatin1(BatchKeys::MaximumHeight)))
        form->sbxMaximumHeight->setValue(
            toLimit(parameters.at(QString::fromLatin1(BatchKeys::MaximumHeight)).toUInt()));
    if (MaterialCombo::isPresent(parameters, QString::fromLatin1(BatchKeys::MinimumHeight)))
        form->sbxMinimumHeight->setValue(
            toLimit(parameters.at(QString::fromLatin1(BatchKeys::MinimumHeight)).toUInt()));
}

} // namespace Operations
} // namespace Ui
