// SPDX-License-Identifier: GPL-3.0-or-later
// The platform chosen from the session's variables.
#include "platform/session_platform.h"

#include <QTest>

using namespace platform;

// Feeds session variables to ChosenPlatform and compares the platform name it returns, where an
// empty string means that none is imposed. One test goes through a table of hand-made sessions;
// the other builds its sessions with CurrentSession from a command line and the process
// environment. Declaring the metatype lets the struct travel through the test table as a column.
Q_DECLARE_METATYPE(SessionVariables)

class TestSessionPlatform : public QObject {
    Q_OBJECT
private slots:
    void chosenPlatform_data();
    void chosenPlatform();
    void platformArgumentIsAChoice();
};

void TestSessionPlatform::chosenPlatform_data()
{
    QTest::addColumn<SessionVariables>("session");
    QTest::addColumn<QString>("platform");

    //                                        QT_QPA_PLATFORM, WAYLAND_DISPLAY, DISPLAY, XDG_SESSION_TYPE
    QTest::newRow("X11 session") << SessionVariables{{}, {}, ":0", "x11"} << QString();
    QTest::newRow("X11, no session type") << SessionVariables{{}, {}, ":0", {}} << QString();
    QTest::newRow("Wayland with XWayland")
        << SessionVariables{{}, "wayland-0", ":0", "wayland"} << QStringLiteral("xcb");
    QTest::newRow("Wayland socket and X, no session type")
        << SessionVariables{{}, "wayland-0", ":1", {}} << QStringLiteral("xcb");
    // The capital letter is deliberate input: the session type has to match whatever its case.
    QTest::newRow("Wayland session type and X, no socket named")
        << SessionVariables{{}, {}, ":0", "Wayland"} << QStringLiteral("xcb");
    // Without DISPLAY there is no X server to turn to, so xcb is not chosen.
    QTest::newRow("Wayland only") << SessionVariables{{}, "wayland-0", {}, "wayland"} << QString();
    QTest::newRow("Wayland session type only")
        << SessionVariables{{}, {}, {}, "wayland"} << QString();
    QTest::newRow("user chose Wayland")
        << SessionVariables{"wayland", "wayland-0", ":0", "wayland"} << QString();
    QTest::newRow("user chose offscreen")
        << SessionVariables{"offscreen", "wayland-0", ":0", {}} << QString();
    QTest::newRow("nothing at all (a terminal)") << SessionVariables{} << QString();
    // DISPLAY alone does not lead to xcb; a sign of Wayland is needed as well.
    QTest::newRow("tty session with X forwarded")
        << SessionVariables{{}, {}, "localhost:10.0", "tty"} << QString();
}

void TestSessionPlatform::chosenPlatform()
{
    QFETCH(SessionVariables, session);
    QFETCH(QString, platform);
    QCOMPARE(ChosenPlatform(session), platform);
}

void TestSessionPlatform::platformArgumentIsAChoice()
{
    // argv takes writable char pointers, so the texts live in named arrays that outlast the calls.
    QByteArray program("jpegbatch"), option("-platform"), value("wayland"), photo("a.jpg");
    char *withOption[] = {program.data(), option.data(), value.data(), photo.data()};
    char *without[] = {program.data(), photo.data()};
    QVERIFY(CurrentSession(4, withOption).platformArgument);
    QVERIFY(!CurrentSession(2, without).platformArgument);

    // These variables alone would give xcb, so the two comparisons below differ only by the
    // -platform argument.
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    qputenv("DISPLAY", ":0");
    // A value inherited from the test run would itself count as the user's choice.
    qunsetenv("QT_QPA_PLATFORM");
    QCOMPARE(ChosenPlatform(CurrentSession(4, withOption)), QString());
    QCOMPARE(ChosenPlatform(CurrentSession(2, without)), QStringLiteral("xcb"));
}

QTEST_APPLESS_MAIN(TestSessionPlatform)
#include "test_session_platform.moc"
