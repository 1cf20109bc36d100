#pragma once

#include "Core/Operations/RandomWalkDopingOperation/randomwalkdopingparameters.h"

#include <QDialog>
#include <QString>
#include <QVariant>

#include <map>

class QComboBox;

namespace Ui {
class RandomWalkDopingBaseDialog;

namespace Operations {

// RandomWalkDopingDialog: the options of random-walk doping in the units a
// user thinks in (cm^-3, cm^2/s, micrometres, minutes); the getters give SI
// units. Cell size, time step and diffusion coefficient are coupled: after
// editing the cell size or the time step the coefficient follows, after
// editing the coefficient the time step follows, so that 6 D dt / a^2 stays
// 0.5 and half of a cell's particles stay in each step.
class RandomWalkDopingDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RandomWalkDopingDialog(QWidget* parent);
    ~RandomWalkDopingDialog() override;

    double getCellSize() const;
    double getDiffusionCoefficient() const;
    double getSurfaceConcentration() const;
    double getThresholdConcentration() const;
    double getDopingTime() const;
    double getTimeStepDuration() const;
    unsigned getDopedMaterial() const;
    // The getters' values narrowed to float; the dopable materials are left
    // to the step.
    Core::Operations::RandomWalkDopingParameters getParameters() const;

    // The offered doped materials: those of process 13 less ids 1 and 16.
    static void fillDopingMaterials(QComboBox* combo);

    void loadParameters(std::map<QString, QVariant> parameters);

private slots:
    void on_lineCellSize_textChanged(const QString&);
    void on_lineTimeStepDuration_textChanged(const QString&);
    void on_lineDiffusionCoefficient_textChanged(const QString&);
    void on_lineCellSize_editingFinished();
    void on_lineTimeStepDuration_editingFinished();
    void on_lineDiffusionCoefficient_editingFinished();

private:
    void followCellSizeOrTimeStep();

    bool cellSizeOrTimeStepEdited;
    bool diffusionEdited;
    RandomWalkDopingBaseDialog* form;
};

} // namespace Operations
} // namespace Ui
