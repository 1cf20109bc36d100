/*
 * Moves camera values and lamp settings between plain numbers and the form's boxes. Lamps are
 * numbered from 1 and live in two parallel vectors, with one combo box item for each. An edit in a
 * lamp box runs a slot that writes to the record of currentLamp; a new selection runs lampchanged,
 * which makes that lamp current and puts its record into the boxes. The vectors and lampCount have
 * to be up to date before the combo box changes, since its signal leads straight back to them.
 */
#include "UI/viewproperties.h"

#include "ui_viewproperties.h"

#include <algorithm>
#include <cmath>

namespace Ui {

namespace {

const double pi = std::acos(-1.0);

// Entries missing from a short vector read as 0, so the setters below accept vectors of any
// length.
float element(const std::vector<float>& values, std::size_t index)
{
    return index < values.size() ? values[index] : 0.0f;
}

} // namespace

ViewProperties::ViewProperties(QWidget* parent, unsigned lampCount, unsigned currentLamp,
                               unsigned tabIndex)
    : QDialog(parent), currentLamp(lampCount < currentLamp ? 1 : currentLamp), lampCount(0),
      form(new ViewPropertiesBase)
{
    form->setupUi(this);
    form->tabWidget->setCurrentIndex(int(tabIndex));

    // The view has no lamp beyond the eighth, and a dialog without any lamp
    // would have nothing to show.
    const unsigned count = std::max(1u, std::min(lampCount, maximumLampCount));
    // appendLamp raises the member lampCount from 0; the plain name in this constructor means the
    // parameter.
    for (unsigned i = 0; i < count; ++i)
        appendLamp(false);
    // The initializer compared with the requested count, not the limited one: with 12 lamps and
    // lamp 10 current it keeps 10, and since only 8 lamps exist this falls back to 1.
    if (this->currentLamp == 0 || this->currentLamp > count)
        this->currentLamp = 1;
    form->lamp_comboBox->setCurrentIndex(int(this->currentLamp) - 1);

    // Connected after the combo box is filled, so that adding and selecting the first items does
    // not run lampchanged.
    connect(form->lamp_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ViewProperties::lampchanged);
    connect(form->addLampButton, &QPushButton::clicked, this, &ViewProperties::addLamp);
    connect(form->delete_button, &QPushButton::clicked, this, &ViewProperties::deleteLamp);
    connect(form->radiusDoubleSpinBox_lamp, QOverload<double>::of(&QDoubleSpinBox::valueChanged),
            this, &ViewProperties::radiusChanged);
    connect(form->angletetaDoubleSpinBox_lamp, QOverload<double>::of(&QDoubleSpinBox::valueChanged),
            this, &ViewProperties::angletetaChanged);
    connect(form->angleFiDoubleSpinBox_lamp, QOverload<double>::of(&QDoubleSpinBox::valueChanged),
            this, &ViewProperties::anglefiChanged);
    connect(form->visible_checkBox, &QCheckBox::toggled, this, &ViewProperties::visibleChanged);
}

ViewProperties::~ViewProperties()
{
    // The form object just holds pointers; the widgets are children of the dialog and are deleted
    // by Qt.
    delete form;
}

void ViewProperties::appendLamp(bool enabled)
{
    ++lampCount;
    lampRecords.push_back({{0.0f, 0.0f, 0.0f}});
    lampEnabled.push_back(enabled);
    form->lamp_comboBox->addItem(QStringLiteral("Lamp") + QString::number(lampCount));
    form->addLampButton->setEnabled(lampCount < maximumLampCount);
}

void ViewProperties::setViewPosition(const std::vector<float>& position)
{
    form->positionXDoubleSpinBox->setValue(element(position, 0));
    form->positionYDoubleSpinBox->setValue(element(position, 1));
}

std::vector<float> ViewProperties::getViewPosition() const
{
    return {float(form->positionXDoubleSpinBox->value()),
            float(form->positionYDoubleSpinBox->value())};
}

void ViewProperties::setAxisPosition(const std::vector<float>& position)
{
    form->distanceXDoubleSpinBox->setValue(element(position, 0));
    form->distanceYDoubleSpinBox->setValue(element(position, 1));
    form->distanceZDoubleSpinBox->setValue(element(position, 2));
}

std::vector<float> ViewProperties::getAxisPosition() const
{
    return {float(form->distanceXDoubleSpinBox->value()),
            float(form->distanceYDoubleSpinBox->value()),
            float(form->distanceZDoubleSpinBox->value())};
}

void ViewProperties::setRotation(const std::vector<float>& angles)
{
    form->xAxisDoubleSpinBox->setValue(element(angles, 0));
    form->yAxisDoubleSpinBox->setValue(element(angles, 1));
    form->zAxisDoubleSpinBox->setValue(element(angles, 2));
}

std::vector<float> ViewProperties::getRotation() const
{
    return {float(form->xAxisDoubleSpinBox->value()), float(form->yAxisDoubleSpinBox->value()),
            float(form->zAxisDoubleSpinBox->value())};
}

// A scale of 0.5 shows as 200 percent, and getZoom turns 200 back into 0.5. The scale must not be
// 0.
void ViewProperties::setZoom(float scale)
{
    form->zoomDoubleSpinBox->setValue((1.0 / double(scale)) * 100.0);
}

double ViewProperties::getZoom() const
{
    // The box's minimum is above 0, so the scale stays finite.
    return 1.0 / form->zoomDoubleSpinBox->value() * 100.0;
}

void ViewProperties::setLamp(unsigned lamp, float radius, float theta, float phi, bool enabled)
{
    if (!inSet(lamp) || lamp > maximumLampCount)
        return;
    lampRecords[lamp - 1] = {{radius, theta, phi}};
    lampEnabled[lamp - 1] = enabled;
    // Showing the lamp also rounds its record to what the boxes can hold; the other lamps keep
    // their exact values until they are selected.
    if (lamp == currentLamp)
        showCurrentLamp();
}

float ViewProperties::getLampRadius(unsigned lamp) const
{
    return inSet(lamp) ? lampRecords[lamp - 1][0] : 0.0f;
}

float ViewProperties::getLampTheta(unsigned lamp) const
{
    return inSet(lamp) ? lampRecords[lamp - 1][1] : 0.0f;
}

float ViewProperties::getLampPhi(unsigned lamp) const
{
    return inSet(lamp) ? lampRecords[lamp - 1][2] : 0.0f;
}

bool ViewProperties::isLampEnabled(unsigned lamp) const
{
    return inSet(lamp) && lampEnabled[lamp - 1];
}

void ViewProperties::lampchanged(int indexlamp)
{
    // Qt reports index -1 when nothing is selected.
    if (indexlamp < 0)
        return;
    currentLamp = unsigned(indexlamp) + 1;
    showCurrentLamp();
}

void ViewProperties::addLamp()
{
    if (lampCount >= maximumLampCount)
        return;
    appendLamp(true);
    // The added item is not selected by itself; this selection runs lampchanged, which makes the
    // new lamp current.
    form->lamp_comboBox->setCurrentIndex(int(lampCount) - 1);
}

void ViewProperties::deleteLamp()
{
    if (lampCount > 1) {
        // The current lamp's record goes, but the last item leaves the combo box, so the names
        // stay numbered without a gap. Deleting lamp 2 of 3 turns the third record into lamp 2 and
        // removes "Lamp3". The last remaining lamp cannot be deleted.
        --lampCount;
        lampRecords.erase(lampRecords.begin() + (currentLamp - 1));
        lampEnabled.erase(lampEnabled.begin() + (currentLamp - 1));
        // Removing the selected last item selects the new last one, which
        // makes it current.
        form->lamp_comboBox->removeItem(int(lampCount));
        form->addLampButton->setEnabled(lampCount < maximumLampCount);
    }
    // Needed when the selected index stays the same: no signal comes then, though another record
    // has moved into its place.
    showCurrentLamp();
}

// Setting the boxes runs their slots, so the record takes the values as the
// boxes hold them (clamped to their ranges, two decimals).
void ViewProperties::showCurrentLamp()
{
    if (!inSet(currentLamp))
        return;
    // Copied first, because the slots write into the stored record while the boxes are being set.
    const std::array<float, 3> record = lampRecords[currentLamp - 1];
    const bool enabled = lampEnabled[currentLamp - 1];
    form->radiusDoubleSpinBox_lamp->setValue(record[0]);
    // Called directly because setValue emits nothing when the rounded value equals the one shown:
    // with 1.23 in the box, a record of 1.234 would otherwise stay unrounded.
    radiusChanged(form->radiusDoubleSpinBox_lamp->value());
    // The boxes show degrees and the records hold radians: 1 radian shows as 57.30 and is stored
    // back as about 1.00007.
    form->angletetaDoubleSpinBox_lamp->setValue(record[1] * 180.0 / pi);
    angletetaChanged(form->angletetaDoubleSpinBox_lamp->value());
    form->angleFiDoubleSpinBox_lamp->setValue(record[2] * 180.0 / pi);
    anglefiChanged(form->angleFiDoubleSpinBox_lamp->value());
    form->visible_checkBox->setChecked(enabled);
    visibleChanged(enabled);
}

// This slot and the three below write to the current lamp alone, so currentLamp must be switched
// before the boxes are loaded with another lamp's values.
void ViewProperties::radiusChanged(double value)
{
    if (inSet(currentLamp))
        lampRecords[currentLamp - 1][0] = float(value);
}

void ViewProperties::angletetaChanged(double value)
{
    if (inSet(currentLamp))
        lampRecords[currentLamp - 1][1] = float(pi * value / 180.0);
}

void ViewProperties::anglefiChanged(double value)
{
    if (inSet(currentLamp))
        lampRecords[currentLamp - 1][2] = float(pi * value / 180.0);
}

void ViewProperties::visibleChanged(bool value)
{
    if (inSet(currentLamp))
        lampEnabled[currentLamp - 1] = value;
}

} // namespace Ui
