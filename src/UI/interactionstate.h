#pragma once

#include <QMutex>
#include <boost/shared_ptr.hpp>

#include <list>

namespace Core {
namespace Operations {
class ObjectOperation;
}
} // namespace Core
namespace Model {
class Object;
}
namespace Util {
class Vector3D;
class Vector4D;
} // namespace Util

// InteractionState: what operations read of the user's interaction with the
// view: a copy of the selection, and the click and drag requests that Move
// and Copy leave for the view. Everything is guarded by one mutex, so any
// thread may read the selection copy.
class InteractionState
{
public:
    InteractionState();
    InteractionState(const InteractionState&) = delete;
    InteractionState& operator=(const InteractionState&) = delete;

    std::list<boost::shared_ptr<Model::Object>> getSelectedObjects();
    void setSelectedObjects(const std::list<boost::shared_ptr<Model::Object>>& objects);

    void requestClick(Core::Operations::ObjectOperation* requester, Util::Vector3D* point,
                      int* counter);
    void requestDrag(Core::Operations::ObjectOperation* requester, Util::Vector4D* vector,
                     Util::Vector3D* point);
    // Forgets both requesters; the places stay as they are.
    void clearRequests();

private:
    QMutex mutex;
    Core::Operations::ObjectOperation* clickRequester;
    Core::Operations::ObjectOperation* dragRequester;
    int* clickCounterPlace;
    Util::Vector3D* pointPlace;
    Util::Vector4D* dragVectorPlace;
    std::list<boost::shared_ptr<Model::Object>> selectedObjects;
};
