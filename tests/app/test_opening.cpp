// SPDX-License-Identifier: GPL-3.0-or-later
// Files and folders handed to the real main window from outside: named at
// start-up ("Open with") or dropped from a file manager.
#include "app/file_list_view.h"
#include "app/main_window.h"
#include "app/opened_paths.h"
#include "fixture_jpeg.h"
#include "posted_events.h"
#include "scripted_dialogs.h"
#include "test_helpers.h"
#include "window_texts.h"

#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using namespace app;

using namespace testkit;

namespace {

// Real photos in a temporary folder are given to a shown TForm1, either through OpenPaths() or as
// drag events sent to its window, and the list is compared afterwards. Opening goes on after the
// call has returned, so the tests wait for the window before they look. init() makes a new window
// and new ScriptedDialogs for each test row, but the temporary folder outlives the rows, so tests
// work in subfolders of their own. ScriptedDialogs records the messages, and its onMessage hook
// lets a test act while one is open.
QString photo(const QString &folder, const QString &name)
{
    QDir().mkpath(folder);
    JpegRecipe recipe;
    recipe.width = 24;
    recipe.height = 16;
    return writeJpeg(folder, name, recipe);
}

// Named bad.jpg, such a file passes as a photo by its name and fails when it is decoded; named
// .png or .txt, it is not listable at all.
QString notAPhoto(const QString &folder, const QString &name)
{
    QDir().mkpath(folder);
    return writeFile(folder, name, "not a photo");
}

// Row order and repeats are kept, so a comparison checks both.
QStringList listed(const TForm1 &form)
{
    QStringList paths;
    for (int row = 0; row < form.ListView1->count(); ++row)
        paths.append(form.ListView1->caption(row));
    return paths;
}

QList<QUrl> urlsOf(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

// What the window answered to a drag: whether it took the drop, and as what.
struct DropAnswer {
    bool enterAccepted = false;
    bool dropAccepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// A drag from a file manager over `at` (in `form`'s coordinates) and a drop
// there, through the window as the platform delivers them, so that the
// widget under the pointer decides who gets them.
DropAnswer dragAndDrop(TForm1 &form, QPoint at, const QMimeData &data,
                       Qt::DropActions possible = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
{
    // The window has to be shown first, as init() does; before that there may be no native window
    // to send to.
    QWindow *window = form.windowHandle();
    DropAnswer answer;
    // Enter, move and drop must come in this order, as in a real drag. sendEvent() returns after
    // the event has been handled, so the answer can be read straight away. The drop is sent even
    // if the enter was refused, which lets the tests check each refusal by itself.
    QDragEnterEvent enter(at, possible, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    answer.enterAccepted = enter.isAccepted();
    QDragMoveEvent move(at, possible, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QDropEvent drop(at, possible, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    answer.dropAccepted = drop.isAccepted();
    answer.action = drop.dropAction();
    return answer;
}

// `in` must be a parent of the widget, directly or further up, or mapTo() has no valid result.
QPoint centreOf(const QWidget *widget, const QWidget *in)
{
    return widget->mapTo(in, widget->rect().center());
}

} // namespace

class TestOpening : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startUpAddsInTheOrderGiven();
    void dropOnTheListAddsFilesAndFolders_data();
    void dropOnTheListAddsFilesAndFolders();
    void dropIsNeverAMove_data();
    void dropIsNeverAMove();
    void dropWithoutLocalFilesIsRefused();
    void dropOfOnlyOtherFilesSaysSo();
    void refusedWhileBusy_data();
    void refusedWhileBusy();
    void stopOrCloseEndsTheOpening_data();
    void stopOrCloseEndsTheOpening();

private:
    // Both conditions are needed for the whole opening to be over. A timeout comes back as false,
    // so calls belong inside QVERIFY.
    bool waitForIdle()
    {
        return waitUntil([&] { return m_form->AcceptsOpening() && !m_form->IsSearching(); });
    }

    // Declared before the window and so destroyed after it, the same order as in cleanup().
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_form;
    QTemporaryDir m_dir;
};

void TestOpening::init()
{
    // The dialogs are made first so that they are in place before the window exists.
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_form = std::make_unique<TForm1>();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestOpening::cleanup()
{
    // The window goes first; it must not outlive the dialogs that answer for it.
    m_form.reset();
    m_dialogs.reset();
}

void TestOpening::startUpAddsInTheOrderGiven()
{
    const QString r = m_dir.path() + "/startUp";
    const QString a = photo(r, "a.jpg");
    const QString x = photo(r + "/one", "x.jpg");
    const QString y = photo(r + "/one/deeper", "y.JPG");
    const QString b = photo(r, "b.jpeg");
    const QString bad = notAPhoto(r, "bad.jpg");
    const QString z = photo(r + QStringLiteral("/二"), "z.jpg");
    notAPhoto(r, "skip.png");

    // As main() hands them over: relative to the folder it was started in.
    const QStringList arguments{"a.jpg",    "one/",       "b.jpeg", "bad.jpg", QStringLiteral("二"),
                                "skip.png", "file://" + a};
    // The seven arguments make five steps: a.jpg, the folder one, b.jpeg with bad.jpg, the folder
    // 二, then skip.png with a.jpg again.
    const QStringList paths = PathsFromArguments(arguments, r);
    QVERIFY(m_form->OpenPaths(paths));
    // The first file is in; the folder after it is being searched.
    QCOMPARE(listed(*m_form), QStringList{a});
    QVERIFY(m_form->IsSearching());
    QVERIFY(waitForIdle());

    // Subfolders are searched too, which brings in y.JPG after x.jpg. The file URL names a.jpg a
    // second time and is listed again, which makes six entries.
    QCOMPARE(listed(*m_form), (QStringList{a, x, y, b, z, a}));
    // The undecodable file was reported as "选择文件" reports it; the other
    // name was passed over silently.
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages[0].caption, QStringLiteral("错误"));
    QCOMPARE(m_dialogs->messages[0].text, bad + kLineBreak + kUndecodable);
    // As after choosing files: the last entry selected; as after choosing a
    // folder: the next folder dialog opens at the last one searched.
    QCOMPARE(m_form->ListView1->selectedRow(), 5);
    QCOMPARE(m_form->SearchFolder, QString(r + QStringLiteral("/二")));
    QCOMPARE(m_form->FlatEdit1->text(), QStringLiteral("6"));
    // The paths were given, so neither the folder dialog nor the file dialog may have been opened.
    QVERIFY(m_dialogs->folderTitles.isEmpty());
    QVERIFY(m_dialogs->openFilters.isEmpty());
}

void TestOpening::dropOnTheListAddsFilesAndFolders_data()
{
    QTest::addColumn<QString>("target");
    // These are object names, looked up with findChild() to find the point to drop on.
    QTest::newRow("on the list") << "ListView1";
    QTest::newRow("on the preview") << "GroupBox3";
}

void TestOpening::dropOnTheListAddsFilesAndFolders()
{
    QFETCH(QString, target);
    // The target is part of the folder's name, so the two rows do not share files.
    const QString r = m_dir.path() + "/drop" + target;
    const QString folder = r + "/folder";
    const QString f1 = photo(folder, "1.jpg");
    const QString f2 = photo(folder + "/sub", "2.jpg");
    const QString single = photo(r, "single.jpg");

    QMimeData data;
    // The same photo stands before and after the folder, which shows that the order is kept and
    // that a repeat is not removed.
    data.setUrls(urlsOf({single, folder, single}));
    const QWidget *over = m_form->findChild<QWidget *>(target);
    QVERIFY(over);
    const DropAnswer answer = dragAndDrop(*m_form, centreOf(over, m_form.get()), data);
    QVERIFY(answer.enterAccepted);
    QVERIFY(answer.dropAccepted);
    // Four entries are expected: the single photo, two from the folder and its subfolder, and the
    // single photo again.
    QVERIFY(waitUntil([&] { return m_form->ListView1->count() == 4 && !m_form->IsSearching(); }));
    QCOMPARE(listed(*m_form), (QStringList{single, f1, f2, single}));
    QVERIFY(m_dialogs->messages.isEmpty());
}

void TestOpening::dropIsNeverAMove_data()
{
    QTest::addColumn<int>("possible");
    QTest::addColumn<int>("action");
    // Copy is chosen where it is offered, otherwise link.
    QTest::newRow("copy or move: a copy")
        << int(Qt::CopyAction | Qt::MoveAction) << int(Qt::CopyAction);
    QTest::newRow("move or link: a link")
        << int(Qt::MoveAction | Qt::LinkAction) << int(Qt::LinkAction);
    // With nothing but a move on offer there is no action left to agree on. IgnoreAction marks the
    // row as a refusal.
    QTest::newRow("only a move: refused") << int(Qt::MoveAction) << int(Qt::IgnoreAction);
}

void TestOpening::dropIsNeverAMove()
{
    QFETCH(int, possible);
    QFETCH(int, action);
    // A move would let the file manager delete the photos once dropped.
    const QString file = photo(m_dir.path() + "/move" + QString::number(possible), "m.jpg");
    QMimeData data;
    data.setUrls(urlsOf({file}));
    const DropAnswer answer = dragAndDrop(*m_form, centreOf(m_form->ListView1, m_form.get()), data,
                                          Qt::DropActions(possible));
    const bool taken = action != int(Qt::IgnoreAction);
    QCOMPARE(answer.dropAccepted, taken);
    // The action is compared for a drop that was taken; a refused event may still carry the action
    // first proposed.
    if (taken)
        QCOMPARE(int(answer.action), action);
    // In the refused row this holds at once, before a wrongly queued opening could run. That is
    // why the posted events are handled next and the count is checked again.
    QVERIFY(waitUntil(
        [&] { return m_form->ListView1->count() == (taken ? 1 : 0) && m_form->AcceptsOpening(); }));
    handlePostedEvents();
    QCOMPARE(m_form->ListView1->count(), taken ? 1 : 0);
    QVERIFY(QFile::exists(file));
}

void TestOpening::dropWithoutLocalFilesIsRefused()
{
    QMimeData text;
    // A path given as plain text is no URL, so it must be refused even though it looks like a
    // photo.
    text.setText(QStringLiteral("/tmp/a.jpg"));
    QMimeData web;
    web.setUrls({QUrl("https://example.org/a.jpg")});
    for (const QMimeData *data : {&text, &web}) {
        const DropAnswer answer =
            dragAndDrop(*m_form, centreOf(m_form->ListView1, m_form.get()), *data);
        QVERIFY(!answer.enterAccepted);
        QVERIFY(!answer.dropAccepted);
    }
    // An opening that was queued despite the refusal would run here and show up in the count.
    handlePostedEvents();
    QCOMPARE(m_form->ListView1->count(), 0);
}

void TestOpening::dropOfOnlyOtherFilesSaysSo()
{
    const QString r = m_dir.path() + "/others";
    const QString png = notAPhoto(r, "a.png");
    const QString text = notAPhoto(r, "b.txt");
    QMimeData data;
    data.setUrls(urlsOf({png, text}));
    const DropAnswer answer = dragAndDrop(*m_form, centreOf(m_form->ListView1, m_form.get()), data);
    // The drop itself is accepted although nothing in it can be listed; the message follows later,
    // so the test waits for it.
    QVERIFY(answer.dropAccepted);
    QVERIFY(waitUntil([&] { return !m_dialogs->messages.isEmpty(); }));
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages[0].caption, QStringLiteral("提示"));
    QVERIFY2(m_dialogs->messages[0].text.contains(QStringLiteral("没有可添加的文件")),
             qPrintable(m_dialogs->messages[0].text));
    // Paths are shown with the platform's own separators, so the expected ones are converted too.
    QVERIFY(m_dialogs->messages[0].details.contains(QDir::toNativeSeparators(png)));
    QVERIFY(m_dialogs->messages[0].details.contains(QDir::toNativeSeparators(text)));
    QCOMPARE(m_form->ListView1->count(), 0);
    QVERIFY(m_form->AcceptsOpening());

    // With one photo among them the others are passed over silently.
    const QString jpg = photo(r, "c.jpg");
    // setUrls() replaces the earlier list, so b.txt is no longer part of the drop.
    data.setUrls(urlsOf({png, jpg}));
    QVERIFY(dragAndDrop(*m_form, centreOf(m_form->ListView1, m_form.get()), data).dropAccepted);
    QVERIFY(waitUntil([&] { return m_form->ListView1->count() == 1; }));
    // Still the one message from the first drop.
    QCOMPARE(m_dialogs->messages.size(), 1);
}

void TestOpening::refusedWhileBusy_data()
{
    QTest::addColumn<bool>("converting");
    QTest::newRow("during a search") << false;
    QTest::newRow("during a conversion") << true;
}

void TestOpening::refusedWhileBusy()
{
    QFETCH(bool, converting);
    const QString r = m_dir.path() + (converting ? "/duringConversion" : "/duringSearch");
    const QString later = photo(r, "later.jpg");
    QStringList before;
    // A conversion needs a listed photo and an output folder. For a search it is enough that
    // bad.jpg brings up a message, which holds the search open.
    if (converting) {
        before.append(photo(r, "a.jpg"));
        // There is no wait before the click below: files in the first step are listed when
        // OpenPaths() returns, as startUpAddsInTheOrderGiven() also expects.
        QVERIFY(m_form->OpenPaths(before));
        QDir().mkpath(r + "/out");
        m_form->Edit1->setText(r + "/out");
    } else {
        notAPhoto(r + "/searched", "bad.jpg");
    }

    // The search waits while its message about the bad file is open; the
    // run is still busy while its completion message is open.
    bool busy = false;
    // busy starts as false and opened as true, the opposite of what is expected, so the test
    // cannot pass if the hook is not run.
    bool opened = true;
    DropAnswer answer;
    QMimeData data;
    data.setUrls(urlsOf({later}));
    // The hook holds references to the local variables, and it tries both ways in, the direct call
    // and the drop, while the message is open.
    m_dialogs->onMessage = [&](const ScriptedDialogs::Message &) {
        busy = converting ? m_form->IsConverting() : m_form->IsSearching();
        opened = m_form->OpenPaths({later});
        answer = dragAndDrop(*m_form, centreOf(m_form->ListView1, m_form.get()), data);
    };
    if (converting)
        QTest::mouseClick(m_form->SpeedButton7, Qt::LeftButton);
    else
        QVERIFY(m_form->OpenPaths({r + "/searched"}));
    // Waits for the end of the busy time, so that the checks below see the final state.
    QVERIFY(waitUntil([&] { return m_form->AcceptsOpening(); }));
    QCOMPARE(m_dialogs->messages.size(), 1);
    QVERIFY(busy);
    QVERIFY(!opened);
    QVERIFY(!answer.enterAccepted);
    QVERIFY(!answer.dropAccepted);
    handlePostedEvents();
    // The list is as it was: empty for the search, a.jpg alone for the conversion.
    QCOMPARE(listed(*m_form), before);

    // Once idle again, the same drop is taken.
    m_dialogs->onMessage = nullptr;
    answer = dragAndDrop(*m_form, centreOf(m_form->ListView1, m_form.get()), data);
    QVERIFY(answer.dropAccepted);
    QVERIFY(waitUntil([&] { return listed(*m_form) == before + QStringList{later}; }));
}

void TestOpening::stopOrCloseEndsTheOpening_data()
{
    QTest::addColumn<bool>("close");
    QTest::newRow("停止搜索") << false;
    QTest::newRow("window closed") << true;
}

void TestOpening::stopOrCloseEndsTheOpening()
{
    // Each row has its own folder, since the files of the first row are still there in the second.
    QFETCH(bool, close);
    const QString r = m_dir.path() + (close ? "/close" : "/stop");
    notAPhoto(r + "/first", "bad.jpg");
    photo(r + "/second", "never.jpg");
    const QString never = photo(r, "never.jpg");

    // The message about bad.jpg comes up during the first folder, while the second folder and the
    // single photo are still to come.
    m_dialogs->onMessage = [&](const ScriptedDialogs::Message &) {
        if (close)
            m_form->close();
        else
            QTest::mouseClick(m_form->SpeedButton9, Qt::LeftButton);
    };
    // Three steps are planned: first, second, then never.jpg. Ending the opening in the first has
    // to drop the other two, though both hold a photo that could be listed.
    QVERIFY(m_form->OpenPaths({r + "/first", r + "/second", never}));
    QVERIFY(waitForIdle());
    // A step still queued would run here and put a photo in the list.
    handlePostedEvents();
    QCOMPARE(m_form->ListView1->count(), 0);
    // Neither stopping nor closing may bring up a message of its own.
    QCOMPARE(m_dialogs->messages.size(), 1);
    // Stopping leaves the window open. Closing hides it, but the object stays until cleanup(), so
    // it can still be asked.
    QCOMPARE(m_form->isVisible(), !close);
}

// Widgets need a full QApplication, unlike the tests that make do without a GUI.
QTEST_MAIN(TestOpening)
#include "test_opening.moc"
