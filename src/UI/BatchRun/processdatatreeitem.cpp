// The tree row of a step, apart from the rest of ProcessData because it
// needs the widget library, which the batch executor does not link.

#include "UI/BatchRun/processdata.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace Ui {

QTreeWidgetItem* ProcessData::buildTreeItem(QTreeWidget* tree, unsigned position) const
{
    QTreeWidgetItem* item = new QTreeWidgetItem(tree, 0);
    item->setText(0, QString::number(position));
    item->setText(1, getProcessTypeName(processType));
    for (const auto& parameter : parameters) {
        const auto visibility = parameterVisibility.find(parameter.first);
        if (visibility == parameterVisibility.end() || !visibility->second)
            continue;
        QTreeWidgetItem* child = new QTreeWidgetItem(item);
        child->setText(2, parameter.first);
        child->setText(3, parameter.second.toString());
        const auto color = parameters.find(parameter.first + QStringLiteral("_Color"));
        if (color != parameters.end()) {
            QPixmap swatch(25, 25);
            swatch.fill(color->second.value<QColor>());
            child->setIcon(3, QIcon(swatch));
        }
    }
    item->setData(1, Qt::UserRole, QVariant(static_cast<unsigned>(id)));
    return item;
}

} // namespace Ui
