/*
 * Makes a QColorDialog the editor of a colour cell. The view obtains it from createEditor and
 * fills it through setEditorData. On OK, commitData makes the view call setModelData and
 * closeEditor then ends the edit; on Cancel only closeEditor is sent. The event filter keeps the
 * hiding of the dialog from counting as a commit.
 */
#include "UI/coloritemdelegate.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QColorDialog>
#include <QEvent>
#include <QMap>
#include <QModelIndex>
#include <QVariant>

namespace Ui {

namespace {

// A cell whose display value isn't a colour yields an invalid QColor.
QColor shownColor(const QModelIndex& index)
{
    const QVariant value = index.data(Qt::DisplayRole);
    return value.type() == QVariant::Color ? value.value<QColor>() : QColor();
}

} // namespace

ColorItemDelegate::ColorItemDelegate(QObject* parent) : QItemDelegate(parent) {}

QWidget* ColorItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    Q_UNUSED(option);
    auto* dialog = new QColorDialog(parent);
    dialog->setOption(QColorDialog::ShowAlphaChannel);
    dialog->setCurrentColor(shownColor(index));
    // The view learns of the dialog's answer only through these signals.
    ColorItemDelegate* self = const_cast<ColorItemDelegate*>(this);
    // commitData goes first because the view reads the chosen colour from the dialog, which must
    // still be its open editor. Using the delegate as context drops the connection if the delegate
    // is destroyed.
    connect(dialog, &QDialog::accepted, self, [self, dialog]() {
        emit self->commitData(dialog);
        emit self->closeEditor(dialog, QAbstractItemDelegate::NoHint);
    });
    connect(dialog, &QDialog::rejected, self, [self, dialog]() {
        emit self->closeEditor(dialog, QAbstractItemDelegate::RevertModelCache);
    });
    return dialog;
}

void ColorItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* dialog = qobject_cast<QColorDialog*>(editor))
        dialog->setCurrentColor(shownColor(index));
}

void ColorItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const
{
    auto* dialog = qobject_cast<QColorDialog*>(editor);
    if (!dialog || !model)
        return;
    // The colour is read under the display role but written under the edit role, so the model has
    // to tie the two together for the change to show.
    QMap<int, QVariant> roles;
    roles.insert(Qt::EditRole, dialog->currentColor());
    model->setItemData(index, roles);
}

// The base class would fit the editor into the cell's rectangle.
void ColorItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const
{
    Q_UNUSED(editor);
    Q_UNUSED(option);
    Q_UNUSED(index);
}

bool ColorItemDelegate::eventFilter(QObject* object, QEvent* event)
{
    // Returning false lets the dialog handle its hide event as usual, while the base filter, which
    // would commit and close the editor, never sees it.
    if (event->type() == QEvent::Hide && qobject_cast<QColorDialog*>(object))
        return false;
    return QItemDelegate::eventFilter(object, event);
}

} // namespace Ui
