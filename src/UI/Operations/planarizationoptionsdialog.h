#pragma once

#include "Core/Operations/PlanarizationOperation/planarizationparameters.h"

#include <QDialog>
#include <QString>
#include <QVariant>

#include <map>

namespace Ui {
class PlanarizationOptionsBaseDialog;

namespace Operations {

// PlanarizationOptionsDialog: the band of layers a planarization keeps, from
// the minimum height up to below the maximum height. The minimum can never
// be set above the maximum.
class PlanarizationOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PlanarizationOptionsDialog(QWidget* parent);
    ~PlanarizationOptionsDialog() override;

    // Both heights go up to the volume's height, and the maximum starts
    // there, which keeps every cell.
    void setHeightLimit(unsigned height);

    int getMinimumHeight() const;
    int getMaximumHeight() const;
    Core::Operations::PlanarizationParameters getParameters() const;

    // "Maximum Height" (which also limits the minimum), then "Minimum Height".
    void loadParameters(std::map<QString, QVariant> parameters);

public slots:
    void updateMinimumLimits(int value);

private:
    PlanarizationOptionsBaseDialog* form;
};

} // namespace Operations
} // namespace Ui
