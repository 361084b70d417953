// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/file_list_view.h"
#include "app/folder_search.h"
#include "app/main_window.h"
#include "fixture_jpeg.h"
#include "ordinary_user.h"
#include "posted_events.h"
#include "scripted_dialogs.h"
#include "test_helpers.h"
#include "window_texts.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <memory>
#include <optional>

using namespace app;

using namespace testkit;

namespace {

QString makeJpeg(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    JpegRecipe fixture;
    fixture.width = 24;
    fixture.height = 16;
    return writeJpeg(QFileInfo(path).absolutePath(), QFileInfo(path).fileName(), fixture);
}

QString makeBad(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeFile(QFileInfo(path).absolutePath(), QFileInfo(path).fileName(), "broken");
}

// What the idle and the searching state show, in one comparable line.
QString stateOf(const TForm1 &f)
{
    auto flag = [](bool on, const char *name) {
        return on ? QString::fromLatin1(name) : QStringLiteral("-");
    };
    return QStringList(
               {flag(!f.SpeedButton2->isHidden(), "SB2"), flag(!f.SpeedButton9->isHidden(), "SB9"),
                flag(f.SpeedButton7->isEnabled(), "SB7on"), flag(!f.Label16->isHidden(), "Label16"),
                flag(!f.Bevel12->isHidden(), "Bevel12"), flag(!f.Panel3->isHidden(), "Panel3")})
        .join(u' ');
}

const QString kIdle = QStringLiteral("SB2 - SB7on - - Panel3");
const QString kSearching = QStringLiteral("- SB9 - Label16 Bevel12 -");

} // namespace

class TestFolderSearch : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void walksInOrderAndSkipsWhatItShould();
    void statesDuringAndAfter();
    void stopEndsAfterTheItemInHand();
    void secondSearchStartsAtTheLastFolder();
    void repeatSearch_data();
    void repeatSearch();
    void treeWithoutJpegsRefreshesTheCount();
    void cancelledDialogChangesNothing();
    void exitRuleDuringAndAfter();
    void closingDuringASearch();
    void destroyingDuringASearch();
    void listButtonsWorkBetweenAdditions();
    void repeatsAreDecidedWhenAdded_data();
    void repeatsAreDecidedWhenAdded();
    void failureOnTheUiSideEndsTheSearch();
    void foldersThatCannotBeReadAreNamedAfterTheSearch();

private:
    // Starts a search of `folder` and waits for its end.
    void search(const QString &folder);
    bool waitForIdle()
    {
        return waitUntil([&] { return !m_form->IsSearching(); });
    }

    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_form;
};

