#pragma once

#include <QDialog>
#include <QDir>
#include <QString>
#include <QStringList>

namespace Ui {
class ExportDataForm;

namespace Operations {

// ExportDataDialog: asks for the output file and the property of the volume
// to export. It proposes "output.csv" in the export folder, the folder of
// the last accepted output file (the home directory at first), which all
// export dialogs of the process share.
class ExportDataDialog : public QDialog
{
    Q_OBJECT

public:
    ExportDataDialog(QWidget* parent, const QStringList& dataNames);
    ~ExportDataDialog() override;

    QString getDataName() const;
    QString getFileName() const;

    static QDir& exportFolder();

private slots:
    void on_pushButton_clicked();
    void onAccepted();

private:
    ExportDataForm* form;
};

} // namespace Operations
} // namespace Ui
