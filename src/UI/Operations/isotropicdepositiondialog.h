#pragma once

#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdepositionparameters.h"

#include <QDialog>
#include <QString>
#include <QVariant>

#include <map>

namespace Ui {
class IsotropicDepositionForm;

namespace Operations {

// IsotropicDepositionDialog: the options of an isotropic deposition, the
// film thickness and the deposited material, offered from the compatible
// materials of the process the dialog was built with (18 for "Isotropic
// Deposition", 3 for "CVD").
class IsotropicDepositionDialog : public QDialog
{
    Q_OBJECT

public:
    IsotropicDepositionDialog(QWidget* parent, int processId);
    ~IsotropicDepositionDialog() override;

    double getFilmThickness() const;
    unsigned getMaterialId() const;
    // The material and the thickness as float.
    Core::Operations::IsotropicFilmDepositionParameters getParameters() const;

    // "Film Thickness", then the material under "Material_Id" or "Material".
    void loadParameters(std::map<QString, QVariant> parameters);

private:
    IsotropicDepositionForm* form;
};

} // namespace Operations
} // namespace Ui
