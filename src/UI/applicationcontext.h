#pragma once

#include "Core/Operations/operationcontext.h"
#include "Core/Operations/volumeoperationregistry.h"
#include "Model/Persistence/persistenceregistry.h"
#include "Model/document.h"
#include "UI/consoleinput.h"
#include "UI/interactionstate.h"
#include "UI/operationhistory.h"
#include "UI/selectionmanager.h"

#include <QString>
#include <boost/shared_ptr.hpp>

#include <list>
#include <map>

namespace Core {
namespace Operations {
class IOperationFactory;
class Operation;
} // namespace Operations
} // namespace Core
namespace Util {
class IObserver;
}

// ApplicationContext: everything one main window's operations work with:
// the running operation, console input, interaction state, document,
// history, update observers, selection, persistence registry (with the undo
// and redo scratch files), per-volume registry and the operation factory.
// At most one operation runs at a time: activating one cancels the running
// one first. Members are built in declaration order and destroyed in
// reverse, so the scratch files exist exactly as long as the context.
class ApplicationContext : public Core::Operations::OperationContext
{
public:
    using ObserverList = std::list<boost::shared_ptr<Util::IObserver>>;

    ApplicationContext();
    ApplicationContext(const ApplicationContext&) = delete;
    ApplicationContext& operator=(const ApplicationContext&) = delete;
    ~ApplicationContext() override;

    // Empty while no operation runs. Input observers copy it and downcast
    // the copy to their operation class.
    boost::shared_ptr<Core::Operations::Operation> currentOperation;

    ConsoleInput* getConsoleInput() { return &consoleInput; }
    InteractionState* getInteractionState() { return &interactionState; }
    Model::Document* getDocument() override { return &document; }
    OperationHistory* getOperationHistory() { return &history; }
    ObserverList* getUpdateObservers() { return &updateObservers; }
    SelectionManager* getSelectionManager() { return &selectionManager; }
    Model::Persistence::PersistenceRegistry* getPersistenceRegistry() override
    {
        return &persistenceRegistry;
    }
    VolumeOperationRegistry* getVolumeOperationRegistry() override
    {
        return &volumeOperationRegistry;
    }

    void setOperationFactory(boost::shared_ptr<Core::Operations::IOperationFactory> factory);

    void activateOperation(unsigned factoryId);
    void cancelCurrentOperation();
    // The two ways an operation ends, called by the operation itself.
    void operationFinished() override;
    void operationCanceled() override;

    // Notifies every observer of the list in order (callers pass
    // getUpdateObservers()).
    void notifyUpdate(const ObserverList* observers);

    // The next snapshot serial for a snapshot key: 0, 1, 2, ... for each key
    // over the context's whole life, whichever operation class asks, so no
    // two snapshots of the context share a key and a serial.
    int takeSnapshotSerial(const QString& key) override;

    // What the operations use, passed on to the console, the interaction
    // state and the selection manager.
    void printMessage(const std::string& text) override;
    void waitForEnter(Core::Operations::Operation* requester) override;
    void requestInt(Core::Operations::Operation* requester, int* target) override;
    void requestDouble(Core::Operations::Operation* requester, double* target) override;
    void requestString(Core::Operations::Operation* requester, std::string* target) override;
    void requestAnyLine(Core::Operations::Operation* requester) override;
    void requestVector(Core::Operations::Operation* requester, Util::Vector4D* target,
                       bool* received) override;
    void resetInput() override;
    void clearInputReceiver() override;
    std::list<boost::shared_ptr<Model::Object>> getSelectedObjects() override;
    void setSelectionMode(bool on) override;
    void clearSelection() override;
    void requestClick(Core::Operations::ObjectOperation* requester, Util::Vector3D* point,
                      int* counter) override;
    void requestDrag(Core::Operations::ObjectOperation* requester, Util::Vector4D* vector,
                     Util::Vector3D* point) override;
    void clearPointerRequests() override;
    // Notifies the context's own update observers.
    void notifyUpdate() override;

private:
    ConsoleInput consoleInput;
    InteractionState interactionState;
    Model::Document document;
    OperationHistory history;
    ObserverList updateObservers;
    SelectionManager selectionManager;
    Model::Persistence::PersistenceRegistry persistenceRegistry;
    VolumeOperationRegistry volumeOperationRegistry;
    boost::shared_ptr<Core::Operations::IOperationFactory> operationFactory;
    std::map<QString, int> snapshotSerials;
};
