#pragma once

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
    ~IsotropicEtchingDialog() override;

    double getEtchDepth() const;
    unsigned getMaterialId() const;

    // "Depth", then the material under "Material_Id" or "Material".
    void loadParameters(std::map<QString, QVariant> parameters);

private:
    IsotropicEtchingForm* form;
};

} // namespace Operations
} // namespace Ui
