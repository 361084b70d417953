#pragma once

#include "platform/user_dialogs.h"

#include <QList>
#include <QQueue>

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

    QList<Message> messages;
    QStringList questions;
    QStringList folderStarts; // start folder of each folder dialog
    QStringList folderTitles;

    void showMessage(QWidget *, const QString &caption, const QString &text, Icon icon,
                     const QString &details) override
    {
        messages.append({caption, text, icon, details});
    }
    bool ask(QWidget *, const QString &text) override
    {
        questions.append(text);
        return answers.isEmpty() ? true : answers.dequeue();
    }
    QStringList openFileNames(QWidget *, const QString &, const QString &) override
    {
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
