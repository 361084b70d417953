// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/user_dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

// A message whose details (a list of failed files, say) are in view at once,
// in a scrollable read-only area, rather than behind a "details" button.
void showMessageWithDetails(QWidget *parent, const QString &caption, const QString &text,
                            QStyle::StandardPixmap iconKind, const QString &details)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(caption);
    auto *icon = new QLabel(&dialog);
    const int iconSize = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    icon->setPixmap(dialog.style()->standardIcon(iconKind).pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);
    auto *message = new QLabel(text, &dialog);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *list = new QPlainTextEdit(details, &dialog);
    list->setObjectName(QStringLiteral("details"));
    list->setReadOnly(true);
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    list->setMinimumSize(520, 220);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);

    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(message, 1);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(top);
    layout->addWidget(list, 1);
    layout->addWidget(buttons);
    dialog.exec();
}

} // namespace

void UserDialogs::showMessage(QWidget *parent, const QString &caption, const QString &text,
                              Icon icon, const QString &details)
{
    if (!details.isEmpty()) {
        showMessageWithDetails(parent, caption, text,
                               icon == Icon::Error ? QStyle::SP_MessageBoxCritical
                                                   : QStyle::SP_MessageBoxInformation,
                               details);
        return;
    }
    QMessageBox box(icon == Icon::Error ? QMessageBox::Critical : QMessageBox::Information, caption,
                    text, QMessageBox::Ok, parent);
    box.exec();
}

bool UserDialogs::ask(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() != QMessageBox::No;
}

namespace {

// The program writes its filters the Windows way, "JPEG文件(*.jpg,*.jpeg)";
// Qt takes the patterns in the brackets as separated by blanks.
QString qtNameFilter(const QString &filter)
{
    const qsizetype open = filter.lastIndexOf(u'(');
    const qsizetype close = filter.lastIndexOf(u')');
    if (open < 0 || close < open)
        return filter;
    QString patterns = filter.mid(open + 1, close - open - 1);
    patterns.replace(u',', u' ').replace(u';', u' ');
    return filter.left(open + 1) + patterns.simplified() + filter.mid(close);
}

} // namespace

namespace {

// Several files at once, where a typed name need not exist (the caller
// reports a file it cannot read). Qt's own dialog on every platform: the
// native ones insist on existing files when several can be chosen.
class OpenFilesDialog : public QFileDialog {
public:
    OpenFilesDialog(QWidget *parent, const QString &filter, const QString &defaultSuffix)
        : QFileDialog(parent)
    {
        setOption(QFileDialog::DontUseNativeDialog, true);
        setOption(QFileDialog::ReadOnly, true);
        setFileMode(QFileDialog::ExistingFiles);
        setDefaultSuffix(defaultSuffix);
        // The filter's label is shown as the program writes it; the files
        // shown are those its patterns name.
        setNameFilter(filter);
        const QString patterns = qtNameFilter(filter);
        const qsizetype open = patterns.lastIndexOf(u'('), close = patterns.lastIndexOf(u')');
        if (open >= 0 && close > open)
            m_patterns = patterns.mid(open + 1, close - open - 1).split(u' ', Qt::SkipEmptyParts);
        applyPatterns();
        connect(this, &QFileDialog::filterSelected, this, &OpenFilesDialog::applyPatterns);
    }

    // The names chosen, in the order given; empty until accepted.
    [[nodiscard]] QStringList chosen() const { return m_chosen; }

    void accept() override
    {
        // Qt's dialog drops a typed name that does not exist (and, with
        // several names, one that no file of the folder matches); the names
        // are taken from the name field as they stand instead.
        const QStringList names = typedNames();
        const bool anyFolder = std::any_of(names.begin(), names.end(), [](const QString &name) {
            return QFileInfo(name).isDir();
        });
        if (names.isEmpty() || anyFolder) {
            QFileDialog::accept(); // opens a folder, or refuses nothing
            if (result() == QDialog::Accepted)
                m_chosen = selectedFiles();
            return;
        }
        m_chosen = names;
        QDialog::accept();
    }

private:
    // The full paths in the name field: one name, or several in quotes (as
    // the dialog writes a selection), each without an extension given the
    // default suffix.
    [[nodiscard]] QStringList typedNames() const
    {
        const auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        const QString text = edit ? edit->text().trimmed() : QString();
        QStringList names;
        if (text.contains(u'"')) {
            const QStringList parts = text.split(u'"');
            for (qsizetype i = 1; i < parts.size(); i += 2) {
                if (!parts[i].isEmpty())
                    names += parts[i];
            }
        } else if (!text.isEmpty()) {
            names += text;
        }
        for (QString &name : names) {
            name = directory().absoluteFilePath(name);
            if (!defaultSuffix().isEmpty() && !QFileInfo(name).isDir() &&
                !QFileInfo(name).fileName().contains(u'.'))
                name += u'.' + defaultSuffix();
        }
        return names;
    }

    void applyPatterns()
    {
        if (auto *model = findChild<QFileSystemModel *>())
            model->setNameFilters(m_patterns);
    }

    QStringList m_patterns;
    QStringList m_chosen;
};

} // namespace

QStringList UserDialogs::openFileNames(QWidget *parent, const QString &filter,
                                       const QString &defaultSuffix)
{
    OpenFilesDialog dialog(parent, filter, defaultSuffix);
    return dialog.exec() == QDialog::Accepted ? dialog.chosen() : QStringList();
}

QString UserDialogs::existingFolder(QWidget *parent, const QString &title,
                                    const QString &startFolder)
{
    return QFileDialog::getExistingDirectory(parent, title, startFolder);
}

QString UserDialogs::saveFileName(QWidget *parent, const QString &filter,
                                  const QString &defaultSuffix, const QString &selectedName)
{
    QFileDialog dialog(parent, QString(), QString(), qtNameFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!selectedName.isEmpty())
        dialog.selectFile(selectedName);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

int UserDialogs::runDialog(QDialog *dialog, QWidget *owner)
{
    if (owner && dialog->parentWidget() != owner->window())
        dialog->setParent(owner->window(), dialog->windowFlags());
    return dialog->exec();
}

namespace {
UserDialogs *installed = nullptr;
}

UserDialogs &userDialogs()
{
    static UserDialogs real;
    return installed ? *installed : real;
}

void setUserDialogs(UserDialogs *dialogs)
{
    installed = dialogs;
}

} // namespace ui
