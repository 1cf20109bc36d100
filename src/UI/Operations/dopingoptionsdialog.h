#pragma once

#include "Core/Operations/DopingOperation/simpledopingparameters.h"

#include <QDialog>
#include <QString>
#include <QVariant>

#include <map>

namespace Ui {
class DopingOptionsBaseDialog;

namespace Operations {

// DopingOptionsDialog: the options of simple doping, the doped material
// and the doping depth. The doped materials offered are the compatible
// materials of process 13 less silicon (1) and poly-silicon (16), which
// are among the materials that get doped.
class DopingOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DopingOptionsDialog(QWidget* parent);
    ~DopingOptionsDialog() override;

    float getDopingDepth() const;
    unsigned getMaterialId() const;
    // The doped material and the depth; the operation adds the dopable
    // materials.
    Core::Operations::SimpleDopingParameters getParameters() const;

    // "Doping Depth", then the doped material under "Doped Material_Id" or
    // "Doped Material".
    void loadParameters(std::map<QString, QVariant> parameters);

private:
    DopingOptionsBaseDialog* form;
};

} // namespace Operations
} // namespace Ui
