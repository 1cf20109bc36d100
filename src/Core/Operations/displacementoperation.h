#pragma once

#include "Core/Operations/objectoperation.h"
#include "Util/vector3d.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <string>

#include "Core/Operations/operationcontext.h"

namespace Model {
class Object;
}

namespace Core {
namespace Operations {

// DisplacementOperation: the road that moving and copying objects share.
// Start reads the selection (switching selection mode on and waiting for
// Enter while it is empty), marks the objects the operation works on as
// moving and asks for a displacement, typed into the console as "x, y, z"
// or, on the pointing path, given by clicks in the view; finish translates
// the objects by it. A subclass says which objects it works on (the selected
// ones or clones of them), what finishing does with each besides the
// translation, how it cancels, undoes and redoes, and gives its console lines.
class DisplacementOperation : public ObjectOperation
{
public:
    ~DisplacementOperation() override;

    void start() override;
    void finish() override;

protected:
    // The lines the shared steps print, each whole.
    struct ConsoleLines
    {
        std::string selectionPrompt;
        std::string displacementPrompt;
        std::string destinationPrompt;
        std::string done;
    };

    enum Step
    {
        WaitingForSelection = 0,
        WaitingForDisplacement = 1,
        WaitingForDestination = 2,
        Complete = 3
    };

    DisplacementOperation(std::string name, int operationId, OperationContext* context,
                          ConsoleLines lines);

    // The object to work on for one selected object; an empty pointer leaves
    // the selected object out.
    virtual boost::shared_ptr<Model::Object>
    takeObject(const boost::shared_ptr<Model::Object>& selected) = 0;
    // What finish does with one object once it stands at its new place.
    virtual void placeObject(const boost::shared_ptr<Model::Object>& object);

    // Drops the click and drag requests and releases the console input.
    void releaseInput();
    // Clears the moving flag and the move offset of every object.
    void stopMoving();

    OperationContext* context;
    std::list<boost::shared_ptr<Model::Object>> objects;
    int step;
    bool displacementReceived;
    Util::Vector3D firstPoint;
    Util::Vector3D secondPoint;
    Util::Vector3D displacement;
    Util::Vector3D dragVector;
    int clickCounter;

private:
    void startPointing();
    void followPointer();

    const ConsoleLines lines;
};

} // namespace Operations
} // namespace Core
