#pragma once

#include <QDialog>

namespace Ui {
class AboutForm;

// AboutWindow: the About box: product name, credits, the no-warranty
// statement and the Qt licence note with its links.
class AboutWindow : public QDialog
{
    Q_OBJECT

public:
    explicit AboutWindow(QWidget* parent = nullptr);
    ~AboutWindow() override;

private:
    AboutForm* form;
};

} // namespace Ui
