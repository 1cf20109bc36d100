#pragma once

#include "Core/Operations/AnisotropicFilmEtchingOperation/anisotropicfilmetchingparameters.h"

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
class AnisotropicEtchingBaseDialog;

namespace Operations {

// AnisotropicEtchingDialog: the options of an anisotropic etch, the etched material
// (offered from the compatible materials of the process it was built with,
// whose name also gives the window title), the etch depth and the
// horizontal-to-vertical ratio.
class AnisotropicEtchingDialog : public QDialog
{
    Q_OBJECT

public:
    AnisotropicEtchingDialog(const Model::Process::Process& process, QWidget* parent);
    // Built from the process of the catalogue with that id, as it stands now.
    AnisotropicEtchingDialog(QWidget* parent, unsigned processId);
    ~AnisotropicEtchingDialog() override;

    unsigned getMaterialId() const;
    double getEtchDepth() const;
    double getHorizontalRatio() const;
    // The values, lengths and ratio as float.
    Core::Operations::AnisotropicFilmEtchingParameters getParameters() const;

    // "Etch Depth", "Horizontal to Vertical Ratio", then the material
    // under "Material_Id" or "Material".
    void loadParameters(std::map<QString, QVariant> parameters);

private:
    void fillMaterials(const Model::Process::Process& process);

    AnisotropicEtchingBaseDialog* form;
};

} // namespace Operations
} // namespace Ui
