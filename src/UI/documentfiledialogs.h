#pragma once

#include "Core/Operations/documentdialogs.h"

#include <boost/shared_ptr.hpp>

namespace Ui {

// DocumentFileDialogs: the document operations' questions answered with the
// standard file dialogs (no parent) and information boxes. getInstance is
// what every window's document operations use; a test may put dialogs of its
// own in its place.
class DocumentFileDialogs : public Core::Operations::DocumentDialogs
{
public:
    QString getSaveFileName(const QString& caption, const QString& directory,
                            const QString& filter) override;
    QString getOpenFileName(const QString& caption, const QString& directory,
                            const QString& filter) override;
    void showMessage(const QString& title, const QString& text) override;

    static boost::shared_ptr<Core::Operations::DocumentDialogs> getInstance();
    // An empty pointer brings the standard dialogs back.
    static void setInstance(boost::shared_ptr<Core::Operations::DocumentDialogs> dialogs);
};

} // namespace Ui
