#pragma once

#include "Core/Operations/Visualization/cutmask.h"

#include <vector>

namespace Model {
namespace Automaton {
class TotalVolume;
class Voxel;
} // namespace Automaton
} // namespace Model

namespace Core {
namespace Operations {

// CutCellVolume: raises, lowers or clears the cut counters of every cell in
// the columns of a volume that a mask does not spare. Columns beyond the
// mask are cut; a mask whose bit count does not match its size spares
// nothing. Each run holds the volume's cell mutex and works in x slabs on
// the global thread pool; slabs never share a column.
class CutCellVolume
{
public:
    // The x slabs of a run over sizeX columns with the given thread count:
    // the first sizeX % threads slabs one column wider. None (the caller
    // runs the columns itself) when a slab would be at most one column wide.
    struct Slab
    {
        unsigned begin;
        unsigned end;
    };
    static std::vector<Slab> splitIntoSlabs(unsigned sizeX, unsigned threads);

    CutCellVolume(Model::Automaton::TotalVolume* volume, const CutMask& mask);

    void cut();
    void uncut();
    void runClear();

    bool isSpared(unsigned x, unsigned y) const { return columnMask[x * sizeY + y]; }

private:
    enum class Action
    {
        Cut,
        Uncut,
        Clear
    };

    void run(Action action);
    void runColumns(Action action, unsigned first, unsigned end,
                    Model::Automaton::Voxel* cells) const;

    Model::Automaton::TotalVolume* volume;
    unsigned sizeX;
    unsigned sizeY;
    unsigned sizeZ;
    std::vector<bool> columnMask;
    unsigned threadCount;
};

} // namespace Operations
} // namespace Core
