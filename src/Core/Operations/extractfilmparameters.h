#pragma once

#include <cstdint>

namespace Core {
namespace Operations {

// ExtractFilmParameters: what Extract Film is asked for: the material of
// the body to copy out and whether to turn it upside down.
struct ExtractFilmParameters
{
    std::uint32_t materialId = 0;
    bool invert = false;
};

} // namespace Operations
} // namespace Core
