#pragma once

#include "Core/Operations/ioperationfactory.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <utility>

class ApplicationContext;
class QWidget;

namespace Core {
namespace Operations {
class Operation;
}
} // namespace Core

namespace Ui {

class MainWindowPresenter;

// OperationFactory: builds, for the factory id of a menu action, the
// operation and the input observer that collects its values. Every
// operation gets the presenter's application context, every observer also
// the presenter's main window. Each call builds a fresh operation and a
// fresh observer and keeps no state.
//
// An observer holds one window and its context, so the setters that take
// one keep it in the operation they are given to, never in a slot shared by
// every operation of a class across the program: an operation waiting in
// one window must not be served by the dialog of another, and no observer
// may outlive its window. For the classes whose observer is "per class",
// the newest observer of a window is then the one serving it, since it
// belongs to that window's only running operation.
class OperationFactory : public Core::Operations::IOperationFactory
{
public:
    explicit OperationFactory(MainWindowPresenter* presenter);

    boost::shared_ptr<Core::Operations::Operation> create(unsigned factoryId) override;

    // The pieces a table row is built from.
    template <class Op, class... Args> boost::shared_ptr<Op> makeOperation(Args&&... args) const
    {
        return boost::shared_ptr<Op>(new Op(context(), std::forward<Args>(args)...));
    }
    template <class Obs, class... Args> boost::shared_ptr<Obs> makeObserver(Args&&... args) const
    {
        return boost::shared_ptr<Obs>(
            new Obs(context(), mainWindow(), std::forward<Args>(args)...));
    }
    // Hands the observer to the operation through the given setter and
    // returns the operation.
    template <class Op, class Setter, class Obs>
    static boost::shared_ptr<Core::Operations::Operation>
    attach(boost::shared_ptr<Op> operation, Setter setter, boost::shared_ptr<Obs> observer)
    {
        ((*operation).*setter)(observer);
        return operation;
    }

    // Hands a process step (or any operation with a dialog) its input
    // observer, built with the operation itself, the main window and the
    // dialog's extra arguments.
    template <class Obs, class Op, class... DialogArgs>
    boost::shared_ptr<Core::Operations::Operation>
    withStepObserver(boost::shared_ptr<Op> operation, DialogArgs&&... dialogArgs) const
    {
        operation->setObserver(
            boost::shared_ptr<Obs>(new Obs(boost::weak_ptr<Op>(operation), mainWindow(),
                                           std::forward<DialogArgs>(dialogArgs)...)));
        return operation;
    }

private:
    ApplicationContext* context() const;
    QWidget* mainWindow() const;

    MainWindowPresenter* presenter;
};

} // namespace Ui
