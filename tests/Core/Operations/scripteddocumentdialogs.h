#pragma once

// Document dialogs answered by the test: each file question takes the next
// scripted answer (an empty text, like a cancelled dialog, once they run
// out) and every question and message is recorded.

#include "Core/Operations/documentdialogs.h"

#include <QString>
#include <QStringList>

namespace TestSupport {

class ScriptedDocumentDialogs : public Core::Operations::DocumentDialogs
{
public:
    struct Question
    {
        QString kind; // "save" or "open"
        QString caption;
        QString directory;
        QString filter;
    };

    QString getSaveFileName(const QString& caption, const QString& directory,
                            const QString& filter) override
    {
        questions.push_back({"save", caption, directory, filter});
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QString getOpenFileName(const QString& caption, const QString& directory,
                            const QString& filter) override
    {
        questions.push_back({"open", caption, directory, filter});
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    void showMessage(const QString& title, const QString& text) override
    {
        messages.append(title + ": " + text);
    }

    QStringList answers;
    std::vector<Question> questions;
    QStringList messages;
};

} // namespace TestSupport
