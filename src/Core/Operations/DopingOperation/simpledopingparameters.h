#pragma once

#include <vector>

namespace Core {
namespace Operations {

// SimpleDopingParameters: the values of simple doping. The dialog gives the
// doped material and the depth; the operation adds the dopable materials
// from the process catalogue (DopingOperation::getDopableMaterials).
struct SimpleDopingParameters
{
    unsigned material = 0;
    float depth = 0;
    std::vector<unsigned> dopableMaterials;
};

} // namespace Operations
} // namespace Core
