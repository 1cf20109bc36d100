/*
 * Collects a material and two optional masks, top and bottom, for a photolithography step. Buttons
 * and stored parameters take the same path: the file name goes into the side's line edit,
 * applyMask loads it from there, and showPreview passes the mask to the preview target and the
 * operation. Masks therefore reach the operation while the dialog is still open, whereas the
 * material waits to be read through a getter.
 */
#include "UI/Operations/photolithographydialog.h"

#include "Core/Operations/PhotolithographyOperation/photolithographyoperation.h"
#include "UI/BatchRun/batchsteptypes.h"
#include "UI/Operations/materialcombo.h"
#include "ui_photolithographydialog.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace Ui {
namespace Operations {

// One path shared by all instances, starting at the home directory. The reference lets chooseFile
// assign to it.
QString& PhotolithographyDialog::rememberedPath()
{
    static QString path = QDir::homePath();
    return path;
}

// The material list is not filled here: fillFilmCombo has to come before loadParameters, which can
// select just the entries already there. The operation may be null.
PhotolithographyDialog::PhotolithographyDialog(
    QWidget* parent, Core::Operations::PhotolithographyOperation* operation)
    : QDialog(parent), form(new PhotolithographyBaseDialog), operation(operation)
{
    form->setupUi(this);
}

PhotolithographyDialog::~PhotolithographyDialog()
{
    delete form;
}

void PhotolithographyDialog::fillFilmCombo(const std::vector<Model::Materials::Material>& materials)
{
    MaterialCombo::fill(form->cbxFilm, materials);
}

unsigned PhotolithographyDialog::getMaterialId() const
{
    return MaterialCombo::getMaterialId(form->cbxFilm);
}

Core::Operations::PhotolithographyParameters PhotolithographyDialog::getParameters() const
{
    Core::Operations::PhotolithographyParameters parameters;
    parameters.material = static_cast<int>(getMaterialId());
    parameters.bottomMask = bottomMask;
    parameters.topMask = topMask;
    return parameters;
}

Core::Operations::PhotolithographyMask PhotolithographyDialog::imageToMask(const QImage& image)
{
    return Core::Operations::PhotolithographyMask::fromImage(image);
}

void PhotolithographyDialog::loadParameters(std::map<QString, QVariant> parameters)
{
    const struct
    {
        Side side;
        const char* file;
        const char* width;
        QLineEdit* edit;
    } sides[] = {
        {Side::Top, BatchKeys::TopMaskFile, BatchKeys::TopMaskWidth, form->lieTopMask},
        {Side::Bottom, BatchKeys::BottomMaskFile, BatchKeys::BottomMaskWidth, form->lieBottomMask},
    };
    for (const auto& side : sides) {
        const QString fileKey = QString::fromLatin1(side.file);
        const QString widthKey = QString::fromLatin1(side.width);
        if (!MaterialCombo::isPresent(parameters, fileKey))
            continue;
        const auto width = parameters.find(widthKey);
        // The stored width is tested and not used further: with a file named but a width of 0 or
        // none, the side is skipped.
        if (width == parameters.end() || width->second.toUInt() == 0)
            continue;
        // applyMask reads the name from the line edit, so the text must be set first. A file that
        // fails to load brings up the warning here too, and the loop goes on once it is closed.
        side.edit->setText(parameters.at(fileKey).toString());
        applyMask(side.side);
    }
    MaterialCombo::loadMaterial(form->cbxFilm, parameters,
                                QString::fromLatin1(BatchKeys::Material));
}

void PhotolithographyDialog::on_tbtTopMask_clicked()
{
    chooseFile(Side::Top);
}

void PhotolithographyDialog::on_tbtBottomMask_clicked()
{
    chooseFile(Side::Bottom);
}

void PhotolithographyDialog::on_btnApplyTopMask_clicked()
{
    applyMask(Side::Top);
}

void PhotolithographyDialog::on_btnApplyBottomMask_clicked()
{
    applyMask(Side::Bottom);
}

void PhotolithographyDialog::on_btnRemoveTopMask_clicked()
{
    removeMask(Side::Top);
}

void PhotolithographyDialog::on_btnRemoveBottomMask_clicked()
{
    removeMask(Side::Bottom);
}

void PhotolithographyDialog::chooseFile(Side side)
{
    const QString chosen = QFileDialog::getOpenFileName(
        this, tr("Choose Mask File"), rememberedPath(), tr("Image Files (*.png *.jpg *.bmp)"));
    // Empty after a cancel; the line edit and the remembered path then stay as they are.
    if (chosen.isEmpty())
        return;
    (side == Side::Top ? form->lieTopMask : form->lieBottomMask)->setText(chosen);
    // With a file name as its start path, the next file dialog opens in that folder with the file
    // preselected.
    rememberedPath() = chosen;
}

void PhotolithographyDialog::applyMask(Side side)
{
    const bool top = side == Side::Top;
    const QString fileName = (top ? form->lieTopMask : form->lieBottomMask)->text();
    QString reason;
    // On failure the method returns before the file name is recorded and before the preview or the
    // operation is updated.
    if (!Core::Operations::PhotolithographyMask::load(fileName, top ? topMask : bottomMask,
                                                      reason)) {
        const QString message =
            top ? tr("Top Mask file not found!<br/>Please verify the filename is correct and "
                     "you have the correct permissions.")
                : tr("Bottom mask not found error!<br/>Please verify if the filename is correct "
                     "and you have the correct permissions.");
        // The message is rich text, so the reason is escaped; a less-than sign in it would
        // otherwise be read as markup.
        QMessageBox::warning(this, windowTitle(),
                             message + QStringLiteral("<br/>") + reason.toHtmlEscaped());
        return;
    }
    (top ? topMaskFile : bottomMaskFile) = fileName;
    showPreview(side);
}

// A default-constructed mask stands for none. The line edit keeps its text, so Apply can load the
// mask again.
void PhotolithographyDialog::removeMask(Side side)
{
    (side == Side::Top ? topMask : bottomMask) = Core::Operations::PhotolithographyMask();
    showPreview(side);
}

// Either receiver may be absent: without a preview target the operation is still updated, and
// without an operation just the preview is.
void PhotolithographyDialog::showPreview(Side side)
{
    if (previewTarget) {
        const Core::Operations::PhotolithographyMask& mask =
            side == Side::Top ? topMask : bottomMask;
        previewTarget(side == Side::Top, mask.bits, mask.width, mask.height);
    }
    if (!operation)
        return;
    if (side == Side::Top)
        operation->setTopMask(topMask.bits, topMask.width, topMask.height);
    else
        operation->setBottomMask(bottomMask.bits, bottomMask.width, bottomMask.height);
}

} // namespace Operations
} // namespace Ui
