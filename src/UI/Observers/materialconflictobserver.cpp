/*
 * Shows the two clashing materials in a modal dialog and turns the user's choice into one of the
 * open operation's four resolve calls. The materials are fetched and settled through static
 * functions, so the current operation is checked only for its type.
 */
#include "UI/Observers/materialconflictobserver.h"

#include "Core/Operations/opendocumentoperation.h"
#include "UI/applicationcontext.h"
#include "UI/materialconflictdialog.h"
#include "UI/waitcursor.h"

#include <boost/pointer_cast.hpp>

namespace Ui {
namespace Observers {

MaterialConflictObserver::MaterialConflictObserver(ApplicationContext* context, QWidget* mainWindow)
    : context(context), mainWindow(mainWindow), hasWindow(mainWindow != nullptr)
{
}

void MaterialConflictObserver::notify()
{
    using Core::Operations::OpenDocumentOperation;
    // A null mainWindow alone is ambiguous: hasWindow tells a window since destroyed, where
    // notify() stops, from an observer created without one, which still asks.
    if (hasWindow && !mainWindow)
        return;
    if (!boost::dynamic_pointer_cast<OpenDocumentOperation>(context->currentOperation))
        return;
    Model::Materials::Material existing;
    Model::Materials::Material loaded;
    OpenDocumentOperation::getConflictingMaterials(existing, loaded);
    MaterialConflictDialog dialog(mainWindow, existing, loaded);
    int answer = QDialog::Rejected;
    {
        // The question comes in the middle of a read.
        NormalCursor normal;
        // The enclosing block ends the life of the NormalCursor before any resolve function is
        // called.
        answer = dialog.exec();
    }
    if (answer != QDialog::Accepted)
        return;
    switch (dialog.getChosenResolution()) {
    case 1:
        OpenDocumentOperation::resolveConflictUseExisting();
        break;
    case 2:
        OpenDocumentOperation::resolveConflictReplaceExisting();
        break;
    case 3:
        OpenDocumentOperation::resolveConflictAddAsNew();
        break;
    case 4:
        OpenDocumentOperation::resolveConflictUseOther(dialog.getReplacementMaterialId());
        break;
    default:
        break;
    }
}

} // namespace Observers
} // namespace Ui
