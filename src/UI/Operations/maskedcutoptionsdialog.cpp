/*
 * Turns an image file into a grid of mask bits for a cut operation. Choosing a file just fills the
 * line edit; Apply loads the image, stores its size and bits and passes them on, while Remove
 * passes on an empty mask. Bits, width and height have to change together, because getParameters
 * bundles all three.
 */
#include "UI/Operations/maskedcutoptionsdialog.h"

#include "Core/Operations/Visualization/maskedcutcellvolumeoperation.h"
#include "ui_maskedcutoptionsdialog.h"

#include <QColor>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>

#include <cstddef>

namespace Ui {
namespace Operations {

namespace {

// The last mask file chosen in any of these dialogs.
QDir& rememberedMaskPath()
{
    static QDir path;
    return path;
}

} // namespace

MaskedCutOptionsDialog::MaskedCutOptionsDialog(
    QWidget* parent, Core::Operations::MaskedCutCellVolumeOperation* operation)
    : QDialog(parent), form(new MaskedCutOptionsBaseDialog), operation(operation), maskHeight(0),
      maskWidth(0)
{
    form->setupUi(this);
}

MaskedCutOptionsDialog::~MaskedCutOptionsDialog()
{
    delete form;
}

void MaskedCutOptionsDialog::handToOperation()
{
    if (operation)
        operation->setMask(getParameters());
}

// Connected through its name by setupUi, as are the other on_ slots; renaming one still compiles
// but cuts its button off.
void MaskedCutOptionsDialog::on_tbtMask_clicked()
{
    QDir& remembered = rememberedMaskPath();
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Choose Mask File"), remembered.path(), tr("Image Files (*.png *.jpg *.bmp)"));
    if (file.isEmpty())
        return;
    form->lieMask->setText(file);
    remembered.setPath(file);
}

void MaskedCutOptionsDialog::on_btnApplyMask_clicked()
{
    const QImage image(form->lieMask->text());
    // An image that cannot be read leaves the previous mask in force.
    if (image.isNull()) {
        QMessageBox box(QMessageBox::Warning, QString(),
                        tr("Top Mask file not found!<br/>Please verify the filename is correct "
                           "and you have the correct permissions."));
        box.exec();
        return;
    }
    maskWidth = image.width();
    maskHeight = image.height();
    imageToMaskBits(image);
    handToOperation();
}

void MaskedCutOptionsDialog::on_btnRemoveMask_clicked()
{
    mask.clear();
    maskWidth = 0;
    maskHeight = 0;
    handToOperation();
}

// Sets the bits alone; width and height are left to the caller.
void MaskedCutOptionsDialog::imageToMaskBits(const QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    mask.assign(std::size_t(width) * std::size_t(height), false);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const QRgb pixel = image.pixel(x, y);
            const int red = qRed(pixel);
            // Exact values count: (255, 0, 0) and (0, 0, 0) are kept, (254, 0, 0) is not.
            const bool kept = (red == 255 || red == 0) && qGreen(pixel) == 0 && qBlue(pixel) == 0;
            // In an image 2 wide and 3 high, the top right pixel (1, 0) goes to 1 * 3 + 2 = 5 and
            // the bottom right one (1, 2) to 1 * 3 + 0 = 3.
            mask[std::size_t(x) * std::size_t(height) + std::size_t(height - 1 - y)] = kept;
        }
    }
}

} // namespace Operations
} // namespace Ui
