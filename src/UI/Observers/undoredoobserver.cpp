/*
 * Relays notify() as a Qt signal, without telling which stack changed.
 */
#include "UI/Observers/undoredoobserver.h"

namespace Ui {
namespace Observers {

UndoRedoObserver::UndoRedoObserver(QObject* parent) : QObject(parent) {}

void UndoRedoObserver::notify()
{
    emit stackChanged();
}

} // namespace Observers
} // namespace Ui
