#pragma once

#include "Model/Persistence/persistenceregistry.h"
#include "Model/document.h"
#include "UI/consoleinput.h"
#include "UI/interactionstate.h"
#include "UI/operationhistory.h"
#include "UI/selectionmanager.h"
#include "UI/volumeoperationregistry.h"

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
class ApplicationContext
{
public:
    using ObserverList = std::list<boost::shared_ptr<Util::IObserver>>;

    ApplicationContext();
    ApplicationContext(const ApplicationContext&) = delete;
    ApplicationContext& operator=(const ApplicationContext&) = delete;
    ~ApplicationContext();

    // Empty while no operation runs. Input observers copy it and downcast
    // the copy to their operation class.
    boost::shared_ptr<Core::Operations::Operation> currentOperation;

    ConsoleInput* getConsoleInput() { return &consoleInput; }
    InteractionState* getInteractionState() { return &interactionState; }
    Model::Document* getDocument() { return &document; }
    OperationHistory* getOperationHistory() { return &history; }
    ObserverList* getUpdateObservers() { return &updateObservers; }
    SelectionManager* getSelectionManager() { return &selectionManager; }
    Model::Persistence::PersistenceRegistry* getPersistenceRegistry()
    {
        return &persistenceRegistry;
    }
    VolumeOperationRegistry* getVolumeOperationRegistry() { return &volumeOperationRegistry; }

    void setOperationFactory(boost::shared_ptr<Core::Operations::IOperationFactory> factory);

    void activateOperation(unsigned factoryId);
    void cancelCurrentOperation();
    // The two ways an operation ends, called by the operation itself.
    void operationFinished();
    void operationCanceled();

    // Notifies every observer of the list in order (callers pass
    // getUpdateObservers()).
    void notifyUpdate(const ObserverList* observers);

    // The next snapshot serial for a snapshot key: 0, 1, 2, ... for each key
    // over the context's whole life, whichever operation class asks, so no
    // two snapshots of the context share a key and a serial.
    int takeSnapshotSerial(const QString& key);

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
