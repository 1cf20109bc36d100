#pragma once

#include "Model/Process/process.h"

#include <QDialog>

#include <vector>

namespace Ui {
class EditCompatibleMaterialsBaseDialog;

// EditCompatibleMaterialsDialog: for each process of the catalogue, the
// materials it may act on (right) and the other catalogue materials (left);
// ">>" and "<<" move the selected ones across. It works on a copy of the
// process catalogue; whoever runs it stores getProcesses() when it was
// accepted. Ids the material catalogue does not know show in neither list
// and stay in the process's list.
class EditCompatibleMaterialsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit EditCompatibleMaterialsDialog(QWidget* parent = nullptr);
    ~EditCompatibleMaterialsDialog() override;

    std::vector<Model::Process::Process>& getProcesses() { return processes; }

private slots:
    void on_cbxProcess_currentIndexChanged(int index);
    void on_btnInsert_clicked(bool checked);
    void on_btnRemove_clicked(bool checked);

private:
    bool hasCurrentProcess() const;
    void refreshLists();

    EditCompatibleMaterialsBaseDialog* form;
    Model::Process::Process* currentProcess;
    std::vector<Model::Process::Process> processes;
};

} // namespace Ui
