#pragma once

#include <QDialog>
#include <QDir>

class QCloseEvent;

namespace Core {
namespace Operations {
class RunModelExtraction;
}
} // namespace Core

namespace Ui {
class ExtractModelForm;

namespace Operations {

// ExtractModelDialog: the small modeless tool window of model extraction,
// with one button per step: cut the volume into envelopes, find the
// cantilever segments, save the netlist (as often as wanted). The buttons
// enable one after the other; closing the window ends the extraction. It
// deletes itself when closed.
class ExtractModelDialog : public QDialog
{
    Q_OBJECT

public:
    ExtractModelDialog(QWidget* parent, Core::Operations::RunModelExtraction* operation);
    ~ExtractModelDialog() override;

    // Where the netlist save dialog opens: the home directory at first,
    // then the file chosen last. Shared by all extraction dialogs.
    static QDir& netlistFolder();

public slots:
    void runStepOneClicked();
    void runStepTwoClicked();
    void runStepThreeClicked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ExtractModelForm* form;
    Core::Operations::RunModelExtraction* operation;
};

} // namespace Operations
} // namespace Ui
