#pragma once

#include "Model/Materials/material.h"

#include <QDialog>
#include <QString>

namespace Ui {
class MaterialConflictBaseDialog;

// MaterialConflictDialog: shows a material read from a file next to the
// catalogue material that has its id under another name, and asks what to
// do: 1 use the existing material, 2 replace the existing one by the loaded
// one, 3 add the loaded one under a fresh id, 4 use another catalogue
// material (chosen in the replacement list).
class MaterialConflictDialog : public QDialog
{
    Q_OBJECT

public:
    MaterialConflictDialog(QWidget* parent, const Model::Materials::Material& existing,
                           const Model::Materials::Material& loaded);
    ~MaterialConflictDialog() override;

    // 1 to 4 as above, 0 when no answer is checked.
    int getChosenResolution() const;
    // The id of the current replacement entry; 0 when the list has none.
    int getReplacementMaterialId() const;

    // "#AARRGGBB" of an RGBA colour in 0 to 1, each component truncated.
    static QString materialColorName(const float* color);

private:
    MaterialConflictBaseDialog* form;
    Model::Materials::Material existing;
    Model::Materials::Material loaded;
};

} // namespace Ui
