#pragma once

#include "platform/user_dialogs.h"

#include <QList>
#include <QQueue>

#include <functional>

namespace testkit {

// Answers the program's dialogs from queues filled by the test, and records
// every message shown. Installed for its lifetime. An empty queue answers a
// question with Yes and cancels a file or folder dialog.
class ScriptedDialogs : public UserDialogs {
public:
    struct Message {
        QString caption;
        QString text;
        Icon icon;
        QString details;
    };

    ScriptedDialogs() { setUserDialogs(this); }
    ~ScriptedDialogs() override { setUserDialogs(nullptr); }

    QQueue<bool> answers;
    QQueue<QStringList> openAnswers;
    QQueue<QString> folderAnswers;
    QQueue<QString> saveAnswers;

    // Runs inside showMessage, after the message is recorded, while the
    // program waits for the box to close: a test can look at the windows at
    // that moment or act on them (press a button, close a window).
    std::function<void(const Message &)> onMessage;

    QList<Message> messages;
    QStringList questions;
    QStringList folderStarts; // start folder of each folder dialog
    QStringList folderTitles;
    QStringList openFilters; // filter and default suffix of each file dialog
    QStringList openSuffixes;

    void showMessage(QWidget *, const QString &caption, const QString &text, Icon icon,
                     const QString &details) override
    {
        messages.append({caption, text, icon, details});
        if (onMessage) {
            const Message shown = messages.last();
            onMessage(shown);
        }
    }
    bool ask(QWidget *, const QString &text) override
    {
        questions.append(text);
        return answers.isEmpty() ? true : answers.dequeue();
    }
    QStringList openFileNames(QWidget *, const QString &filter,
                              const QString &defaultSuffix) override
    {
        openFilters.append(filter);
        openSuffixes.append(defaultSuffix);
        return openAnswers.isEmpty() ? QStringList() : openAnswers.dequeue();
    }
    QString existingFolder(QWidget *, const QString &title, const QString &start) override
    {
        folderTitles.append(title);
        folderStarts.append(start);
        return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
    }
    QString saveFileName(QWidget *, const QString &, const QString &) override
    {
        return saveAnswers.isEmpty() ? QString() : saveAnswers.dequeue();
    }
};

} // namespace testkit
