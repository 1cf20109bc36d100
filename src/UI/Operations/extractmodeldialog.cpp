/*
 * Drives model extraction from three buttons, each calling the borrowed operation. Steps one and
 * two disable their own button and enable the next, so detection follows preprocessing, while step
 * three leaves its button enabled and can be repeated. Closing the window finishes the operation
 * and then deletes the dialog.
 */
#include "UI/Operations/extractmodeldialog.h"

#include "Core/Operations/ModelExtraction/runmodelextraction.h"
#include "Util/writabletarget.h"
#include "ui_extractmodeldialog.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QSaveFile>
#include <QTextStream>

namespace Ui {
namespace Operations {

ExtractModelDialog::ExtractModelDialog(QWidget* parent,
                                       Core::Operations::RunModelExtraction* operation)
    : QDialog(parent), form(new ExtractModelForm), operation(operation)
{
    form->setupUi(this);
    setWindowFlags(Qt::Tool);
    setModal(false);
    // Qt deletes the dialog after an accepted close, so it must be created with new and its
    // creator must not delete it again afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
}

ExtractModelDialog::~ExtractModelDialog()
{
    delete form;
}

QDir& ExtractModelDialog::netlistFolder()
{
    static QDir folder(QDir::homePath());
    return folder;
}

void ExtractModelDialog::runStepOneClicked()
{
    operation->runPreprocessing();
    form->btnStepOne->setEnabled(false);
    form->btnStepTwo->setEnabled(true);
}

void ExtractModelDialog::runStepTwoClicked()
{
    operation->runFeatureDetection();
    form->btnStepTwo->setEnabled(false);
    form->btnStepThree->setEnabled(true);
}

void ExtractModelDialog::runStepThreeClicked()
{
    const QString text = operation->getNetlist();
    // With no netlist the file dialog is skipped, and the button stays enabled.
    if (text.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("No model data"),
                                 QStringLiteral("No model data was extracted."), QMessageBox::Ok);
        return;
    }
    const QString fileName =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save netlist"), netlistFolder().path(),
                                     QStringLiteral("Circuit files *.cir"));
    if (fileName.isEmpty())
        return;
    // The next dialog opens in this file's folder with this file proposed.
    netlistFolder().setPath(fileName);

    // A failed write leaves an earlier file as it was.
    QSaveFile file(fileName);
    // The target is checked first, and the file is opened only if no problem is reported.
    bool saved = Util::WritableTarget::problem(fileName).isEmpty() &&
                 file.open(QIODevice::WriteOnly | QIODevice::Text);
    if (saved) {
        QTextStream stream(&file);
        stream.setLocale(QLocale::system());
        stream << text;
        // Moves the text still buffered in the stream to the file, so that the status covers it
        // and commit does not miss its end.
        stream.flush();
        // Commit replaces the target with the finished file. After a stream error it is not
        // called, and the QSaveFile discards what was written.
        saved = stream.status() == QTextStream::Ok && file.commit();
    }
    if (!saved)
        QMessageBox::warning(nullptr, QStringLiteral("File Error"),
                             QStringLiteral("Unable to save to selected file!"), QMessageBox::Ok);
}

void ExtractModelDialog::closeEvent(QCloseEvent* event)
{
    // Finishing ends the operation, which may drop the last other reference
    // to it.
    const boost::shared_ptr<Core::Operations::Operation> keep = operation->getSharedReference();
    operation->finish();
    event->accept();
}

} // namespace Operations
} // namespace Ui
