#pragma once

#include "Util/iobserver.h"

#include <QDialog>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <tuple>
#include <utility>

class QWidget;

namespace Ui {
namespace Observers {

// StepObserver: the input observer of a process step. It is handed the
// operation it serves (weakly: the operation holds the observer) and, on
// notify, runs Dialog(parent, dialogArgs...) modally and, when accepted,
// hands dialog.getParameters() to operation->setParameters. A rejected
// dialog gives nothing, so the step cancels. A step whose dialog needs the
// operation (the chosen volume's height, say) or the catalogue before it
// shows overrides prepare.
template <typename Dialog, typename Op, typename... DialogArgs>
class StepObserver : public Util::IObserver
{
public:
    StepObserver(boost::weak_ptr<Op> operation, QWidget* parent, DialogArgs... dialogArgs)
        : operation(std::move(operation)), dialogArgs(parent, std::move(dialogArgs)...)
    {
    }

    void notify() override
    {
        const boost::shared_ptr<Op> target = operation.lock();
        if (!target)
            return;
        Dialog dialog = std::make_from_tuple<Dialog>(dialogArgs);
        prepare(dialog, *target);
        if (dialog.exec() != QDialog::Accepted)
            return;
        target->setParameters(dialog.getParameters());
    }

protected:
    // Sets the dialog up for the operation, between building and showing it.
    virtual void prepare(Dialog&, Op&) {}

private:
    boost::weak_ptr<Op> operation;
    std::tuple<QWidget*, DialogArgs...> dialogArgs;
};

} // namespace Observers
} // namespace Ui
