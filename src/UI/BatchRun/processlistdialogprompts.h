#pragma once

#include "UI/BatchRun/processlistprompts.h"

namespace Ui {

// ProcessListDialogPrompts: asks a process-list read's questions with the
// material-conflict dialog and tells of an updated old list in a warning
// box, both without parent as the batch window's loads do.
class ProcessListDialogPrompts : public ProcessListPrompts
{
public:
    int resolveMaterialConflict(const Model::Materials::Material& existing,
                                const Model::Materials::Material& loaded,
                                int* replacementId) override;
    void listUpdated() override;
};

} // namespace Ui
