#pragma once

#include "Core/Operations/SimpleSiOxidationOperation/simplesioxidationparameters.h"

#include <QDialog>
#include <QString>
#include <QVariant>

#include <map>

namespace Ui {
class SimpleOxidationOptionsBaseDialog;

namespace Operations {

// SimpleOxidationOptionsDialog: the options of a thermal oxidation, either
// the oxide thickness or the oxidation time, temperature and pressure (only
// the chosen way's boxes can be edited), and the cell units per micrometre.
class SimpleOxidationOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SimpleOxidationOptionsDialog(QWidget* parent);
    ~SimpleOxidationOptionsDialog() override;

    double getMicronConversion() const;
    double getOxidationPressure() const;
    double getOxidationTemperature() const;
    double getOxidationTime() const;
    double getOxidationThickness() const;
    bool isOxidationTimeSet() const;
    // The values of the chosen way and the conversion; the operation adds
    // the oxidizable materials.
    Core::Operations::SimpleSiOxidationParameters getParameters() const;

    // "Micron Conversion", "Oxidation Pressure", "Oxidation Temperature",
    // "Oxidation Time", "Oxidation Thickness", then "OxidationTimeSet" and
    // "OxidationThicknessSet" (true chooses that way).
    void loadParameters(std::map<QString, QVariant> parameters);

private:
    SimpleOxidationOptionsBaseDialog* form;
};

} // namespace Operations
} // namespace Ui
