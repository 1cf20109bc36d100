/*
 * Shows the fixed About form, which the window creates and deletes.
 */
#include "UI/aboutwindow.h"

#include "ui_aboutwindow.h"

namespace Ui {

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent), form(new AboutForm)
{
    form->setupUi(this);
}

AboutWindow::~AboutWindow()
{
    delete form;
}

} // namespace Ui
