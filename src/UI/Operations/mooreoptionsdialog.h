#pragma once

#include "Core/Operations/mooreneighborhoodparameters.h"
#include "Model/Materials/material.h"

#include <QDialog>
#include <QString>
#include <QVariant>

#include <map>
#include <vector>

namespace Ui {
class MooreOptionsBaseDialog;

namespace Operations {

// MooreOptionsDialog: the options of the Moore-neighbourhood deposition and
// etching, a material and a number of cell layers, whose label names what
// the layers are (film thickness or etch depth).
class MooreOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MooreOptionsDialog(QWidget* parent);
    // Offers every material of the catalogue and labels the layer count.
    MooreOptionsDialog(QWidget* parent, const QString& dimensionLabel);
    ~MooreOptionsDialog() override;

    void fillFilmCombo(const std::vector<Model::Materials::Material>& materials);
    void setDimensionLabel(const QString& text);

    unsigned getMaterialId() const;
    int getDimension() const;
    Core::Operations::MooreNeighborhoodParameters getParameters() const;

    // "Depth", then "Thickness" (which wins when both are there), then the
    // material under "Material_Id" or "Material".
    void loadParameters(std::map<QString, QVariant> parameters);

private:
    MooreOptionsBaseDialog* form;
};

} // namespace Operations
} // namespace Ui
