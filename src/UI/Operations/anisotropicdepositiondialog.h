#pragma once

#include "Core/Operations/AnisotropicFilmDepositionOperation/anisotropicfilmdepositionparameters.h"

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
class AnisotropicDepositionBaseDialog;

namespace Operations {

// AnisotropicDepositionDialog: the options of an anisotropic deposition, the film's
// material (offered from the compatible materials of the process it was built
// with, whose name also gives the window title), its thickness and the
// horizontal-to-vertical ratio.
class AnisotropicDepositionDialog : public QDialog
{
    Q_OBJECT

public:
    AnisotropicDepositionDialog(const Model::Process::Process& process, QWidget* parent);
    // Built from the process of the catalogue with that id, as it stands now.
    AnisotropicDepositionDialog(QWidget* parent, unsigned processId);
    ~AnisotropicDepositionDialog() override;

    unsigned getMaterialId() const;
    double getFilmThickness() const;
    double getHorizontalRatio() const;
    // The values, lengths and ratio as float.
    Core::Operations::AnisotropicFilmDepositionParameters getParameters() const;

    // "Film Thickness", "Horizontal to Vertical Ratio", then the material
    // under "Material_Id" or "Material".
    void loadParameters(std::map<QString, QVariant> parameters);

private:
    void fillMaterials(const Model::Process::Process& process);

    AnisotropicDepositionBaseDialog* form;
};

} // namespace Operations
} // namespace Ui
