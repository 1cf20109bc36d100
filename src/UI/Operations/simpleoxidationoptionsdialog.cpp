/*
 * Describes a thermal oxidation either by time, pressure and temperature or by oxide thickness,
 * with a radio button for each way. Toggling a button enables or disables the boxes of its way,
 * and getParameters() reads only the chosen way's values. loadParameters() fills the boxes of both
 * ways first and then checks a button, which updates the enabled boxes through the same signals.
 */
#include "UI/Operations/simpleoxidationoptionsdialog.h"

#include "UI/BatchRun/batchsteptypes.h"
#include "UI/Operations/materialcombo.h"
#include "ui_simpleoxidationoptionsdialog.h"

namespace Ui {
namespace Operations {

SimpleOxidationOptionsDialog::SimpleOxidationOptionsDialog(QWidget* parent)
    : QDialog(parent), form(new SimpleOxidationOptionsBaseDialog)
{
    form->setupUi(this);
    // toggled carries the new state, so it can drive setEnabled() directly. It fires only on a
    // change: the enabled boxes at opening come from the form and have to agree with the button
    // checked there.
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
    // The form object holds pointers to the widgets but is no child of the dialog, so it is
    // deleted by hand. The widgets themselves go with their parent.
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

// Only the time button is asked, so any other state counts as the thickness way.
bool SimpleOxidationOptionsDialog::isOxidationTimeSet() const
{
    return form->radOxidationTime->isChecked();
}

Core::Operations::SimpleSiOxidationParameters SimpleOxidationOptionsDialog::getParameters() const
{
    Core::Operations::SimpleSiOxidationParameters values;
    values.micronConversion = getMicronConversion();
    values.timeGiven = isOxidationTimeSet();
    // Only one group is written. The other keeps what the struct starts with, so a reader has to
    // check timeGiven before using either group.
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
    // A disabled box still accepts values set by code, so both ways can be loaded whichever is
    // active.
    MaterialCombo::loadValue(form->sbxMicronConversion, parameters,
                             QString::fromLatin1(BatchKeys::MicronConversion));
    MaterialCombo::loadValue(form->sbxOxidationPressure, parameters,
                             QString::fromLatin1(BatchKeys::OxidationPressure));
    MaterialCombo::loadValue(form->sbxOxidationTemperature, parameters,
                             QString::fromLatin1(BatchKeys::OxidationTemperature));
    MaterialCombo::loadValue(form->sbxOxidationTime, parameters,
                             QString::fromLatin1(BatchKeys::OxidationTime));
    MaterialCombo::loadValue(form->sbxOxideThickness, parameters,
                             QString::fromLatin1(BatchKeys::OxidationThickness));
    // Only a stored true acts; a stored false or a missing key leaves the buttons alone.
    if (MaterialCombo::isPresent(parameters, QString::fromLatin1(BatchKeys::OxidationTimeSet)) &&
        parameters.at(QString::fromLatin1(BatchKeys::OxidationTimeSet)).toBool())
        form->radOxidationTime->setChecked(true);
    // Comes second, so if both flags are stored as true the thickness way wins, the two buttons
    // excluding each other.
    if (MaterialCombo::isPresent(parameters,
                                 QString::fromLatin1(BatchKeys::OxidationThicknessSet)) &&
        parameters.at(QString::fromLatin1(BatchKeys::OxidationThicknessSet)).toBool())
        form->radOxideThickness->setChecked(true);
}

} // namespace Operations
} // namespace Ui
