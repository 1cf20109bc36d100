#pragma once

#include "Core/Operations/Visualization/cutmask.h"

#include <QDialog>

#include <vector>

class QImage;

namespace Core {
namespace Operations {
class MaskedCutCellVolumeOperation;
}
} // namespace Core

namespace Ui {
class MaskedCutOptionsBaseDialog;

namespace Operations {

// MaskedCutOptionsDialog: the top-down mask image of a masked cut. Apply
// reads the image named in the line edit and hands its mask to the
// operation at once (which shows it above the volume); Remove takes it
// back. The red and the black pixels of the image mark the columns the cut
// spares; the image's bottom row is y = 0 of the volume.
class MaskedCutOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    MaskedCutOptionsDialog(QWidget* parent,
                           Core::Operations::MaskedCutCellVolumeOperation* operation);
    ~MaskedCutOptionsDialog() override;

    // The bits of an image, column by column, each column bottom-up.
    void imageToMaskBits(const QImage& image);

    const std::vector<bool>& getMask() const { return mask; }
    int getMaskWidth() const { return maskWidth; }
    int getMaskHeight() const { return maskHeight; }
    Core::Operations::CutMask getParameters() const { return {mask, maskWidth, maskHeight}; }

public slots:
    void on_tbtMask_clicked();
    void on_btnApplyMask_clicked();
    void on_btnRemoveMask_clicked();

private:
    void handToOperation();

    MaskedCutOptionsBaseDialog* form;
    std::vector<bool> mask;
    Core::Operations::MaskedCutCellVolumeOperation* operation;
    int maskHeight;
    int maskWidth;
};

} // namespace Operations
} // namespace Ui
