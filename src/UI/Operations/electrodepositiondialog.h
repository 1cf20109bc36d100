#pragma once

#include "Core/Operations/ElectrodepositionOperation/electrodepositionparameters.h"

#include <QDialog>
#include <QString>
#include <QVariant>

#include <map>

namespace Ui {
class ElectrodepositionForm;

namespace Operations {

// ElectrodepositionDialog: the options of electroplating, the film
// thickness, the deposited material and the conducting material the film
// grows from, both chosen from every material of the catalogue.
class ElectrodepositionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ElectrodepositionDialog(QWidget* parent);
    ~ElectrodepositionDialog() override;

    double getFilmThickness() const;
    // The deposited material.
    unsigned getMaterialId() const;
    unsigned getConductingMaterialId() const;
    // Both materials and the thickness as float.
    Core::Operations::ElectrodepositionParameters getParameters() const;

    // "Film Thickness", then the conducting material under "Conducting
    // Material_Id" or "Conducting Material", then the deposited material
    // under "Deposited Material_Id" or "Deposited Material".
    void loadParameters(std::map<QString, QVariant> parameters);

private:
    ElectrodepositionForm* form;
};

} // namespace Operations
} // namespace Ui
