/*
 * Emits updateGL once for each notify and keeps no state itself.
 */
#include "UI/Observers/updateobserver.h"

namespace Ui {
namespace Observers {

UpdateObserver::UpdateObserver(QObject* parent) : QObject(parent) {}

void UpdateObserver::notify()
{
    emit updateGL();
}

} // namespace Observers
} // namespace Ui
