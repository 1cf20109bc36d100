/*
 * Turns the two callbacks of a process-list read into modal boxes, so the read waits until the
 * user has answered.
 */
#include "UI/BatchRun/processlistdialogprompts.h"

#include "UI/materialconflictdialog.h"

#include <QMessageBox>

namespace Ui {

int ProcessListDialogPrompts::resolveMaterialConflict(const Model::Materials::Material& existing,
                                                      const Model::Materials::Material& loaded,
                                                      int* replacementId)
{
    MaterialConflictDialog dialog(nullptr, existing, loaded);
    // A cancelled dialog leaves *replacementId as the caller set it and returns 0, which the
    // archiver treats like answer 3: the loaded material is added under a new id.
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    *replacementId = dialog.getReplacementMaterialId();
    return dialog.getChosenResolution();
}

void ProcessListDialogPrompts::listUpdated()
{
    QMessageBox::warning(nullptr, QObject::tr("Updated List"),
                         QObject::tr("The process list you loaded is in an old format. It has been "
                                     "updated automatically. We recommend you save this updated "
                                     "version."),
                         QMessageBox::Ok);
}

} // namespace Ui
