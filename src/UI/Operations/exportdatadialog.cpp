/*
 * Asks for a data name and an output file, starting from a folder shared between dialogs. The line
 * edit holds the file name, whether proposed, typed or browsed, and accepting the dialog stores
 * its folder for the next one.
 */
#include "UI/Operations/exportdatadialog.h"

#include "ui_exportdatadialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace Ui {
namespace Operations {

ExportDataDialog::ExportDataDialog(QWidget* parent, const QStringList& dataNames)
    : QDialog(parent), form(new ExportDataForm)
{
    form->setupUi(this);
    // The grid moves from its placeholder widget to the dialog, so the
    // contents follow the dialog's size.
    setLayout(form->topGridLayout);
    for (const QString& name : dataNames)
        form->comboBox->addItem(name, name);
    form->lineEdit->setText(exportFolder().path() + QDir::separator() +
                            QStringLiteral("output.csv"));
    connect(this, &QDialog::accepted, this, &ExportDataDialog::onAccepted);
}

ExportDataDialog::~ExportDataDialog()
{
    delete form;
}

QString ExportDataDialog::getDataName() const
{
    return form->comboBox->currentText();
}

QString ExportDataDialog::getFileName() const
{
    return form->lineEdit->text();
}

// The static is created on first use and returned by reference, so onAccepted can assign to it.
QDir& ExportDataDialog::exportFolder()
{
    static QDir folder(QDir::homePath());
    return folder;
}

void ExportDataDialog::on_pushButton_clicked()
{
    const QString chosen =
        QFileDialog::getSaveFileName(this, QStringLiteral("Choose Output File"),
                                     exportFolder().path(), QStringLiteral("CSV File (*.csv)"));
    // A cancelled file dialog returns an empty string, and the earlier file name then stays.
    if (!chosen.isEmpty())
        form->lineEdit->setText(chosen);
}

void ExportDataDialog::onAccepted()
{
    // Accepting with /data/run/a.csv makes the next dialog propose output.csv in /data/run. A
    // relative name is resolved against the working directory.
    exportFolder() = QFileInfo(form->lineEdit->text()).absoluteDir();
}

} // namespace Operations
} // namespace Ui
