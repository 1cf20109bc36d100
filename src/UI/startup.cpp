#include "UI/startup.h"

#include "Util/colorpalette.h"

namespace Ui {

void initialiseProcessState()
{
    Util::ColorPalette::getCurrentScheme();
}

} // namespace Ui
