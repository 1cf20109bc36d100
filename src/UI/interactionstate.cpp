/*
 * Stores and hands out the selection copy and the pending click and drag requests, each access
 * under the same mutex. Both kinds of request write the one point place, so a later request
 * replaces the point pointer of an earlier one, while the two requesters are kept apart.
 */
#include "UI/interactionstate.h"

#include <QMutexLocker>

InteractionState::InteractionState()
    : clickRequester(nullptr), dragRequester(nullptr), clickCounterPlace(nullptr),
      pointPlace(nullptr), dragVectorPlace(nullptr)
{
}

std::list<boost::shared_ptr<Model::Object>> InteractionState::getSelectedObjects()
{
    QMutexLocker lock(&mutex);
    // The returned list is copied before the lock's destructor runs, so the copy is made under the
    // mutex.
    return selectedObjects;
}

void InteractionState::setSelectedObjects(
    const std::list<boost::shared_ptr<Model::Object>>& objects)
{
    QMutexLocker lock(&mutex);
    selectedObjects = objects;
}

void InteractionState::requestClick(Core::Operations::ObjectOperation* requester,
                                    Util::Vector3D* point, int* counter)
{
    QMutexLocker lock(&mutex);
    clickRequester = requester;
    pointPlace = point;
    clickCounterPlace = counter;
}

void InteractionState::requestDrag(Core::Operations::ObjectOperation* requester,
                                   Util::Vector4D* vector, Util::Vector3D* point)
{
    QMutexLocker lock(&mutex);
    dragRequester = requester;
    dragVectorPlace = vector;
    pointPlace = point;
}

void InteractionState::clearRequests()
{
    QMutexLocker lock(&mutex);
    clickRequester = nullptr;
    dragRequester = nullptr;
}