void TestFolderSearch::init()
{
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_form = std::make_unique<TForm1>();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestFolderSearch::cleanup()
{
    m_form.reset();
    m_dialogs.reset();
}

void TestFolderSearch::search(const QString &folder)
{
    m_dialogs->folderAnswers.enqueue(folder);
    QTest::mouseClick(m_form->SpeedButton2, Qt::LeftButton);
    QVERIFY(waitForIdle());
}

void TestFolderSearch::walksInOrderAndSkipsWhatItShould()
{
    QTemporaryDir dir;
    const QString r = dir.path();
    QStringList expected;
    expected << makeJpeg(r + "/A.jpg") << makeJpeg(r + "/b.JPEG");
    makeJpeg(r + "/c.jpe");
    makeJpeg(r + "/.hidden.jpg");
    makeJpeg(r + "/.hid/x.jpg");
    writeFile(r, "notes.txt", "text");
    expected << makeJpeg(r + "/folder.jpg/h.jpg");
    expected << makeJpeg(r + "/Sub1/e.jpg") << makeJpeg(r + "/Sub1/deep/g.jpg");
    expected << makeJpeg(r + "/sub2/d.jpg");
    expected << makeJpeg(r + QStringLiteral("/照片/假日.jpg"));
#ifdef Q_OS_UNIX
    // A loop back to the top must neither hang nor list anything twice.
    QVERIFY(QFile::link(r, r + "/Sub1/loop"));
#endif
    search(r);
    QStringList listed;
    for (int row = 0; row < m_form->ListView1->count(); ++row)
        listed << m_form->ListView1->caption(row);
    QCOMPARE(listed, expected);
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(m_form->FlatEdit1->text(), QString::number(expected.size()));
    QCOMPARE(m_dialogs->folderTitles, QStringList({QStringLiteral("请选择")}));
    QCOMPARE(stateOf(*m_form), kIdle);
    QVERIFY(m_form->StopSearchRequested());
}

void TestFolderSearch::statesDuringAndAfter()
{
    QTemporaryDir dir;
    const QString good = makeJpeg(dir.path() + "/a.jpg");
    const QString bad = makeBad(dir.path() + "/b.jpg");
    makeJpeg(dir.path() + "/c.jpg");

    // The worker waits while the message is open: look at the window then.
    QString during;
    QString label;
    bool stopFlag = true;
    int listedDuring = -1;
    m_dialogs->onMessage = [&](const ScriptedDialogs::Message &m) {
        if (!m.text.endsWith(kUndecodable))
            return;
        during = stateOf(*m_form);
        label = m_form->Label16->text();
        stopFlag = m_form->StopSearchRequested();
        listedDuring = m_form->ListView1->count();
    };
    QVERIFY(!m_form->StopSearchRequested());
    search(dir.path());
    QCOMPARE(during, kSearching);
    QCOMPARE(label, bad);
    QVERIFY(!stopFlag);
    // The bad entry is still in the list while its message is open.
    QCOMPARE(listedDuring, 2);

    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages[0].caption, QStringLiteral("错误"));
    QCOMPARE(m_dialogs->messages[0].icon, ui::UserDialogs::Icon::Error);
    QCOMPARE(m_dialogs->messages[0].text, bad + kLineBreak + kUndecodable);
    QCOMPARE(stateOf(*m_form), kIdle);
    QCOMPARE(m_form->ListView1->count(), 2);
    QCOMPARE(m_form->ListView1->caption(0), good);
    QCOMPARE(m_form->FlatEdit1->text(), QStringLiteral("2"));
    QVERIFY(m_form->StopSearchRequested());
}

void TestFolderSearch::stopEndsAfterTheItemInHand()
{
    QTemporaryDir dir;
    const QString a = makeJpeg(dir.path() + "/a.jpg");
    makeBad(dir.path() + "/b.jpg");
    makeJpeg(dir.path() + "/c.jpg");
    makeJpeg(dir.path() + "/sub/d.jpg");
    m_dialogs->onMessage = [&](const ScriptedDialogs::Message &) {
        QTest::mouseClick(m_form->SpeedButton9, Qt::LeftButton);
        QVERIFY(m_form->StopSearchRequested());
    };
    search(dir.path());
    QCOMPARE(m_form->ListView1->count(), 1);
    QCOMPARE(m_form->ListView1->caption(0), a);
    QCOMPARE(m_form->FlatEdit1->text(), QStringLiteral("1"));
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(stateOf(*m_form), kIdle);
}

void TestFolderSearch::secondSearchStartsAtTheLastFolder()
{
    QTemporaryDir dir;
    makeJpeg(dir.path() + "/a.jpg");
    QVERIFY(m_dialogs->folderStarts.isEmpty());
    search(dir.path());
    search(dir.path());
    QCOMPARE(m_dialogs->folderStarts, QStringList({QString(), dir.path()}));
    // A folder that has gone is forgotten.
    QTemporaryDir gone;
    const QString gonePath = gone.path();
    search(gonePath);
    gone.remove();
    m_dialogs->folderAnswers.enqueue(QString());
    QTest::mouseClick(m_form->SpeedButton2, Qt::LeftButton);
    QCOMPARE(m_dialogs->folderStarts.last(), QString());
    QVERIFY(m_form->SearchFolder.isEmpty());
}

void TestFolderSearch::repeatSearch_data()
{
    QTest::addColumn<bool>("rejectRepeats");
    QTest::addColumn<int>("afterSecond");
    QTest::newRow("repeats allowed: every file twice") << false << 6;
    QTest::newRow("repeats rejected: nothing added") << true << 3;
}

