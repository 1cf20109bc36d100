#pragma once

#include "Core/Operations/Visualization/cutplanelimits.h"

#include <QDialog>

#include <array>

namespace Core {
namespace Operations {
class CutCellVolumeOperation;
}
} // namespace Core

namespace Ui {
class CutCellVolumeBaseDialog;

namespace Operations {

// CutCellVolumeDialog: the six limits of the cells a volume's painter draws,
// each as a slider and a spin box that follow each other. A lower limit
// never reaches its upper one: raising the lower pushes the upper up, and
// lowering the upper pushes the lower down. With Preview checked every
// change is applied to the operation (when there is one) at once.
class CutCellVolumeDialog : public QDialog
{
    Q_OBJECT

public:
    CutCellVolumeDialog(QWidget* parent, Core::Operations::CutCellVolumeOperation* operation);
    ~CutCellVolumeDialog() override;

    // The ranges come from the volume's size: lower 0 to size - 1, upper 1
    // to size.
    void setLimits(const Core::Operations::CutPlaneLimits& limits,
                   const std::array<unsigned, 3>& size);
    Core::Operations::CutPlaneLimits getLimits() const;

public slots:
    void on_btnReset_clicked();
    void on_sbxXLowerLimit_valueChanged(int newValue);
    void on_sbxXUpperLimit_valueChanged(int newValue);
    void on_sbxYLowerLimit_valueChanged(int newValue);
    void on_sbxYUpperLimit_valueChanged(int newValue);
    void on_sbxZLowerLimit_valueChanged(int newValue);
    void on_sbxZUpperLimit_valueChanged(int newValue);

private:
    void lowerChanged(int axis, int value);
    void upperChanged(int axis, int value);
    void previewLimits();

    CutCellVolumeBaseDialog* form;
    Core::Operations::CutCellVolumeOperation* operation;
    Core::Operations::CutPlaneLimits limits;
    std::array<unsigned, 3> size;
};

} // namespace Operations
} // namespace Ui
