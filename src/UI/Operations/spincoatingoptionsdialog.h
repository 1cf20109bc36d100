#pragma once

#include "Core/Operations/SpinCoatingOperation/spincoatingparameters.h"
#include "Model/Materials/material.h"

#include <QDialog>
#include <QString>
#include <QVariant>

#include <map>
#include <vector>

namespace Ui {
class SpinCoatingOptionsBaseDialog;

namespace Operations {

// SpinCoatingOptionsDialog: the options of pouring a material, the material
// and the height, in cell layers, up to which it fills the empty cells.
class SpinCoatingOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SpinCoatingOptionsDialog(QWidget* parent);
    ~SpinCoatingOptionsDialog() override;

    void fillFilmCombo(const std::vector<Model::Materials::Material>& materials);
    void setMaximumHeight(int height);

    unsigned getMaterialId() const;
    int getDepositionHeight() const;
    Core::Operations::SpinCoatingParameters getParameters() const;

    // "Maximum Height", then the material under "Material_Id" or "Material".
    void loadParameters(std::map<QString, QVariant> parameters);

private:
    SpinCoatingOptionsBaseDialog* form;
};

} // namespace Operations
} // namespace Ui
