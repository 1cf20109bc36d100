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
// dialog gives nothing, so the step cancels.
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
        if (dialog.exec() != QDialog::Accepted)
            return;
        target->setParameters(dialog.getParameters());
    }

private:
    boost::weak_ptr<Op> operation;
    std::tuple<QWidget*, DialogArgs...> dialogArgs;
};

} // namespace Observers
} // namespace Ui
