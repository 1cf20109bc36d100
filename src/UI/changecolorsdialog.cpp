/*
 * Edits working copies of four palette colours together with a scheme number, and writes them to
 * the shared ColorPalette in applyColors. The constructor and loadScheme fill the copies from the
 * palette, while chooseColor changes a single one. All three end in updateSwatches, which keeps
 * the buttons in line with the copies.
 */
#include "UI/changecolorsdialog.h"

#include "Util/colorpalette.h"
#include "ui_changecolorsdialog.h"

#include <QColor>
#include <QColorDialog>
#include <QString>

namespace Ui {
namespace Input {

namespace {

// A Vector3D copies x, y and z only; the alpha travels in w by hand.
void copyColor(Util::Vector3D& target, const Util::Vector4D& source)
{
    target = source;
    target.w = source.w;
}

// Gives two hex digits, truncating and padding with a zero: 0.5 becomes 127 and "7f", 0.02 becomes
// 5 and "05". Components are expected within 0 to 1, because a larger one can need a third digit
// and spoil the colour code.
QString hexComponent(double component)
{
    return QString("%1").arg(static_cast<int>(component * 255), 2, 16, QChar('0'));
}

// The swatch is built from x, y and z, so a colour's alpha doesn't show on its button.
QString swatchStyle(const Util::Vector3D& color)
{
    return QString("background-color : #%1%2%3;\n")
               .arg(hexComponent(color.x), hexComponent(color.y), hexComponent(color.z)) +
           "border: none;";
}

} // namespace

// updateSwatches comes last because it needs both the filled colours and the buttons that setupUi
// creates.
ChangeColorsDialog::ChangeColorsDialog(QWidget* parent)
    : QDialog(parent), form(new ChangeColorsDialogForm),
      scheme(Util::ColorPalette::getCurrentScheme())
{
    copyColor(backgroundColor,
              Util::ColorPalette::getColor(Util::ColorPalette::BackgroundColor, scheme));
    copyColor(gridColor, Util::ColorPalette::getColor(Util::ColorPalette::GridColor, scheme));
    copyColor(objectColor, Util::ColorPalette::getColor(Util::ColorPalette::ObjectColor, scheme));
    copyColor(outlineColor, Util::ColorPalette::getColor(Util::ColorPalette::OutlineColor, scheme));
    form->setupUi(this);
    updateSwatches();
}

ChangeColorsDialog::~ChangeColorsDialog()
{
    delete form;
}

// The four colours go into the custom scheme whichever scheme is chosen, so applying a loaded
// default or low scheme also replaces the custom colours stored earlier.
void ChangeColorsDialog::applyColors()
{
    Util::ColorPalette::setCurrentScheme(scheme);
    Util::ColorPalette::setCustomColor(Util::ColorPalette::BackgroundColor, backgroundColor);
    Util::ColorPalette::setCustomColor(Util::ColorPalette::GridColor, gridColor);
    Util::ColorPalette::setCustomColor(Util::ColorPalette::ObjectColor, objectColor);
    Util::ColorPalette::setCustomColor(Util::ColorPalette::OutlineColor, outlineColor);
}

void ChangeColorsDialog::loadDefaultColor()
{
    loadScheme(0);
}

void ChangeColorsDialog::loadLowColor()
{
    loadScheme(1);
}

void ChangeColorsDialog::changeBgColor()
{
    chooseColor(backgroundColor);
}

void ChangeColorsDialog::changeGridColor()
{
    chooseColor(gridColor);
}

void ChangeColorsDialog::changeObjectColor()
{
    chooseColor(objectColor);
}

void ChangeColorsDialog::changeOutlineColor()
{
    chooseColor(outlineColor);
}

// Scheme numbers in this dialog are 0 for default, 1 for low and 2 for custom. Loading one
// replaces all four working colours, including any picked since the dialog opened.
void ChangeColorsDialog::loadScheme(int newScheme)
{
    scheme = newScheme;
    copyColor(backgroundColor,
              Util::ColorPalette::getColor(Util::ColorPalette::BackgroundColor, scheme));
    copyColor(gridColor, Util::ColorPalette::getColor(Util::ColorPalette::GridColor, scheme));
    copyColor(objectColor, Util::ColorPalette::getColor(Util::ColorPalette::ObjectColor, scheme));
    copyColor(outlineColor, Util::ColorPalette::getColor(Util::ColorPalette::OutlineColor, scheme));
    updateSwatches();
}

// The reference is bound to one of the four colour members, so a pick changes the working copy in
// place.
void ChangeColorsDialog::chooseColor(Util::Vector3D& color)
{
    // QColor takes integers from 0 to 255 here, so 0.5 starts the colour dialog at 127.
    const QColor start(static_cast<int>(color.x * 255), static_cast<int>(color.y * 255),
                       static_cast<int>(color.z * 255), 255);
    const QColor chosen = QColorDialog::getColor(start, this, "Select new color");
    // Cancelling the colour dialog returns an invalid colour, which leaves both the working colour
    // and the scheme unchanged.
    if (chosen.isValid()) {
        color.x = static_cast<float>(chosen.redF());
        color.y = static_cast<float>(chosen.greenF());
        color.z = static_cast<float>(chosen.blueF());
        // The colour dialog offers no alpha, so the colour keeps its own.
        scheme = 2;
    }
    updateSwatches();
}

void ChangeColorsDialog::updateSwatches()
{
    form->btnBgColor->setStyleSheet(swatchStyle(backgroundColor));
    form->btnGridColor->setStyleSheet(swatchStyle(gridColor));
    form->btnDefObjColor->setStyleSheet(swatchStyle(objectColor));
    form->btnDefOutColor->setStyleSheet(swatchStyle(outlineColor));
}

} // namespace Input
} // namespace Ui
