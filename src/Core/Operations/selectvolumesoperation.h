#pragma once

#include "Core/Operations/operation.h"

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

// SelectVolumesOperation: the start of a batch run. It takes the first
// selected cell volume, or, when the user types a line starting with N,
// none, and then has its observer run the batch-run window. Only the
// selection counts, never the document's only object. Nothing of it reaches
// the undo history.
class SelectVolumesOperation : public Operation
{
public:
    explicit SelectVolumesOperation(OperationContext* context);
    ~SelectVolumesOperation() override;

    // The observer that runs the batch-run window; kept by this operation,
    // as the factory builds one per activation and window.
    void setObserver(boost::shared_ptr<Util::IObserver> observer);
    // The chosen volume; empty before the choice and after the answer N.
    boost::shared_ptr<Model::Automaton::TotalVolume> getVolume() const;

    void start() override;
    void cancel() override;
    void finish() override;

private:
    OperationContext* context;
    bool choiceMade;
    boost::shared_ptr<Model::Automaton::TotalVolume> volume;
    std::string consoleText;
    boost::shared_ptr<Util::IObserver> observer;
};

} // namespace Operations
} // namespace Core
