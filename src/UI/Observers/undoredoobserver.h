#pragma once

#include "Util/iobserver.h"

#include <QObject>

namespace Ui {
namespace Observers {

// UndoRedoObserver: turns a change of the undo or the redo stack into the
// stackChanged signal, which the presenter uses to retitle the Undo and Redo
// actions.
class UndoRedoObserver : public QObject, public Util::IObserver
{
    Q_OBJECT

public:
    explicit UndoRedoObserver(QObject* parent = nullptr);
    void notify() override;

signals:
    void stackChanged();
};

} // namespace Observers
} // namespace Ui
