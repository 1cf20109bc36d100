#pragma once

#include "Core/Operations/IonImplantationOperation/ionimplantationparameters.h"

#include <QDialog>
#include <QString>
#include <QVariant>

#include <map>

namespace Ui {
class IonImplantationOptionsBaseDialog;

namespace Operations {

// IonImplantationOptionsDialog: the options of an ion implantation, the
// dopant (offered from the compatible materials of the catalogue's ion
// implantation process less silicon and poly-silicon, which get doped), the
// implantation depth, the vertical spread and the annealing distance.
class IonImplantationOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit IonImplantationOptionsDialog(QWidget* parent);
    ~IonImplantationOptionsDialog() override;

    unsigned getDopedMaterialId() const;
    float getImplantationDepth() const;
    float getVerticalSpread() const;
    float getAnnealingDistance() const;
    // The dopant and the three lengths; the operation adds the dopable
    // materials.
    Core::Operations::IonImplantationParameters getParameters() const;

    // "Annealing Distance", "Implantation Depth", "Vertical Spread", then the
    // dopant under "Doped Material_Id" or "Doped Material".
    void loadParameters(std::map<QString, QVariant> parameters);

private:
    void fillMaterials();

    IonImplantationOptionsBaseDialog* form;
};

} // namespace Operations
} // namespace Ui
