#include "UI/windowicon.h"

#include <QColor>

namespace Ui {

QPixmap loadWindowIconPixmap()
{
    QPixmap pixmap(32, 32);
    if (!pixmap.load("icon.ico")) {
        // A failed load leaves the pixmap null, so the square starts afresh.
        pixmap = QPixmap(32, 32);
        pixmap.fill(QColor(207, 8, 12, 255));
    }
    return pixmap;
}

} // namespace Ui
