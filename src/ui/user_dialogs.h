// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace ui {

// Every message box and file or folder dialog of the program goes through
// here, so that tests can answer them without a person (see
// setUserDialogs). The real implementation shows Qt's standard dialogs.
// Each is owned by the window of the `parent` (or `owner`) given, so that
// the window manager keeps it above that window, also above one that stays
// on top.
class UserDialogs {
public:
    enum class Icon { Information, Error };

    virtual ~UserDialogs() = default;

    // A message with one OK button. `details`, when given, is shown in a
    // scrollable area below the text.
    virtual void showMessage(QWidget *parent, const QString &caption, const QString &text,
                             Icon icon, const QString &details = {});
    // A question with Yes and No under the caption "提示" and the information
    // icon. True unless the answer is No.
    virtual bool ask(QWidget *parent, const QString &text);

    // Several chosen or typed file names, which need not exist (a typed name
    // without an extension gets `defaultSuffix`); empty when cancelled.
    // `filter` is written the program's way, "JPEG文件(*.jpg,*.jpeg)", and
    // shown as it stands.
    virtual QStringList openFileNames(QWidget *parent, const QString &filter,
                                      const QString &defaultSuffix);
    // A folder; empty when cancelled.
    virtual QString existingFolder(QWidget *parent, const QString &title,
                                   const QString &startFolder);
    // A file name to write; empty when cancelled. `selectedName` is offered
    // at the start (a full path, or empty). An existing file is chosen
    // without a question about replacing it.
    virtual QString saveFileName(QWidget *parent, const QString &filter,
                                 const QString &defaultSuffix, const QString &selectedName = {});

    // Shows one of the program's own dialogs modally, owned by `owner`'s
    // window (made its parent if it is not yet), and returns its result
    // (QDialog::Accepted or Rejected), as QDialog::exec does.
    virtual int runDialog(QDialog *dialog, QWidget *owner);

    // The usual kinds of message, with the program's captions.
    void information(QWidget *parent, const QString &text, const QString &details = {})
    {
        showMessage(parent, QStringLiteral("提示"), text, Icon::Information, details);
    }
    void error(QWidget *parent, const QString &text)
    {
        showMessage(parent, QStringLiteral("错误"), text, Icon::Error);
    }
};

// The dialogs in use. Tests install their own; nullptr restores the real ones.
UserDialogs &userDialogs();
void setUserDialogs(UserDialogs *dialogs);

} // namespace ui
