#pragma once

#include "Core/Operations/objectoperation.h"
#include "Core/Operations/operation.h"
#include "Core/Operations/operationcontext.h"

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

// VolumeOperation: an operation on one cell volume that the user picks the
// way every volume command does. start takes the first selected cell volume,
// or the document's only object, or else prompts and waits for Enter with
// selection mode on; once it has a volume it lets the input observer (when
// there is one) collect the values and calls finish. A document whose only
// object is no cell volume makes finish cancel. cancel prints the name and
// the cancel text and ends the operation.
template <typename Base> class VolumeOperation : public Base
{
public:
    void start() override;
    void cancel() override;

    // The input observer whose notify runs the operation's dialog.
    virtual void setObserver(boost::shared_ptr<Util::IObserver> newObserver)
    {
        observer = newObserver;
    }

    boost::shared_ptr<Model::Automaton::TotalVolume> getVolume() const { return volume; }
    bool isVolumeSelected() const { return volumeSelected; }

protected:
    VolumeOperation(OperationContext* context, std::string name, int operationId,
                    std::string cancelText);

    // The observer start notifies; operations whose observer is shared by
    // the whole class return theirs.
    virtual boost::shared_ptr<Util::IObserver> getObserver() const { return observer; }

    void printMessage(const std::string& suffix);

    OperationContext* context;
    boost::shared_ptr<Model::Automaton::TotalVolume> volume;
    boost::shared_ptr<Util::IObserver> observer;
    bool volumeSelected;

private:
    void volumeChosen();

    std::string cancelText;
};

extern template class VolumeOperation<Operation>;
extern template class VolumeOperation<ObjectOperation>;

} // namespace Operations
} // namespace Core
