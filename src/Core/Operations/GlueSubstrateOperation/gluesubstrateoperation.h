#pragma once

#include "Core/Operations/GlueSubstrateOperation/gluesubstrateparameters.h"
#include "Core/Operations/GlueSubstrateOperation/substrategluing.h"
#include "Core/Operations/objectoperation.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model
namespace Util {
class IObserver;
}

namespace Core {
namespace Operations {

class OperationContext;

// GlueSubstrateOperation: the undoable "Glue Volumes" step. It asks for the
// base and then the top cell volume, measures both, lets its observer ask
// where the top goes, and replaces both in the document by the glued
// volume; undo puts the two back. Nothing is recorded in the volume
// registry.
class GlueSubstrateOperation : public ObjectOperation
{
public:
    // Where the operation stands: choosing the base, choosing the top, both
    // chosen, glued.
    enum State
    {
        choosingBase = 0,
        choosingTop = 1,
        bothChosen = 2,
        merged = 3
    };

    explicit GlueSubstrateOperation(OperationContext* context);
    ~GlueSubstrateOperation() override;

    void start() override;
    void cancel() override;
    void finish() override;
    int undo() override;
    void redo() override;

    void setObserver(boost::shared_ptr<Util::IObserver> observer);

    // The limits the dialog offers, from the measurements.
    unsigned getFinalSizeX() const { return geometry.minimumSizeX; }
    unsigned getFinalSizeY() const { return geometry.minimumSizeY; }
    unsigned getMinimumSizeZ() const { return geometry.minimumSizeZ; }
    int getMaxDisplacementX() const { return geometry.maxDisplacementX; }
    int getMaxDisplacementY() const { return geometry.maxDisplacementY; }

    // The placement the dialog accepted; without one the step cancels.
    void setParameters(const GlueSubstrateParameters& values);

    int getState() const { return state; }
    const SubstrateGluing::Geometry& getGeometry() const { return geometry; }
    boost::shared_ptr<Model::Automaton::TotalVolume> getResult() const { return result; }

private:
    void printMessage(const std::string& suffix);
    // The first selected cell volume other than `other`, if any.
    boost::shared_ptr<Model::Automaton::TotalVolume>
    firstSelectedVolume(const boost::shared_ptr<Model::Automaton::TotalVolume>& other);

    OperationContext* context;
    int state;
    SubstrateGluing::Geometry geometry;
    GlueSubstrateParameters parameters;
    bool parametersGiven;
    boost::shared_ptr<Model::Automaton::TotalVolume> base;
    boost::shared_ptr<Model::Automaton::TotalVolume> top;
    boost::shared_ptr<Model::Automaton::TotalVolume> result;
    boost::shared_ptr<Util::IObserver> observer;
};

} // namespace Operations
} // namespace Core
