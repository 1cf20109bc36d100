#pragma once

#include "Model/Materials/material.h"

namespace Ui {

// ProcessListPrompts: the questions and notices a process-list read puts to
// the user, kept apart so the reader runs without widgets (tests, fuzzing).
class ProcessListPrompts
{
public:
    virtual ~ProcessListPrompts() = default;

    // The catalogue holds the loaded material's id under another name.
    // Returns 1 keep the existing material, 2 replace it by the loaded one,
    // 3 add the loaded one under a new id, 4 use the material of
    // *replacementId; 0 when the question was dismissed.
    virtual int resolveMaterialConflict(const Model::Materials::Material& existing,
                                        const Model::Materials::Material& loaded,
                                        int* replacementId) = 0;
    // The list was in the old format and has been brought up to date.
    virtual void listUpdated() = 0;
};

} // namespace Ui
