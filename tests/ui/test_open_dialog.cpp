// SPDX-License-Identifier: GPL-3.0-or-later
// The real open dialog behind userDialogs().openFileNames, driven offscreen.
#include "ui/user_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Runs `answer` on the dialog once it is open, then returns what the dialog
// gave.
QStringList openWith(const std::function<void(QFileDialog *)> &answer)
{
    QTimer::singleShot(0, [answer] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        answer(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    return ui::userDialogs().openFileNames(nullptr, QStringLiteral("JPEG文件(*.jpg,*.jpeg)"),
                                           QStringLiteral("JPG"));
}

// Types `text` into the name field and presses Enter.
void typeName(QFileDialog *dialog, const QString &text)
{
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    // As a user does: in the focused field.
    QApplication::setActiveWindow(dialog);
    edit->setFocus();
    QVERIFY(QTest::qWaitFor([edit] { return edit->hasFocus(); }));
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

class TestOpenDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void filterShowsJpegFilesUnderTheProgramsLabel();
    void typedNamesNeedNotExist_data();
    void typedNamesNeedNotExist();
    void severalFilesAtOnce();

private:
    QTemporaryDir m_dir;
};

void TestOpenDialog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    touch(m_dir.filePath("a.jpg"));
    touch(m_dir.filePath("B.JPEG"));
    touch(m_dir.filePath("c.png"));
    touch(m_dir.filePath("d.Jpg"));
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("shown")));
    for (const char *name : {"a.jpg", "B.JPEG", "c.png", "d.Jpg"})
        touch(m_dir.filePath(QStringLiteral("shown/") + QLatin1String(name)));
    QDir::setCurrent(m_dir.path());
}

void TestOpenDialog::filterShowsJpegFilesUnderTheProgramsLabel()
{
    QStringList filters;
    QStringList shown;
    openWith([&](QFileDialog *dialog) {
        filters = dialog->nameFilters();
        auto *model = dialog->findChild<QFileSystemModel *>();
        QVERIFY(model);
        // The model fills from a thread of its own, possibly in batches, and
        // says when a folder is read to its end: a folder it has not read
        // before, so that the end cannot have been said already.
        const QString folder = m_dir.filePath(QStringLiteral("shown"));
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        dialog->setDirectory(folder);
        QTRY_VERIFY(loaded.contains(QVariantList{folder}));
        const QModelIndex root = model->index(folder);
        for (int row = 0; row < model->rowCount(root); ++row)
            shown << model->index(row, 0, root).data().toString();
        QVERIFY(dialog->testOption(QFileDialog::ReadOnly));
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
    });
    QCOMPARE(filters, QStringList({QStringLiteral("JPEG文件(*.jpg,*.jpeg)")}));
    shown.sort(Qt::CaseInsensitive);
    QCOMPARE(shown, QStringList({"a.jpg", "B.JPEG", "d.Jpg"}));
}

void TestOpenDialog::typedNamesNeedNotExist_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("no extension: JPG added") << "holiday"
                                             << "holiday.JPG";
    QTest::newRow("own extension kept") << "missing.jpeg"
                                        << "missing.jpeg";
    QTest::newRow("existing file") << "a.jpg"
                                   << "a.jpg";
}

void TestOpenDialog::typedNamesNeedNotExist()
{
    // A chosen file need not exist: the list reports it when it adds it.
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    const QStringList files = openWith([&](QFileDialog *dialog) {
        dialog->setDirectory(m_dir.path());
        typeName(dialog, typed);
    });
    QCOMPARE(files, QStringList({m_dir.filePath(chosen)}));
}

void TestOpenDialog::severalFilesAtOnce()
{
    const QStringList files = openWith([&](QFileDialog *dialog) {
        dialog->setDirectory(m_dir.path());
        typeName(dialog, QStringLiteral("\"a.jpg\" \"gone\" \"B.JPEG\""));
    });
    QCOMPARE(files, QStringList({m_dir.filePath("a.jpg"), m_dir.filePath("gone.JPG"),
                                 m_dir.filePath("B.JPEG")}));
}

QTEST_MAIN(TestOpenDialog)
#include "test_open_dialog.moc"
