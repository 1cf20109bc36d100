/*
 * Ties the outermost BusyScope to Qt's stack of override cursors, on which NormalCursor can lay an
 * arrow for a while.
 */
#include "UI/waitcursor.h"

#include "Util/busyscope.h"

#include <QApplication>
#include <QCursor>

namespace Ui {

void installWaitCursor()
{
    Util::BusyScope::setHandlers([] { QApplication::setOverrideCursor(Qt::WaitCursor); },
                                 [] { QApplication::restoreOverrideCursor(); });
}

// The choice is remembered so that the destructor pops just what was pushed here.
NormalCursor::NormalCursor() : pushed(QApplication::overrideCursor() != nullptr)
{
    if (pushed)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
}

NormalCursor::~NormalCursor()
{
    if (pushed)
        QApplication::restoreOverrideCursor();
}

} // namespace Ui
