#pragma once

#include <vector>

namespace Model {
namespace Automaton {

// The unit sphere as an icosahedron subdivided level times (level 1 and 2;
// any other level gives the icosahedron itself): nine floats per triangle,
// each triangle counter-clockwise seen from outside.
std::vector<float> buildSphereMesh(int level);

} // namespace Automaton
} // namespace Model
