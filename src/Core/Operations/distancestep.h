#pragma once

#include "Core/Operations/abstractdistancecountingautomatonnofinalize.h"
#include "Core/Operations/distancerelaxation.h"

namespace Core {
namespace Operations {

// RelaxingStep<Step>: the steps of a distance step whose processCell is the
// distance relaxation within one limit. Step supplies its cell rule as a
// private rule() const returning a lambda (voxel, newMaterial): whether a
// front cell may change and, if so, the material a change writes.
// processSlab relaxes through relaxSlab with the rule inline, processCell
// through relaxCell with the same rule, so both paths give the same cells.
//
// A step names RelaxingStep<Step> a friend, declares `extern template class
// RelaxingStep<Step>;` after itself and instantiates it at the end of its
// source file: the members are then compiled once, where the rule is seen
// and inlined, and every other file links to that copy.
template <typename Step> class RelaxingStep : public AbstractDistanceCountingAutomatonNoFinalize
{
protected:
    // The relaxation takes only vectors no longer than limit.
    RelaxingStep(Model::Automaton::TotalVolume* volume, float limit);

    void processSlab(unsigned x0, unsigned x1, unsigned slab) override;
    void processCell(unsigned cell, int x0, int x1, CellIndexSet& newFront, unsigned slab) override;

    const float limitSquared;

private:
    const Step& step() const { return static_cast<const Step&>(*this); }
};

// DistanceStep<Step>: a RelaxingStep whose initialisation is a rule per
// cell, the private initCellAt(cell, x, y, z, slab) of Step: initSlab visits
// the slab's cells with it inline, initCell decodes one cell and applies it.
// A step derives from DistanceStep<Step> and is left its constructor, its
// init rule and its cell rule (with the friends and instantiations of both
// templates, as for RelaxingStep).
template <typename Step> class DistanceStep : public RelaxingStep<Step>
{
protected:
    using RelaxingStep<Step>::RelaxingStep;

    void initSlab(unsigned x0, unsigned x1, unsigned slab) override;
    void initCell(unsigned cell, unsigned slab) override;

private:
    Step& step() { return static_cast<Step&>(*this); }
};

// Which face neighbour makes a candidate cell join the initial front of a
// FaceFrontStep.
enum class FrontNeighbour
{
    Occupied,
    Empty
};

// FaceFrontStep<Step>: a RelaxingStep whose initial front is every candidate
// cell with a face neighbour that is occupied (or empty). Step supplies the
// rule per cell as a private setCell(voxel) const that sets the cell's fixed
// flag and vector and returns whether the cell is a candidate. initSlab runs
// it through initSlabFaces; initCell, the one-cell reference, tests the
// neighbours with hasFaceNeighbour. A step derives from FaceFrontStep<Step>
// and names FaceFrontStep<Step> a friend, declares it extern and
// instantiates it, as for RelaxingStep.
template <typename Step> class FaceFrontStep : public RelaxingStep<Step>
{
protected:
    FaceFrontStep(Model::Automaton::TotalVolume* volume, float limit, FrontNeighbour neighbour)
        : RelaxingStep<Step>(volume, limit), occupied(neighbour == FrontNeighbour::Occupied)
    {
    }

    void initSlab(unsigned x0, unsigned x1, unsigned slab) override;
    void initCell(unsigned cell, unsigned slab) override;

private:
    const Step& step() const { return static_cast<const Step&>(*this); }

    const bool occupied;
};

template <typename Step>
RelaxingStep<Step>::RelaxingStep(Model::Automaton::TotalVolume* volume, float limit)
    : AbstractDistanceCountingAutomatonNoFinalize(volume), limitSquared(limit * limit)
{
}

template <typename Step>
void RelaxingStep<Step>::processSlab(unsigned x0, unsigned x1, unsigned slab)
{
    relaxSlab(x0, x1, slab, limitSquared, step().rule());
}

template <typename Step>
void RelaxingStep<Step>::processCell(unsigned cell, int x0, int x1, CellIndexSet& newFront,
                                     unsigned slab)
{
    relaxCell(cell, limitSquared, step().rule(), x0, x1, newFront, slab);
}

template <typename Step> void DistanceStep<Step>::initSlab(unsigned x0, unsigned x1, unsigned slab)
{
    this->initSlabCells(x0, x1, slab,
                        [this, slab](unsigned cell, unsigned x, unsigned y, unsigned z) {
                            step().initCellAt(cell, x, y, z, slab);
                        });
}

template <typename Step> void DistanceStep<Step>::initCell(unsigned cell, unsigned slab)
{
    unsigned x, y, z;
    this->getCellCoordinates(cell, x, y, z);
    step().initCellAt(cell, x, y, z, slab);
}

template <typename Step> void FaceFrontStep<Step>::initSlab(unsigned x0, unsigned x1, unsigned slab)
{
    const auto rule = [this](unsigned, Model::Automaton::Voxel& voxel) {
        return step().setCell(voxel);
    };
    if (occupied)
        this->template initSlabFaces<true>(x0, x1, slab, rule);
    else
        this->template initSlabFaces<false>(x0, x1, slab, rule);
}

template <typename Step> void FaceFrontStep<Step>::initCell(unsigned cell, unsigned slab)
{
    if (step().setCell(this->voxels[cell]) && this->hasFaceNeighbour(cell, occupied))
        this->fronts[slab].insert(cell);
}

} // namespace Operations
} // namespace Core
