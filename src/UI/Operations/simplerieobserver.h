/*
 * Fills the etching dialog's material list in the gap between building and showing it:
 * StepObserver::notify creates the dialog, calls prepare, runs it modally and hands the accepted
 * parameters to the operation.
 */
#pragma once

#include "Core/Operations/SimpleReactiveIonEtchingOperation/simplereactiveionetchingoperation.h"
#include "UI/Operations/materialcombo.h"
#include "UI/Operations/simpleriedialog.h"
#include "UI/Operations/stepobserver.h"

namespace Ui {
namespace Observers {

// SimpleRIEObserver: the reactive-ion etching dialog with every material of
// the catalogue.
class SimpleRIEObserver : public StepObserver<Operations::SimpleRIEDialog,
                                              Core::Operations::SimpleReactiveIonEtchingOperation>
{
public:
    using StepObserver::StepObserver;

protected:
    // The operation stays unnamed because nothing in it shapes this dialog.
    void prepare(Operations::SimpleRIEDialog& dialog,
                 Core::Operations::SimpleReactiveIonEtchingOperation&) override
    {
        dialog.fillFilmCombo(Operations::MaterialCombo::catalogueMaterials());
    }
};

} // namespace Observers
} // namespace Ui
