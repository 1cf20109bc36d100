#pragma once

#include <QPixmap>

namespace Ui {

// The picture of the application's window icon: "icon.ico" from the working
// directory at its own size, or a 32 x 32 square of the program's red when
// that file cannot be read.
QPixmap loadWindowIconPixmap();

} // namespace Ui
