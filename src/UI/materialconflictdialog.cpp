/*
 * Fills a form with the two clashing materials and a list of all catalogue materials, then
 * translates the checked radio button into a number for the caller. The list matters only for
 * answer 4, and is enabled only while that button is checked. Nothing is changed in the catalogue
 * here; the caller acts on the answer.
 */
#include "UI/materialconflictdialog.h"

#include "Model/Materials/materialfactory.h"
#include "ui_materialconflictdialog.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace Ui {

namespace {

QPixmap swatch(const QColor& color, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(color);
    return pixmap;
}

int channel(float component)
{
    // The fraction is cut off, not rounded: 0.5 gives 127 and 1.0 gives 255.
    return static_cast<int>(component * 255);
}

} // namespace

MaterialConflictDialog::MaterialConflictDialog(QWidget* parent,
                                               const Model::Materials::Material& existing,
                                               const Model::Materials::Material& loaded)
    : QDialog(parent), form(new MaterialConflictBaseDialog), existing(existing), loaded(loaded)
{
    form->setupUi(this);
    QColor color;
    color.setNamedColor(materialColorName(existing.getColor()));
    form->lblExistingMaterialColor->setPixmap(swatch(color, 20));
    form->lblExistingMaterialName->setText(existing.getName());
    color.setNamedColor(materialColorName(loaded.getColor()));
    form->lblLoadedMaterialColor->setPixmap(swatch(color, 20));
    form->lblLoadedMaterialName->setText(loaded.getName());

    for (const Model::Materials::Material& material :
         Model::Materials::MaterialFactory::getInstance()->getMaterials()) {
        const float* rgba = material.getColor();
        const QColor entryColor(channel(rgba[0]), channel(rgba[1]), channel(rgba[2]),
                                channel(rgba[3]));
        // The id travels as the entry's data, so getReplacementMaterialId does not depend on the
        // order of the list or on names being unique. It is stored as unsigned and read back with
        // toUInt.
        form->cbxAlternateMaterial->addItem(QIcon(swatch(entryColor, 100)), material.getName(),
                                            QVariant(static_cast<unsigned>(material.getId())));
    }
    form->cbxAlternateMaterial->setEnabled(false);
    // The signal carries the button's new state, so one connection both enables and disables the
    // list.
    connect(form->radReplaceLoadedByAnother, &QRadioButton::toggled, form->cbxAlternateMaterial,
            &QWidget::setEnabled);
}

MaterialConflictDialog::~MaterialConflictDialog()
{
    delete form;
}

int MaterialConflictDialog::getChosenResolution() const
{
    if (form->radAddLoadedAsNew->isChecked())
        return 3;
    if (form->radReplaceExistingByLoaded->isChecked())
        return 2;
    if (form->radReplaceLoadedByAnother->isChecked())
        return 4;
    if (form->radReplaceLoadedByExisting->isChecked())
        return 1;
    return 0;
}

int MaterialConflictDialog::getReplacementMaterialId() const
{
    // An empty list has current index -1 and no data to read.
    if (form->cbxAlternateMaterial->currentIndex() < 0)
        return 0;
    return static_cast<int>(form->cbxAlternateMaterial->currentData().toUInt());
}

QString MaterialConflictDialog::materialColorName(const float* color)
{
    // Two digits padded with a zero keep the text at nine characters, the form in which QColor
    // reads alpha first. The colour {1, 0.5, 0, 1} becomes "#FFFF7F00".
    const auto hex = [](float component) {
        return QStringLiteral("%1").arg(channel(component), 2, 16, QLatin1Char('0')).toUpper();
    };
    return QStringLiteral("#") + hex(color[3]) + hex(color[0]) + hex(color[1]) + hex(color[2]);
}

} // namespace Ui
