#pragma once

#include "Util/vector3d.h"

#include <QDialog>

class QPushButton;

namespace Ui {
class ChangeColorsDialogForm;

namespace Input {

// ChangeColorsDialog: edits the background, grid, default object and default
// outline colours of the colour palette and chooses its current scheme.
// Loading the default or low scheme copies that scheme's colours; picking a
// colour switches to the custom scheme. Nothing outside the dialog changes
// until applyColors, which also stores the four colours, alpha included, as
// the custom scheme.
class ChangeColorsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ChangeColorsDialog(QWidget* parent);
    ~ChangeColorsDialog() override;

    void applyColors();

public slots:
    void loadDefaultColor();
    void loadLowColor();
    void changeBgColor();
    void changeGridColor();
    void changeObjectColor();
    void changeOutlineColor();

private:
    void loadScheme(int newScheme);
    void chooseColor(Util::Vector3D& color);
    void updateSwatches();

    ChangeColorsDialogForm* form;
    int scheme;
    Util::Vector3D backgroundColor;
    Util::Vector3D gridColor;
    Util::Vector3D objectColor;
    Util::Vector3D outlineColor;
};

} // namespace Input
} // namespace Ui
