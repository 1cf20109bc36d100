/*
 * Routes each action's trigger through one QSignalMapper and re-emits the mapped text as
 * activated; numeric ids travel as decimal text, so 12 arrives as "12".
 */
#include "UI/operationmapper.h"

#include <QAction>
#include <QSignalMapper>

namespace Ui {

OperationMapper::OperationMapper(QObject* parent)
    : QObject(parent), signalMapper(new QSignalMapper(this))
{
    connect(signalMapper, &QSignalMapper::mappedString, this, &OperationMapper::activated);
}

void OperationMapper::addMapping(QAction* action, QString text)
{
    connect(action, SIGNAL(triggered()), signalMapper, SLOT(map()));
    signalMapper->setMapping(action, text);
}

void OperationMapper::addMapping(QAction* action, unsigned factoryId)
{
    addMapping(action, QString::number(factoryId));
}

} // namespace Ui
