#pragma once

#include <QItemDelegate>

class QAbstractItemModel;
class QEvent;
class QModelIndex;
class QStyleOptionViewItem;
class QWidget;

namespace Ui {

// ColorItemDelegate: edits a colour cell with a colour dialog (alpha
// channel shown) that starts at the cell's colour. OK writes the dialog's
// colour into the model; Cancel or Escape leaves the cell as it was.
class ColorItemDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit ColorItemDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    // The dialog is a window of its own and keeps the place it opens at.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    // A dialog editor would be committed whenever it hides, Cancel too; its
    // OK and Cancel decide instead.
    bool eventFilter(QObject* object, QEvent* event) override;
};

} // namespace Ui
