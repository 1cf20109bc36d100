#pragma once

#include "Core/Operations/PhotolithographyOperation/photolithographymask.h"

namespace Core {
namespace Operations {

// The inputs of a photolithography step.
struct PhotolithographyParameters
{
    // The developed material; the negative photoresist inverts both masks.
    int material = 0;
    PhotolithographyMask bottomMask;
    PhotolithographyMask topMask;
};

} // namespace Operations
} // namespace Core