void TestFolderSearch::repeatSearch()
{
    QFETCH(bool, rejectRepeats);
    QFETCH(int, afterSecond);
    QTemporaryDir dir;
    makeJpeg(dir.path() + "/a.jpg");
    makeJpeg(dir.path() + "/b.jpg");
    makeJpeg(dir.path() + QStringLiteral("/子目录/c.jpg"));
    m_form->CheckBox2->setChecked(rejectRepeats);
    search(dir.path());
    QCOMPARE(m_form->ListView1->count(), 3);
    // With rejection on, spoil one listed file: a repeat is dropped before
    // it is read, so there is no message for it.
    if (rejectRepeats)
        makeBad(dir.path() + "/b.jpg");
    search(dir.path());
    QCOMPARE(m_form->ListView1->count(), afterSecond);
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(m_form->FlatEdit1->text(), QString::number(afterSecond));
}

void TestFolderSearch::treeWithoutJpegsRefreshesTheCount()
{
    QTemporaryDir dir;
    writeFile(dir.path(), "a.txt", "x");
    makeJpeg(dir.path() + "/sub/photo.png");
    QCOMPARE(m_form->FlatEdit1->text(), QString());
    search(dir.path());
    QCOMPARE(m_form->ListView1->count(), 0);
    QCOMPARE(m_form->FlatEdit1->text(), QStringLiteral("0"));
}

void TestFolderSearch::cancelledDialogChangesNothing()
{
    QTest::mouseClick(m_form->SpeedButton2, Qt::LeftButton);
    QCOMPARE(m_dialogs->folderTitles.size(), 1);
    QCOMPARE(stateOf(*m_form), kIdle);
    QVERIFY(!m_form->StopSearchRequested());
    QVERIFY(m_form->SearchFolder.isEmpty());
}

void TestFolderSearch::exitRuleDuringAndAfter()
{
    QTemporaryDir dir;
    makeBad(dir.path() + "/bad.jpg");
    m_dialogs->onMessage = [&](const ScriptedDialogs::Message &m) {
        if (m.text.endsWith(kUndecodable))
            QTest::mouseClick(m_form->SpeedButton3, Qt::LeftButton);
    };
    search(dir.path());
    QCOMPARE(m_dialogs->messages.size(), 2);
    const ScriptedDialogs::Message refusal = m_dialogs->messages[1];
    QCOMPARE(refusal.text, kRefusal);
    QCOMPARE(refusal.caption, QStringLiteral("提示"));
    QCOMPARE(refusal.icon, ui::UserDialogs::Icon::Information);
    QVERIFY(m_dialogs->questions.isEmpty());
    QVERIFY(m_form->isVisible());

    // After the search the usual question comes back.
    m_dialogs->onMessage = nullptr;
    m_dialogs->answers.enqueue(false);
    QTest::mouseClick(m_form->SpeedButton3, Qt::LeftButton);
    QCOMPARE(m_dialogs->questions, QStringList({QStringLiteral("你确定要退出吗？")}));
    QVERIFY(m_form->isVisible());
}

void TestFolderSearch::closingDuringASearch()
{
    QTemporaryDir dir;
    const QString a = makeJpeg(dir.path() + "/a.jpg");
    makeBad(dir.path() + "/b.jpg");
    for (int i = 0; i < 20; ++i)
        makeJpeg(dir.path() + QStringLiteral("/c%1.jpg").arg(i, 2, 10, QChar(u'0')));
    bool closedAtOnce = true;
    m_dialogs->onMessage = [&](const ScriptedDialogs::Message &) {
        // The worker is waiting for this thread: the window must not wait
        // for the worker, so it does not close yet.
        closedAtOnce = m_form->close();
        QVERIFY(m_form->isVisible());
    };
    m_dialogs->folderAnswers.enqueue(dir.path());
    QTest::mouseClick(m_form->SpeedButton2, Qt::LeftButton);
    QVERIFY(waitUntil([&] { return !m_form->isVisible(); }));
    QVERIFY(!closedAtOnce);
    QVERIFY(!m_form->IsSearching());
    // Nothing was added after the close was asked for.
    QCOMPARE(m_form->ListView1->count(), 1);
    QCOMPARE(m_form->ListView1->caption(0), a);
}

