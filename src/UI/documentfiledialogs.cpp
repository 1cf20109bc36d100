/*
 * Answers the document operations' file name questions and messages with Qt's modal dialogs,
 * unless setInstance has put another implementation in place for getInstance to return.
 */
#include "UI/documentfiledialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace Ui {

namespace {

// Holds the replacement in a function static, so it is ready at first use whatever order other
// statics are set up in.
boost::shared_ptr<Core::Operations::DocumentDialogs>& replacement()
{
    static boost::shared_ptr<Core::Operations::DocumentDialogs> dialogs;
    return dialogs;
}

} // namespace

QString DocumentFileDialogs::getSaveFileName(const QString& caption, const QString& directory,
                                             const QString& filter)
{
    return QFileDialog::getSaveFileName(nullptr, caption, directory, filter);
}

QString DocumentFileDialogs::getOpenFileName(const QString& caption, const QString& directory,
                                             const QString& filter)
{
    return QFileDialog::getOpenFileName(nullptr, caption, directory, filter);
}

void DocumentFileDialogs::showMessage(const QString& title, const QString& text)
{
    QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
}

boost::shared_ptr<Core::Operations::DocumentDialogs> DocumentFileDialogs::getInstance()
{
    // Built on the first call, even when a replacement is set, and shared by later callers.
    static const boost::shared_ptr<Core::Operations::DocumentDialogs> standard(
        new DocumentFileDialogs);
    return replacement() ? replacement() : standard;
}

// Callers that already hold an instance keep it; only later getInstance calls see the change.
void DocumentFileDialogs::setInstance(boost::shared_ptr<Core::Operations::DocumentDialogs> dialogs)
{
    replacement() = dialogs;
}

} // namespace Ui
