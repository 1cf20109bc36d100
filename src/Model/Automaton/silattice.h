#pragma once

namespace Model {
namespace Automaton {

class TotalVolume;

class SiLattice
{
public:
    explicit SiLattice(TotalVolume* volume) : volume(volume) {}
    void build() {}

private:
    TotalVolume* volume;
};

} // namespace Automaton
} // namespace Model
