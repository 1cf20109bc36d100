#pragma once

#include "Core/Operations/PhotolithographyOperation/photolithographyparameters.h"
#include "Model/Materials/material.h"

#include <QDialog>
#include <QString>
#include <QVariant>

#include <map>
#include <vector>

class QImage;

namespace Core {
namespace Operations {
class PhotolithographyOperation;
}
} // namespace Core

namespace Ui {
class PhotolithographyBaseDialog;

namespace Operations {

// PhotolithographyDialog: the options of photolithography, the developed
// material and the top and bottom masks, each read from an image file by
// the mask image rule. Every mask applied or removed is passed at once to
// the operation it serves, which shows it on the chosen volume. A file that
// does not load leaves that side's mask and file name as they were and
// says why.
class PhotolithographyDialog : public QDialog
{
    Q_OBJECT

public:
    PhotolithographyDialog(QWidget* parent, Core::Operations::PhotolithographyOperation* operation);
    ~PhotolithographyDialog() override;

    void fillFilmCombo(const std::vector<Model::Materials::Material>& materials);

    unsigned getMaterialId() const;
    const std::vector<bool>& getBottomMask() const { return bottomMask.bits; }
    const std::vector<bool>& getTopMask() const { return topMask.bits; }
    int getBottomMaskWidth() const { return bottomMask.width; }
    int getBottomMaskHeight() const { return bottomMask.height; }
    int getTopMaskWidth() const { return topMask.width; }
    int getTopMaskHeight() const { return topMask.height; }
    // The file names of the last mask of each side that loaded.
    QString getBottomMaskFile() const { return bottomMaskFile; }
    QString getTopMaskFile() const { return topMaskFile; }
    Core::Operations::PhotolithographyParameters getParameters() const;

    // A side's mask file is applied (read again from the file) when
    // "<Side> Mask File" is stored and "<Side> Mask Width" is not 0; then
    // the material under "Material_Id" or "Material".
    void loadParameters(std::map<QString, QVariant> parameters);

    // The mask image rule, for images read elsewhere.
    static Core::Operations::PhotolithographyMask imageToMask(const QImage& image);

private slots:
    void on_tbtTopMask_clicked();
    void on_tbtBottomMask_clicked();
    void on_btnApplyTopMask_clicked();
    void on_btnApplyBottomMask_clicked();
    void on_btnRemoveTopMask_clicked();
    void on_btnRemoveBottomMask_clicked();

private:
    enum class Side
    {
        Top,
        Bottom
    };

    void chooseFile(Side side);
    void applyMask(Side side);
    void removeMask(Side side);
    void showPreview(Side side);

    PhotolithographyBaseDialog* form;
    Core::Operations::PhotolithographyOperation* operation;
    Core::Operations::PhotolithographyMask topMask;
    Core::Operations::PhotolithographyMask bottomMask;
    QString topMaskFile;
    QString bottomMaskFile;

    // Where both browse buttons open: the home folder at first, then the
    // file chosen last.
    static QString& rememberedPath();
};

} // namespace Operations
} // namespace Ui
