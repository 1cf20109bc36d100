#include "UI/Operations/simpleoxidationoptionsdialog.h"

#include "UI/Operations/materialcombo.h"
#include "ui_simpleoxidationoptionsdialog.h"

namespace Ui {
namespace Operations {

SimpleOxidationOptionsDialog::SimpleOxidationOptionsDialog(QWidget* parent)
    : QDialog(parent), form(new SimpleOxidationOptionsBaseDialog)
{
    form->setupUi(this);
    connect(form->radOxidationTime, &QRadioButton::toggled, form->sbxOxidationTime,
            &QWidget::setEnabled);
    connect(form->radOxidationTime, &QRadioButton::toggled, form->sbxOxidationPressure,
            &QWidget::setEnabled);
    connect(form->radOxidationTime, &QRadioButton::toggled, form->sbxOxidationTemperature,
            &QWidget::setEnabled);
    connect(form->radOxideThickness, &QRadioButton::toggled, form->sbxOxideThickness,
            &QWidget::setEnabled);
}

SimpleOxidationOptionsDialog::~SimpleOxidationOptionsDialog()
{
    delete form;
}

double SimpleOxidationOptionsDialog::getMicronConversion() const
{
    return form->sbxMicronConversion->value();
}

double SimpleOxidationOptionsDialog::getOxidationPressure() const
{
    return form->sbxOxidationPressure->value();
}

double SimpleOxidationOptionsDialog::getOxidationTemperature() const
{
    return form->sbxOxidationTemperature->value();
}

double SimpleOxidationOptionsDialog::getOxidationTime() const
{
    return form->sbxOxidationTime->value();
}

double SimpleOxidationOptionsDialog::getOxidationThickness() const
{
    return form->sbxOxideThickness->value();
}

bool SimpleOxidationOptionsDialog::isOxidationTimeSet() const
{
    return form->radOxidationTime->isChecked();
}

Core::Operations::SimpleSiOxidationParameters SimpleOxidationOptionsDialog::getParameters() const
{
    Core::Operations::SimpleSiOxidationParameters values;
    values.micronConversion = getMicronConversion();
    values.timeGiven = isOxidationTimeSet();
    if (values.timeGiven) {
        values.oxidationTime = getOxidationTime();
        values.pressure = getOxidationPressure();
        values.temperature = getOxidationTemperature();
    } else {
        values.oxideThickness = getOxidationThickness();
    }
    return values;
}

void SimpleOxidationOptionsDialog::loadParameters(std::map<QString, QVariant> parameters)
{
    MaterialCombo::loadValue(form->sbxMicronConversion, parameters,
                             QStringLiteral("Micron Conversion"));
    MaterialCombo::loadValue(form->sbxOxidationPressure, parameters,
                             QStringLiteral("Oxidation Pressure"));
    MaterialCombo::loadValue(form->sbxOxidationTemperature, parameters,
                             QStringLiteral("Oxidation Temperature"));
    MaterialCombo::loadValue(form->sbxOxidationTime, parameters, QStringLiteral("Oxidation Time"));
    MaterialCombo::loadValue(form->sbxOxideThickness, parameters,
                             QStringLiteral("Oxidation Thickness"));
    if (MaterialCombo::isPresent(parameters, QStringLiteral("OxidationTimeSet")) &&
        parameters.at(QStringLiteral("OxidationTimeSet")).toBool())
        form->radOxidationTime->setChecked(true);
    if (MaterialCombo::isPresent(parameters, QStringLiteral("OxidationThicknessSet")) &&
        parameters.at(QStringLiteral("OxidationThicknessSet")).toBool())
        form->radOxideThickness->setChecked(true);
}

} // namespace Operations
} // namespace Ui
