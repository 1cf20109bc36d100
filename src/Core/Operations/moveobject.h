#pragma once

#include "Core/Operations/objectoperation.h"
#include "Util/vector3d.h"

#include <boost/shared_ptr.hpp>

#include <list>

class ApplicationContext;

namespace Model {
class Object;
}

namespace Core {
namespace Operations {

// MoveObject: translates the selected objects by a displacement typed into
// the console as "x, y, z". Started without a selection it switches
// selection mode on and waits for Enter. Undo moves the objects back.
class MoveObject : public ObjectOperation
{
public:
    explicit MoveObject(ApplicationContext* context);
    ~MoveObject() override;

    void start() override;
    void cancel() override;
    void finish() override;
    int undo() override;
    void redo() override;

private:
    enum Step
    {
        WaitingForSelection = 0,
        WaitingForDisplacement = 1,
        WaitingForDestination = 2,
        Complete = 3
    };

    void startPointing();
    void followPointer();

    ApplicationContext* context;
    std::list<boost::shared_ptr<Model::Object>> objects;
    int step;
    bool displacementReceived;
    Util::Vector3D firstPoint;
    Util::Vector3D secondPoint;
    Util::Vector3D displacement;
    Util::Vector3D dragVector;
    int clickCounter;
};

} // namespace Operations
} // namespace Core
