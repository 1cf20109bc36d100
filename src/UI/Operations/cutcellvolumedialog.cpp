/*
 * Edits a lower and an upper cut limit per axis through linked slider and spin box pairs. The spin
 * boxes hold the state: getLimits reads them, and their valueChanged slots, connected by name in
 * setupUi, run lowerChanged or upperChanged, which keep lower below upper and then call
 * previewLimits. Call setLimits before showing the dialog, because it sets the ranges and the size
 * that Reset returns to. The operation is borrowed, so it must outlive the dialog.
 */
#include "UI/Operations/cutcellvolumedialog.h"

#include "Core/Operations/Visualization/cutcellvolumeoperation.h"
#include "ui_cutcellvolumedialog.h"

#include <climits>

namespace Ui {
namespace Operations {

namespace {

// Converts an unsigned size to the int the widgets take, capped at INT_MAX: 3000000000 becomes
// 2147483647 instead of a negative number.
int boxValue(unsigned value)
{
    return value > unsigned(INT_MAX) ? INT_MAX : int(value);
}

} // namespace

CutCellVolumeDialog::CutCellVolumeDialog(QWidget* parent,
                                         Core::Operations::CutCellVolumeOperation* operation)
    : QDialog(parent), form(new CutCellVolumeBaseDialog), operation(operation), size{{0, 0, 0}}
{
    form->setupUi(this);
    const std::pair<QSlider*, QSpinBox*> pairs[] = {
        {form->sldXLowerLimit, form->sbxXLowerLimit}, {form->sldXUpperLimit, form->sbxXUpperLimit},
        {form->sldYLowerLimit, form->sbxYLowerLimit}, {form->sldYUpperLimit, form->sbxYUpperLimit},
        {form->sldZLowerLimit, form->sbxZLowerLimit}, {form->sldZUpperLimit, form->sbxZUpperLimit},
    };
    // The links run both ways and still come to rest, because setValue with the current value
    // emits no valueChanged: slider 5 sets the box to 5, which sets the slider to 5 again, and
    // there it ends.
    for (const auto& pair : pairs) {
        connect(pair.first, &QSlider::valueChanged, pair.second, &QSpinBox::setValue);
        connect(pair.second, QOverload<int>::of(&QSpinBox::valueChanged), pair.first,
                &QSlider::setValue);
    }
}

CutCellVolumeDialog::~CutCellVolumeDialog()
{
    delete form;
}

void CutCellVolumeDialog::setLimits(const Core::Operations::CutPlaneLimits& newLimits,
                                    const std::array<unsigned, 3>& newSize)
{
    limits = newLimits;
    size = newSize;
    QSlider* const upperSliders[] = {form->sldXUpperLimit, form->sldYUpperLimit,
                                     form->sldZUpperLimit};
    QSpinBox* const upperBoxes[] = {form->sbxXUpperLimit, form->sbxYUpperLimit,
                                    form->sbxZUpperLimit};
    QSlider* const lowerSliders[] = {form->sldXLowerLimit, form->sldYLowerLimit,
                                     form->sldZLowerLimit};
    QSpinBox* const lowerBoxes[] = {form->sbxXLowerLimit, form->sbxYLowerLimit,
                                    form->sbxZLowerLimit};
    // Lowering a maximum clamps a larger value and emits valueChanged, so upperChanged may already
    // pull a lower box down during this loop.
    for (int axis = 0; axis < 3; ++axis) {
        upperSliders[axis]->setMaximum(boxValue(size[axis]));
        upperBoxes[axis]->setMaximum(boxValue(size[axis]));
    }
    // Without the zero test, size - 1 would wrap to 4294967295 and boxValue would offer INT_MAX.
    for (int axis = 0; axis < 3; ++axis) {
        // A volume of size 0 on an axis offers 0 only.
        const int top = size[axis] == 0 ? 0 : boxValue(size[axis] - 1);
        lowerSliders[axis]->setMaximum(top);
        lowerBoxes[axis]->setMaximum(top);
    }
    // Qt raises a maximum that lies below a new minimum, so on an axis of size 0 the upper pair
    // gets the range 1 to 1.
    for (int axis = 0; axis < 3; ++axis) {
        upperSliders[axis]->setMinimum(1);
        upperBoxes[axis]->setMinimum(1);
        lowerSliders[axis]->setMinimum(0);
        lowerBoxes[axis]->setMinimum(0);
    }
    // These calls trigger the same slots as user edits. With the upper box at 1 and new limits 3
    // and 7, setting lower to 3 pushes upper to 4, and the next line then sets it to 7.
    for (int axis = 0; axis < 3; ++axis) {
        lowerBoxes[axis]->setValue(boxValue(limits.lower[axis]));
        upperBoxes[axis]->setValue(boxValue(limits.upper[axis]));
    }
}

Core::Operations::CutPlaneLimits CutCellVolumeDialog::getLimits() const
{
    Core::Operations::CutPlaneLimits current;
    current.lower = {{unsigned(form->sbxXLowerLimit->value()),
                      unsigned(form->sbxYLowerLimit->value()),
                      unsigned(form->sbxZLowerLimit->value())}};
    current.upper = {{unsigned(form->sbxXUpperLimit->value()),
                      unsigned(form->sbxYUpperLimit->value()),
                      unsigned(form->sbxZUpperLimit->value())}};
    return current;
}

// Goes back to the full volume stored by setLimits. A changed box runs its slot, so the sliders
// follow and a checked Preview also applies the steps in between.
void CutCellVolumeDialog::on_btnReset_clicked()
{
    form->sbxXLowerLimit->setValue(0);
    form->sbxXUpperLimit->setValue(boxValue(size[0]));
    form->sbxYLowerLimit->setValue(0);
    form->sbxYUpperLimit->setValue(boxValue(size[1]));
    form->sbxZLowerLimit->setValue(0);
    form->sbxZUpperLimit->setValue(boxValue(size[2]));
}

void CutCellVolumeDialog::lowerChanged(int axis, int value)
{
    QSpinBox* const upper[] = {form->sbxXUpperLimit, form->sbxYUpperLimit, form->sbxZUpperLimit};
    // At lower 7 and upper 7 the upper box moves to 8, and the nested upperChanged finds 7 below 8
    // and pushes nothing back. The lower maximum of size - 1 leaves room for value + 1.
    if (value >= upper[axis]->value())
        upper[axis]->setValue(value + 1);
    previewLimits();
}

void CutCellVolumeDialog::upperChanged(int axis, int value)
{
    QSpinBox* const lower[] = {form->sbxXLowerLimit, form->sbxYLowerLimit, form->sbxZLowerLimit};
    // The mirror case: upper lowered to 4 with lower at 6 moves lower to 3. The upper minimum of 1
    // keeps value - 1 from going below 0.
    if (lower[axis]->value() >= value)
        lower[axis]->setValue(value - 1);
    previewLimits();
}

void CutCellVolumeDialog::on_sbxXLowerLimit_valueChanged(int newValue)
{
    lowerChanged(0, newValue);
}

void CutCellVolumeDialog::on_sbxXUpperLimit_valueChanged(int newValue)
{
    upperChanged(0, newValue);
}

void CutCellVolumeDialog::on_sbxYLowerLimit_valueChanged(int newValue)
{
    lowerChanged(1, newValue);
}

void CutCellVolumeDialog::on_sbxYUpperLimit_valueChanged(int newValue)
{
    upperChanged(1, newValue);
}

void CutCellVolumeDialog::on_sbxZLowerLimit_valueChanged(int newValue)
{
    lowerChanged(2, newValue);
}

void CutCellVolumeDialog::on_sbxZUpperLimit_valueChanged(int newValue)
{
    upperChanged(2, newValue);
}

void CutCellVolumeDialog::previewLimits()
{
    if (form->chkPreview->isChecked() && operation)
        operation->apply(getLimits(), true);
}

} // namespace Operations
} // namespace Ui
