#pragma once

#include <QString>

namespace Core {
namespace Operations {

// DocumentDialogs: the questions and messages of saving and opening
// documents, put behind an interface so the operations stay free of widgets.
// The program answers them with the standard file dialogs and message boxes
// (Ui::DocumentFileDialogs); a test answers them itself.
class DocumentDialogs
{
public:
    virtual ~DocumentDialogs() = default;

    // The chosen path, or an empty text when the user cancels.
    virtual QString getSaveFileName(const QString& caption, const QString& directory,
                                    const QString& filter) = 0;
    virtual QString getOpenFileName(const QString& caption, const QString& directory,
                                    const QString& filter) = 0;
    // An information message with one Ok button.
    virtual void showMessage(const QString& title, const QString& text) = 0;
};

} // namespace Operations
} // namespace Core