void TestFolderSearch::destroyingDuringASearch()
{
    QTemporaryDir dir;
    for (int i = 0; i < 200; ++i)
        makeJpeg(dir.path() + QStringLiteral("/d%1/p%2.jpg").arg(i % 10).arg(i));
    m_dialogs->folderAnswers.enqueue(dir.path());
    QTest::mouseClick(m_form->SpeedButton2, Qt::LeftButton);
    // Some files listed, then the window pulled away: events queued for it
    // are dropped, nothing else runs.
    QVERIFY(waitUntil([&] { return m_form->ListView1->count() > 0; }));
    m_form.reset();
    handlePostedEvents();

    // The same with the search alone, its hand-overs counted: none once it
    // is gone.
    const std::atomic<bool> checkRepeats = false;
    int added = 0;
    FolderSearch::Handlers handlers;
    handlers.isRepeat = [](const QString &) { return false; };
    handlers.addFile = [&](const QString &, const std::optional<PhotoHeader> &) { ++added; };
    auto search = std::make_unique<FolderSearch>(dir.path(), checkRepeats, handlers);
    QVERIFY(search->start());
    QVERIFY(waitUntil([&] { return added > 0; }));
    const int addedWhileThere = added;
    search.reset();
    handlePostedEvents();
    QCOMPARE(added, addedWhileThere);
}

void TestFolderSearch::listButtonsWorkBetweenAdditions()
{
    QTemporaryDir dir;
    makeJpeg(dir.path() + "/a.jpg");
    makeBad(dir.path() + "/b.jpg");
    makeJpeg(dir.path() + "/c.jpg");
    bool buttonsUsable = false;
    m_dialogs->onMessage = [&](const ScriptedDialogs::Message &) {
        buttonsUsable = m_form->SpeedButton1->isEnabled() && m_form->SpeedButton4->isEnabled() &&
                        m_form->SpeedButton5->isEnabled() && m_form->CheckBox2->isEnabled() &&
                        m_form->SpeedButton8->isEnabled();
    };
    search(dir.path());
    QVERIFY(buttonsUsable);
    // Clearing between two searches, and the count follows.
    QTest::mouseClick(m_form->SpeedButton5, Qt::LeftButton);
    QCOMPARE(m_form->FlatEdit1->text(), QStringLiteral("0"));
}

void TestFolderSearch::repeatsAreDecidedWhenAdded_data()
{
    QTest::addColumn<bool>("clearList");
    QTest::addColumn<int>("listedAfter");
    QTest::newRow("list cleared meanwhile") << true << 1;
    QTest::newRow("option unticked meanwhile") << false << 3;
}

void TestFolderSearch::repeatsAreDecidedWhenAdded()
{
    // The worker asks about repeats for a whole batch before it reads the
    // files; the list may change before they are added (here while the
    // message about b.jpg is open). What counts is the list at the moment
    // of adding: c.jpg, a repeat when asked, is added after all.
    QFETCH(bool, clearList);
    QFETCH(int, listedAfter);
    QTemporaryDir dir;
    makeJpeg(dir.path() + "/a.jpg");
    makeBad(dir.path() + "/b.jpg");
    const QString c = makeJpeg(dir.path() + "/c.jpg");
    m_form->CheckBox2->setChecked(true);
    search(dir.path());
    QCOMPARE(m_form->ListView1->count(), 2);
    m_dialogs->onMessage = [&](const ScriptedDialogs::Message &) {
        if (clearList)
            QTest::mouseClick(m_form->SpeedButton5, Qt::LeftButton);
        else
            m_form->CheckBox2->setChecked(false);
    };
    search(dir.path());
    QCOMPARE(m_form->ListView1->count(), listedAfter);
    QCOMPARE(m_form->ListView1->caption(listedAfter - 1), c);
    QCOMPARE(m_form->FlatEdit1->text(), QString::number(listedAfter));
}

