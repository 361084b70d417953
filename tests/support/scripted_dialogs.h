// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/user_dialogs.h"

#include <QDialog>
#include <QList>
#include <QQueue>

#include <functional>

namespace testkit {

// Answers the program's dialogs from queues filled by the test, and records
// every message shown. Installed for its lifetime. An empty queue answers a
// question with Yes and cancels a file or folder dialog.
class ScriptedDialogs : public ui::UserDialogs {
public:
    struct Message {
        QString caption;
        QString text;
        Icon icon;
        QString details;
        const QWidget *owner = nullptr; // the parent the program gave
    };

    ScriptedDialogs() { ui::setUserDialogs(this); }
    ~ScriptedDialogs() override { ui::setUserDialogs(nullptr); }

    QQueue<bool> answers;
    QQueue<QStringList> openAnswers;
    QQueue<QString> folderAnswers;
    QQueue<QString> saveAnswers;
    // Each runs on one of the program's own dialogs, shown (not modally) by
    // runDialog: it may fill in fields and press buttons. A dialog still open
    // when it returns is closed by its close box. With the queue empty the
    // dialog is closed by its close box at once.
    QQueue<std::function<void(QDialog *)>> dialogAnswers;
    // When set, runDialog shows the dialog and returns at once, leaving it
    // open (not modal) for the test to drive, as a window the user works in.
    bool leaveDialogsOpen = false;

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
    QStringList saveFilters; // filter, default suffix and offered name of each save dialog
    QStringList saveSuffixes;
    QStringList saveSelectedNames;
    QStringList dialogsRun; // objectName of each dialog given to runDialog
    // The owner given with each save dialog and each of the program's own
    // dialogs (runDialog).
    QList<const QWidget *> saveOwners;
    QList<const QWidget *> dialogOwners;

    void showMessage(QWidget *parent, const QString &caption, const QString &text, Icon icon,
                     const QString &details) override
    {
        messages.append({caption, text, icon, details, parent});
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
    QString saveFileName(QWidget *parent, const QString &filter, const QString &defaultSuffix,
                         const QString &selectedName) override
    {
        saveOwners.append(parent);
        saveFilters.append(filter);
        saveSuffixes.append(defaultSuffix);
        saveSelectedNames.append(selectedName);
        return saveAnswers.isEmpty() ? QString() : saveAnswers.dequeue();
    }
    int runDialog(QDialog *dialog, QWidget *owner) override
    {
        dialogsRun.append(dialog->objectName());
        dialogOwners.append(owner);
        dialog->setResult(QDialog::Rejected);
        dialog->show();
        if (leaveDialogsOpen)
            return QDialog::Rejected;
        if (!dialogAnswers.isEmpty())
            dialogAnswers.dequeue()(dialog);
        if (dialog->isVisible())
            dialog->close();
        return dialog->result();
    }
};

} // namespace testkit
