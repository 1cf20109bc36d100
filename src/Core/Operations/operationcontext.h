#pragma once

#include "Core/Operations/volumeoperationregistry.h"
#include "Model/Persistence/persistenceregistry.h"
#include "Model/document.h"

#include <QString>

#include <boost/shared_ptr.hpp>

#include <list>
#include <string>

namespace Model {
class Object;
}
namespace Util {
class Vector3D;
class Vector4D;
} // namespace Util

namespace Core {
namespace Operations {

class ObjectOperation;
class Operation;

// OperationContext: what an operation may use of the window it runs in:
// the console (messages and value requests), the view's selection and
// pointer requests, the document, the update notification and the two ways
// an operation ends. The shell's application context implements it, so the
// operations never see the interface they run under.
class OperationContext
{
public:
    virtual ~OperationContext() = default;

    // Console: messages and requests. A request calls the requester's start
    // again once the line is read.
    virtual void printMessage(const std::string& text) = 0;
    virtual void waitForEnter(Operation* requester) = 0;
    virtual void requestInt(Operation* requester, int* target) = 0;
    virtual void requestDouble(Operation* requester, double* target) = 0;
    virtual void requestString(Operation* requester, std::string* target) = 0;
    virtual void requestAnyLine(Operation* requester) = 0;
    virtual void requestVector(Operation* requester, Util::Vector4D* target, bool* received) = 0;
    // Ends any pending console request and any wait for Enter.
    virtual void resetInput() = 0;
    // Forgets the console's receiver only.
    virtual void clearInputReceiver() = 0;

    // View: the selection, selection mode and pointer requests.
    virtual std::list<boost::shared_ptr<Model::Object>> getSelectedObjects() = 0;
    virtual void setSelectionMode(bool on) = 0;
    virtual void clearSelection() = 0;
    virtual void requestClick(ObjectOperation* requester, Util::Vector3D* point, int* counter) = 0;
    virtual void requestDrag(ObjectOperation* requester, Util::Vector4D* vector,
                             Util::Vector3D* point) = 0;
    virtual void clearPointerRequests() = 0;

    // The document the operations add objects to and remove them from.
    virtual Model::Document* getDocument() = 0;
    virtual Model::Persistence::PersistenceRegistry* getPersistenceRegistry() = 0;
    virtual VolumeOperationRegistry* getVolumeOperationRegistry() = 0;
    // The next serial for a volume snapshot key (see VolumeSnapshot).
    virtual int takeSnapshotSerial(const QString& key) = 0;

    // Tells the window's update observers that the model changed.
    virtual void notifyUpdate() = 0;
    // The two ways an operation ends, called by the operation itself.
    virtual void operationFinished() = 0;
    virtual void operationCanceled() = 0;
};

} // namespace Operations
} // namespace Core
