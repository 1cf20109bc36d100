#include "UI/startup.h"

#include "Model/Materials/materialfactory.h"
#include "Model/Process/processfactory.h"
#include "Util/colorpalette.h"

namespace Ui {

void initialiseProcessState()
{
    Util::ColorPalette::getCurrentScheme();
    // The process catalogue follows the material catalogue.
    Model::Materials::MaterialFactory::getInstance();
    Model::Process::ProcessFactory::getInstance();
}

} // namespace Ui
