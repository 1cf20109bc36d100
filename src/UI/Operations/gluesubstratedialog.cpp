/*
 * Collects the final size, the shift and the inversion for gluing one substrate onto another. The
 * caller runs setLimits first to set the ranges, then shows the dialog and takes the result from
 * getParameters, which reads the widgets through the single getters.
 */
#include "UI/Operations/gluesubstratedialog.h"

#include "ui_gluesubstratedialog.h"

#include <algorithm>
#include <climits>

namespace Ui {
namespace Operations {

namespace {

// The spin boxes hold ints; sizes beyond their range are shown at the top.
int toSpinValue(unsigned value)
{
    // The template argument is spelled out because value and INT_MAX differ in type. 3000000000
    // becomes 2147483647.
    return static_cast<int>(std::min<unsigned>(value, INT_MAX));
}

} // namespace

GlueSubstrateDialog::GlueSubstrateDialog(QWidget* parent)
    : QDialog(parent), form(new GlueSubstrateForm)
{
    form->setupUi(this);
}

GlueSubstrateDialog::~GlueSubstrateDialog()
{
    delete form;
}

void GlueSubstrateDialog::setLimits(unsigned minimumX, unsigned minimumY, unsigned minimumZ,
                                    int largestX, int largestY)
{
    // Raising the minimum also raises a smaller value: a box at 0 with minimum 200 then shows 200.
    // Disabling the box blocks editing, but value() still returns that number to getParameters.
    form->sbxSizeX->setMinimum(toSpinValue(minimumX));
    form->sbxSizeX->setEnabled(false);
    form->sbxSizeY->setMinimum(toSpinValue(minimumY));
    form->sbxSizeY->setEnabled(false);
    // Z stays editable, with its upper bound left to the form.
    form->sbxSizeZ->setMinimum(toSpinValue(minimumZ));
    form->sbxDisplacementX->setMaximum(largestX);
    form->sbxDisplacementY->setMaximum(largestY);
}

// After setLimits the cast cannot meet a negative number, since toSpinValue gives a minimum of 0
// or more. The same holds for Y and Z.
unsigned GlueSubstrateDialog::getSizeX() const
{
    return static_cast<unsigned>(form->sbxSizeX->value());
}

unsigned GlueSubstrateDialog::getSizeY() const
{
    return static_cast<unsigned>(form->sbxSizeY->value());
}

unsigned GlueSubstrateDialog::getSizeZ() const
{
    return static_cast<unsigned>(form->sbxSizeZ->value());
}

int GlueSubstrateDialog::getDisplacementX() const
{
    return form->sbxDisplacementX->value();
}

int GlueSubstrateDialog::getDisplacementY() const
{
    return form->sbxDisplacementY->value();
}

bool GlueSubstrateDialog::isTopSubstrateInverted() const
{
    return form->chkInvertTopSubstrate->isChecked();
}

Core::Operations::GlueSubstrateParameters GlueSubstrateDialog::getParameters() const
{
    Core::Operations::GlueSubstrateParameters parameters;
    parameters.finalSizeX = getSizeX();
    parameters.finalSizeY = getSizeY();
    parameters.finalSizeZ = getSizeZ();
    parameters.displacementX = getDisplacementX();
    parameters.displacementY = getDisplacementY();
    parameters.invert = isTopSubstrateInverted();
    return parameters;
}

} // namespace Operations
} // namespace Ui
