#pragma once

#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetchingparameters.h"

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
class IsotropicEtchingForm;

namespace Operations {

// IsotropicEtchingDialog: the options of an isotropic etch, the etch depth
// and the etched material, offered from the compatible materials of the
// process it was built with, whose name also gives the window title.
class IsotropicEtchingDialog : public QDialog
{
    Q_OBJECT

public:
    IsotropicEtchingDialog(const Model::Process::Process& process, QWidget* parent);
    // Built from the process of the catalogue with that id, as it stands now.
    IsotropicEtchingDialog(QWidget* parent, unsigned processId);
    ~IsotropicEtchingDialog() override;

    double getEtchDepth() const;
    unsigned getMaterialId() const;
    // The material and the depth as float.
    Core::Operations::IsotropicFilmEtchingParameters getParameters() const;

    // "Depth", then the material under "Material_Id" or "Material".
    void loadParameters(std::map<QString, QVariant> parameters);

private:
    IsotropicEtchingForm* form;
};

} // namespace Operations
} // namespace Ui
