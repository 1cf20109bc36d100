#pragma once

#include <QObject>
#include <QString>

class QAction;
class QSignalMapper;

namespace Ui {

// OperationMapper: gathers the triggered signals of many actions into one
// activated signal that carries the text the action was mapped to. The main
// window keeps one for the operation actions (factory ids as decimal text)
// and one for the view presets (view names).
class OperationMapper : public QObject
{
    Q_OBJECT

public:
    explicit OperationMapper(QObject* parent = nullptr);

    void addMapping(QAction* action, QString text);
    void addMapping(QAction* action, unsigned factoryId);

signals:
    void activated(QString operationId);

private:
    QSignalMapper* signalMapper;
};

} // namespace Ui