void TestFolderSearch::failureOnTheUiSideEndsTheSearch()
{
    // The list side throws (memory gone while adding): the worker is not
    // left waiting, the walk stops, and the search tells why.
    QTemporaryDir dir;
    for (int i = 0; i < 5; ++i)
        makeJpeg(dir.path() + QStringLiteral("/p%1.jpg").arg(i));
    const std::atomic<bool> checkRepeats = false;
    int added = 0;
    FolderSearch::Handlers handlers;
    handlers.isRepeat = [](const QString &) { return false; };
    handlers.addFile = [&](const QString &, const std::optional<PhotoHeader> &) {
        ++added;
        throw std::bad_alloc();
    };
    FolderSearch search(dir.path(), checkRepeats, handlers);
    search.start();
    QVERIFY(waitUntil([&] { return !search.isRunning(); }));
    QCOMPARE(added, 1);
    QVERIFY(search.isStopRequested());
    QCOMPARE(search.failureText(), QStringLiteral("内存不足"));
}

void TestFolderSearch::foldersThatCannotBeReadAreNamedAfterTheSearch()
{
#ifndef Q_OS_UNIX
    QSKIP("permissions are set with POSIX calls here");
#else
    // As the user sees it: a folder closed to everyone, and one that may be
    // listed but not entered. Photos elsewhere are still listed; once the
    // search is over one notice names both folders with the system's reason.
    const OrdinaryUser user;
    if (!user.active())
        QSKIP("root cannot act as an ordinary user here, and root reads every folder");
    QTemporaryDir dir;
    const QString r = dir.path();
    QStringList expected;
    expected << makeJpeg(r + "/a.jpg") << makeJpeg(r + "/open/b.jpg");
    makeJpeg(r + "/closed/c.jpg");
    makeJpeg(r + "/listed only/d.jpg");
    const auto restore = qScopeGuard([&] {
        for (const char *folder : {"/closed", "/listed only"})
            QFile::setPermissions(r + folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
    });
    QVERIFY(QFile::setPermissions(r + "/closed", QFileDevice::Permissions()));
    QVERIFY(QFile::setPermissions(r + "/listed only", QFileDevice::ReadOwner));

    QString stateAtMessage;
    int countAtMessage = -1;
    m_dialogs->onMessage = [&](const ScriptedDialogs::Message &) {
        stateAtMessage = stateOf(*m_form);
        countAtMessage = m_form->ListView1->count();
    };
    search(r);

    QStringList listed;
    for (int row = 0; row < m_form->ListView1->count(); ++row)
        listed << m_form->ListView1->caption(row);
    QCOMPARE(listed, expected);
    QCOMPARE(m_form->FlatEdit1->text(), QStringLiteral("2"));
    QCOMPARE(m_dialogs->messages.size(), 1);
    const ScriptedDialogs::Message &message = m_dialogs->messages.first();
    QCOMPARE(message.caption, QStringLiteral("提示"));
    QCOMPARE(message.icon, ui::UserDialogs::Icon::Information);
    QCOMPARE(message.owner, m_form.get());
    const QStringList lines = message.text.split(u'\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("有 2 个文件夹无法读取，其中的图片未加入列表："));
    // In the order met; long temporary paths may be shortened in the middle.
    QVERIFY2(lines[1].endsWith(QStringLiteral("closed（没有权限）")), qPrintable(lines[1]));
    QVERIFY2(lines[2].endsWith(QStringLiteral("listed only（没有权限）")), qPrintable(lines[2]));
    // Shown once the search is over, with what it found in the list.
    QCOMPARE(stateAtMessage, kIdle);
    QCOMPARE(countAtMessage, 2);

    // Stopped by the user after both folders were met (at a file it cannot
    // decode, last in the walk), the search says nothing more.
    makeBad(r + "/zz/bad.jpg");
    m_dialogs->messages.clear();
    m_dialogs->onMessage = [&](const ScriptedDialogs::Message &) {
        QTest::mouseClick(m_form->SpeedButton9, Qt::LeftButton);
    };
    search(r);
    QCOMPARE(m_dialogs->messages.size(), 1);
    QVERIFY(!m_dialogs->messages.first().text.contains(QStringLiteral("文件夹无法读取")));
#endif
}

QTEST_MAIN(TestFolderSearch)
#include "test_folder_search.moc"
