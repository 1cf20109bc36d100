#pragma once

#include <QDialog>

namespace Ui {
class ChangeGridSpacingDialogForm;

namespace Input {

// ChangeGridSpacingDialog: asks for the spacing of the grid the 3-D view
// draws. The spin box starts at 0.0001, since a grid needs lines a positive
// distance apart.
class ChangeGridSpacingDialog : public QDialog
{
    Q_OBJECT

public:
    ChangeGridSpacingDialog(QWidget* parent, float spacing);
    ~ChangeGridSpacingDialog() override;

    float getSpacing() const;

private:
    ChangeGridSpacingDialogForm* form;
};

} // namespace Input
} // namespace Ui
