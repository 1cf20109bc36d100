#pragma once

#include "Core/Operations/wetetchparameters.h"

#include <QDialog>
#include <QString>
#include <QVariant>

#include <map>

namespace Ui {
class BCAEtchingBaseDialog;

namespace Operations {

// BCAEtchingDialog: the options of both wet etches of the silicon lattice,
// the etch depth.
class BCAEtchingDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BCAEtchingDialog(QWidget* parent);
    ~BCAEtchingDialog() override;

    double getEtchDepth() const;
    Core::Operations::WetEtchParameters getParameters() const;

    // "Depth"; nothing else is read.
    void loadParameters(std::map<QString, QVariant> parameters);

private:
    BCAEtchingBaseDialog* form;
};

} // namespace Operations
} // namespace Ui
