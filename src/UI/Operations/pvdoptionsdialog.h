#pragma once

#include "Core/Operations/SimplePhysicalVaporDepositionOperation/simplephysicalvapordepositionparameters.h"

#include <QDialog>
#include <QString>
#include <QVariant>

#include <map>

namespace Model {
namespace Process {
class Process;
}
} // namespace Model

namespace Ui {
class PVDOptionsBaseDialog;

namespace Operations {

// PVDOptionsDialog: the options of a physical vapour deposition, the film's
// material (offered from the compatible materials of the process it was built
// with, whose name also gives the window title), its thickness, the
// horizontal-to-vertical ratio and the faces the vapour reaches.
class PVDOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    PVDOptionsDialog(const Model::Process::Process& process, QWidget* parent);
    // Built from the process of the catalogue with that id, as it stands now.
    PVDOptionsDialog(QWidget* parent, unsigned processId);
    ~PVDOptionsDialog() override;

    unsigned getMaterialId() const;
    double getFilmThickness() const;
    double getHorizontalRatio() const;
    // 2 on bottom, 3 on both sides, else 1 on top.
    int getDepositOn() const;
    // The values, lengths and ratio as float.
    Core::Operations::SimplePhysicalVaporDepositionParameters getParameters() const;

    // "Thickness", "Horizontal to Vertical Ratio", the mode under
    // "DepositOn" when "Deposit On" is there, then the material under
    // "Material_Id" or "Material".
    void loadParameters(std::map<QString, QVariant> parameters);

private:
    void fillMaterials(const Model::Process::Process& process);

    PVDOptionsBaseDialog* form;
};

} // namespace Operations
} // namespace Ui
