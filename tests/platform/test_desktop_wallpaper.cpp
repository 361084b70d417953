// SPDX-License-Identifier: GPL-3.0-or-later
// Setting the desktop background: the GNOME route for real through gsettings
// on its keyfile back end, every other route by the commands it runs.
#include "fixture_jpeg.h"
#include "platform/command_runner.h"
#include "platform/desktop_wallpaper.h"
#include "test_helpers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>

using namespace platform;

// Checks how FreedesktopBackground picks a desktop's mechanism, hands it a picture and reports the
// outcome. It takes its CommandRunner from outside, so most tests pass a RecordingRunner, which
// starts no process, and compare the recorded commands with lists built by the helpers below. The
// GNOME read-back tests pass a ProcessRunner instead and ask the real gsettings what was stored.
// The shown file's name is known only after setBackground returns, so expected commands carry
// placeholders that expand fills in from the result. Before each test init rebuilds the picture
// folder, because several tests compare its whole listing.
Q_DECLARE_METATYPE(FreedesktopBackground::Desktop)
Q_DECLARE_METATYPE(WallpaperPlacement)

namespace {

using testkit::entriesOf;
using testkit::readAll;

using Commands = QList<QStringList>;

// Records every command and answers it: by `answer` when set, otherwise as
// a command that ran and succeeded without output.
class RecordingRunner : public CommandRunner {
public:
    // In the order run, each with the program at index 0 and its arguments after it.
    Commands commands;
    std::function<CommandResult(const QStringList &command)> answer;

    CommandResult run(const QString &program, const QStringList &arguments) override
    {
        const QStringList command = QStringList{program} + arguments;
        commands.append(command);
        if (answer)
            return answer(command);
        // Success has to be spelled out: a default CommandResult is what notStarted hands back for
        // a program that could not be launched.
        CommandResult done;
        done.started = true;
        done.exitCode = 0;
        return done;
    }
};

CommandResult notStarted()
{
    return {};
}

// Standard error comes before standard output, so a caller that wants only output passes {} in
// between.
CommandResult exited(int code, const QByteArray &standardError = {},
                     const QByteArray &standardOutput = {})
{
    CommandResult result;
    result.started = true;
    result.exitCode = code;
    result.standardError = standardError;
    result.standardOutput = standardOutput;
    return result;
}

// Lets a listing be compared with names whose order is not known in advance: rodo-17.BMP sorts
// before rodo.BMP, since '-' comes before '.'.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

QString uriOf(const QString &path)
{
    // Fully encoded, a space becomes %20 and Chinese characters become their UTF-8 bytes in
    // percent form, so the URI differs visibly from the plain path.
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// A GVariant string as gsettings prints it, unquoted.
QString unquoted(const QByteArray &printed)
{
    const QString text = QString::fromUtf8(printed).trimmed();
    // Too short to hold two quotes, such as the empty output of a failed command: returned as it
    // is, so the comparison fails without reading out of range.
    if (text.size() < 2)
        return text;
    QString plain;
    // Drops the first and last characters whatever they are, because a GVariant string is printed
    // in double quotes when it contains a single one.
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        // A backslash is skipped and the character after it taken literally: 'a\'b' gives a'b. The
        // bound keeps a backslash just before the closing quote from pulling that quote into the
        // result.
        if (text[i] == u'\\' && i + 2 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

// Replaces %PATH% and %URI% in the expected commands by the shown copy.
Commands expand(const Commands &commands, const QString &shown)
{
    Commands expanded;
    // Each command is copied, so the test's own list keeps its placeholders. They are replaced
    // inside the arguments, since they sit between quotes or in the middle of a script.
    for (QStringList command : commands) {
        for (QString &argument : command)
            argument.replace(QStringLiteral("%PATH%"), shown)
                .replace(QStringLiteral("%URI%"), uriOf(shown));
        expanded.append(command);
    }
    return expanded;
}

// The value is GVariant text, so a string brings its own single quotes as part of the argument. It
// ends up at index 4 of the command, which quotesThePathForGsettings relies on.
QStringList gsettings(const QString &schema, const QString &key, const QString &value)
{
    return {QStringLiteral("gsettings"), QStringLiteral("set"), schema, key, value};
}

// With -n and -t the property is created when it does not exist yet, which matters for a workspace
// that has never had an image set.
QStringList xfconf(const QString &property, const QString &type, const QString &value)
{
    return {QStringLiteral("xfconf-query"),
            QStringLiteral("-c"),
            QStringLiteral("xfce4-desktop"),
            QStringLiteral("-p"),
            property,
            QStringLiteral("-n"),
            QStringLiteral("-t"),
            type,
            QStringLiteral("-s"),
            value};
}

QStringList plasmaCall(int fillMode)
{
    // Only %1 is filled in here: arg() looks for a percent sign followed by a digit, so %URI%
    // survives for expand. The script is compared as one argument, so a changed space or line
    // break in it fails the Plasma rows.
    const QString script =
        QStringLiteral(
            "var all = desktops();\n"
            "for (var i = 0; i < all.length; ++i) {\n"
            "    var d = all[i];\n"
            "    d.wallpaperPlugin = \"org.kde.image\";\n"
            "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
            "    d.writeConfig(\"FillMode\", %1);\n"
            "    d.writeConfig(\"Image\", \"%URI%\");\n"
            "}\n")
            .arg(fillMode);
    // With --print-reply dbus-send waits for the answer, so an error from Plasma can show in the
    // exit code. The reply timeout is in milliseconds, 10000 being the same ten seconds that
    // portalCall gives gdbus in seconds.
    return {QStringLiteral("dbus-send"),
            QStringLiteral("--session"),
            QStringLiteral("--dest=org.kde.plasmashell"),
            QStringLiteral("--type=method_call"),
            QStringLiteral("--print-reply"),
            QStringLiteral("--reply-timeout=10000"),
            QStringLiteral("/PlasmaShell"),
            QStringLiteral("org.kde.PlasmaShell.evaluateScript"),
            QStringLiteral("string:") + script};
}

QStringList portalCall()
{
    // gdbus parses these parameters as GVariant text, hence the quotes inside the strings and the
    // angle brackets around the option values, which are variants.
    return {QStringLiteral("gdbus"),
            QStringLiteral("call"),
            QStringLiteral("--session"),
            QStringLiteral("--timeout"),
            QStringLiteral("10"),
            QStringLiteral("--dest"),
            QStringLiteral("org.freedesktop.portal.Desktop"),
            QStringLiteral("--object-path"),
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("--method"),
            QStringLiteral("org.freedesktop.portal.Wallpaper.SetWallpaperURI"),
            QStringLiteral("''"),
            QStringLiteral("'%URI%'"),
            QStringLiteral("{'show-preview': <false>, 'set-on': <'background'>}")};
}

} // namespace

// Qt Test runs the private slots in the order declared; a slot ending in _data supplies the rows
// for the slot of the same name, and initTestCase and init are called by the framework.
class TestDesktopWallpaper : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void desktopOf_data();
    void desktopOf();

    void gnomeSettingsReadBack_data();
    void gnomeSettingsReadBack();
    void sameFileAgainShowsTheNewPicture();

    void commandsOfEachDesktop_data();
    void commandsOfEachDesktop();
    void quotesThePathForGsettings();
    void ownMechanismFailingFallsBackToThePortal();
    void failureNamesThePictureForSettingByHand_data();
    void failureNamesThePictureForSettingByHand();
    void missingPictureRunsNothing();

    void processRunner();

private:
    // Shared by the whole run and deleted with the test object; holds the gsettings config folder
    // as well as the pictures.
    QTemporaryDir m_dir;
    // Emptied and recreated by init before each test function and each data row.
    QString m_folder;
    QString m_picture;
};

// Runs once, ahead of the other slots. The variables must be set before the first gsettings
// process starts, since child processes inherit them from here; otherwise the tests would change
// the real background of whoever runs them.
void TestDesktopWallpaper::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // gsettings keeps its values in a key file in our own config folder,
    // never in the desktop's.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
}

void TestDesktopWallpaper::init()
{
    // The space and the Chinese characters make path and URI differ, so passing one where the
    // other belongs shows up in the comparisons.
    m_folder = m_dir.filePath(QStringLiteral("数据 folder"));
    // Copies left by an earlier test would upset the folder listings. On the first call there is
    // nothing to remove, and the result is not checked.
    QDir(m_folder).removeRecursively();
    QVERIFY(QDir().mkpath(m_folder));
    m_picture = testkit::writeFile(m_folder, QStringLiteral("rodo.BMP"), "first picture");
}

void TestDesktopWallpaper::desktopOf_data()
{
    using Desktop = FreedesktopBackground::Desktop;
    QTest::addColumn<QString>("current");
    QTest::addColumn<Desktop>("desktop");
    QTest::newRow("GNOME") << QStringLiteral("GNOME") << Desktop::Gnome;
    // The value may be a colon-separated list, and the desktop has to be recognised within it.
    QTest::newRow("Ubuntu") << QStringLiteral("ubuntu:GNOME") << Desktop::Gnome;
    QTest::newRow("Unity") << QStringLiteral("Unity") << Desktop::Gnome;
    QTest::newRow("Budgie") << QStringLiteral("Budgie:GNOME") << Desktop::Gnome;
    QTest::newRow("Pantheon") << QStringLiteral("Pantheon") << Desktop::Gnome;
    QTest::newRow("GNOME Flashback") << QStringLiteral("GNOME-Flashback:GNOME") << Desktop::Gnome;
    QTest::newRow("Cinnamon") << QStringLiteral("X-Cinnamon") << Desktop::Cinnamon;
    QTest::newRow("MATE") << QStringLiteral("MATE") << Desktop::Mate;
    QTest::newRow("KDE") << QStringLiteral("KDE") << Desktop::Plasma;
    QTest::newRow("Xfce") << QStringLiteral("XFCE") << Desktop::Xfce;
    // An unknown name and an empty one both give Other, the case that goes straight to the portal.
    QTest::newRow("LXQt") << QStringLiteral("LXQt") << Desktop::Other;
    QTest::newRow("unset") << QString() << Desktop::Other;
}

void TestDesktopWallpaper::desktopOf()
{
    QFETCH(QString, current);
    QFETCH(FreedesktopBackground::Desktop, desktop);
    QCOMPARE(FreedesktopBackground::desktopOf(current), desktop);
}

void TestDesktopWallpaper::gnomeSettingsReadBack_data()
{
    QTest::addColumn<WallpaperPlacement>("placement");
    QTest::addColumn<QString>("options");
    // The quotes belong to the expected value: this key is compared with the trimmed output
    // directly, without going through unquoted.
    QTest::newRow("centred") << WallpaperPlacement::Centred << QStringLiteral("'centered'");
    QTest::newRow("tiled") << WallpaperPlacement::Tiled << QStringLiteral("'wallpaper'");
    QTest::newRow("stretched") << WallpaperPlacement::Stretched << QStringLiteral("'stretched'");
}

void TestDesktopWallpaper::gnomeSettingsReadBack()
{
    QFETCH(WallpaperPlacement, placement);
    QFETCH(QString, options);
    // A missing gsettings fails the test instead of skipping it, so the real route cannot go
    // untested unnoticed.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty(),
             "gsettings is missing (Debian: libglib2.0-bin, gsettings-desktop-schemas)");
    // A name with a quote tests the quoting of the value.
    const QString picture =
        testkit::writeFile(m_folder, QStringLiteral("it's 图.BMP"), "a picture");
    ProcessRunner runner;
    FreedesktopBackground desktop(runner, QStringLiteral("ubuntu:GNOME"));
    const WallpaperResult result = desktop.setBackground(picture, placement);
    QVERIFY2(result.ok, qPrintable(result.message));

    // Reads through the same runner, and so from the same key file that setBackground wrote to.
    const auto get = [&runner](const QString &key) {
        return runner.run(
            QStringLiteral("gsettings"),
            {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.background"), key});
    };
    // The stored address is that of the shown file, not of the picture passed in. Both the light
    // and the dark key must hold it, or a dark style would keep the old background.
    QCOMPARE(unquoted(get(QStringLiteral("picture-uri")).standardOutput), uriOf(result.shownFile));
    QCOMPARE(unquoted(get(QStringLiteral("picture-uri-dark")).standardOutput),
             uriOf(result.shownFile));
    QCOMPARE(QString::fromUtf8(get(QStringLiteral("picture-options")).standardOutput).trimmed(),
             options);
    QCOMPARE(readAll(result.shownFile), QByteArray("a picture"));
}

// Desktops cache by name: a second setting of the same file must name a
// new file holding the new picture, and the one before goes away.
void TestDesktopWallpaper::sameFileAgainShowsTheNewPicture()
{
    ProcessRunner runner;
    FreedesktopBackground desktop(runner, QStringLiteral("GNOME"));
    const WallpaperResult first = desktop.setBackground(m_picture, WallpaperPlacement::Centred);
    QVERIFY2(first.ok, qPrintable(first.message));
    // The copy lies beside the picture, not in a temporary folder.
    QCOMPARE(QFileInfo(first.shownFile).dir(), QDir(m_folder));

    // The file is replaced as the wallpaper commands replace it.
    QVERIFY(QFile::remove(m_picture));
    testkit::writeFile(m_folder, QStringLiteral("rodo.BMP"), "second picture");
    const WallpaperResult second = desktop.setBackground(m_picture, WallpaperPlacement::Centred);
    QVERIFY2(second.ok, qPrintable(second.message));

    QVERIFY(second.shownFile != first.shownFile);
    QCOMPARE(readAll(second.shownFile), QByteArray("second picture"));
    const QByteArray uri =
        runner
            .run(QStringLiteral("gsettings"),
                 {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.background"),
                  QStringLiteral("picture-uri")})
            .standardOutput;
    QCOMPARE(unquoted(uri), uriOf(second.shownFile));
    // Exactly two entries: the picture and the second copy. A first copy still present would make
    // three.
    QCOMPARE(entriesOf(m_folder),
             sorted({QStringLiteral("rodo.BMP"), QFileInfo(second.shownFile).fileName()}));
    // The copy keeps the base name and the case of the extension, with a hyphen and digits between
    // them: rodo-17.BMP matches, rodo-17.bmp does not.
    QVERIFY(QRegularExpression(QStringLiteral("^rodo-\\d+\\.BMP$"))
                .match(QFileInfo(second.shownFile).fileName())
                .hasMatch());
}

// The order within each expected list counts too, because whole lists are compared: the placement
// is written before the picture.
void TestDesktopWallpaper::commandsOfEachDesktop_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<WallpaperPlacement>("placement");
    QTest::addColumn<QByteArray>("listing"); // what xfconf-query -l prints
    QTest::addColumn<Commands>("expected");

    const QString gnome = QStringLiteral("org.gnome.desktop.background");
    QTest::newRow("GNOME, centred")
        << QStringLiteral("GNOME") << WallpaperPlacement::Centred << QByteArray()
        << Commands{
               gsettings(gnome, QStringLiteral("picture-options"), QStringLiteral("'centered'")),
               gsettings(gnome, QStringLiteral("picture-uri"), QStringLiteral("'%URI%'")),
               gsettings(gnome, QStringLiteral("picture-uri-dark"), QStringLiteral("'%URI%'"))};
    // Cinnamon gets a single address key; there is no dark one as for GNOME.
    const QString cinnamon = QStringLiteral("org.cinnamon.desktop.background");
    QTest::newRow("Cinnamon, tiled")
        << QStringLiteral("X-Cinnamon") << WallpaperPlacement::Tiled << QByteArray()
        << Commands{gsettings(cinnamon, QStringLiteral("picture-options"),
                              QStringLiteral("'wallpaper'")),
                    gsettings(cinnamon, QStringLiteral("picture-uri"), QStringLiteral("'%URI%'"))};
    // MATE takes a plain path in picture-filename, so this row uses %PATH% where the two above use
    // %URI%.
    const QString mate = QStringLiteral("org.mate.background");
    QTest::newRow("MATE, stretched")
        << QStringLiteral("MATE") << WallpaperPlacement::Stretched << QByteArray()
        << Commands{
               gsettings(mate, QStringLiteral("picture-options"), QStringLiteral("'stretched'")),
               gsettings(mate, QStringLiteral("picture-filename"), QStringLiteral("'%PATH%'"))};
    // The three Plasma rows differ only in the fill mode: 6 for centred, 3 for tiled, 0 for
    // stretched.
    QTest::newRow("Plasma, centred") << QStringLiteral("KDE") << WallpaperPlacement::Centred
                                     << QByteArray() << Commands{plasmaCall(6)};
    QTest::newRow("Plasma, tiled") << QStringLiteral("KDE") << WallpaperPlacement::Tiled
                                   << QByteArray() << Commands{plasmaCall(3)};
    QTest::newRow("Plasma, stretched") << QStringLiteral("KDE") << WallpaperPlacement::Stretched
                                       << QByteArray() << Commands{plasmaCall(0)};

    const QStringList listXfce = {QStringLiteral("xfconf-query"), QStringLiteral("-c"),
                                  QStringLiteral("xfce4-desktop"), QStringLiteral("-l")};
    // The first workspace appears twice but must be set once. The third line names only
    // image-style, yet that workspace gets its last-image as well. The last two lines name no
    // workspace and must lead to no command.
    const QByteArray listing = "/backdrop/screen0/monitorVirtual-1/workspace0/color-style\n"
                               "/backdrop/screen0/monitorVirtual-1/workspace0/last-image\n"
                               "/backdrop/screen0/monitorVirtual-1/workspace1/image-style\n"
                               "/backdrop/screen0/monitoreDP-1/workspace0/last-image\n"
                               "/backdrop/single-workspace-mode\n"
                               "/desktop-icons/style\n";
    const QString first = QStringLiteral("/backdrop/screen0/monitorVirtual-1/workspace0");
    const QString second = QStringLiteral("/backdrop/screen0/monitorVirtual-1/workspace1");
    const QString third = QStringLiteral("/backdrop/screen0/monitoreDP-1/workspace0");
    // The listing comes first, then two commands for each of three workspaces, seven in all. Image
    // style 2 is tiled; the centred row below expects 1.
    Commands xfce{listXfce};
    for (const QString &place : {first, second, third}) {
        xfce.append(xfconf(place + QStringLiteral("/image-style"), QStringLiteral("int"),
                           QStringLiteral("2")));
        xfce.append(xfconf(place + QStringLiteral("/last-image"), QStringLiteral("string"),
                           QStringLiteral("%PATH%")));
    }
    QTest::newRow("Xfce, tiled, every workspace")
        << QStringLiteral("XFCE") << WallpaperPlacement::Tiled << listing << xfce;
    QTest::newRow("Xfce, centred")
        << QStringLiteral("XFCE") << WallpaperPlacement::Centred
        << QByteArray("/backdrop/screen0/monitor0/workspace0/last-image\n")
        << Commands{listXfce,
                    xfconf(QStringLiteral("/backdrop/screen0/monitor0/workspace0/image-style"),
                           QStringLiteral("int"), QStringLiteral("1")),
                    xfconf(QStringLiteral("/backdrop/screen0/monitor0/workspace0/last-image"),
                           QStringLiteral("string"), QStringLiteral("%PATH%"))};
    // Without a backdrop in the listing there is no property to set, so the portal follows the
    // listing directly, with no xfconf write between them.
    QTest::newRow("Xfce without backdrops: the portal")
        << QStringLiteral("XFCE") << WallpaperPlacement::Stretched
        << QByteArray("/desktop-icons/style\n") << Commands{listXfce, portalCall()};
    QTest::newRow("other desktop: the portal")
        << QStringLiteral("LXQt") << WallpaperPlacement::Centred << QByteArray()
        << Commands{portalCall()};
}

void TestDesktopWallpaper::commandsOfEachDesktop()
{
    QFETCH(QString, current);
    QFETCH(WallpaperPlacement, placement);
    QFETCH(QByteArray, listing);
    QFETCH(Commands, expected);
    RecordingRunner runner;
    // Among the expected commands only the Xfce listing has an argument that is exactly -l; it
    // gets the row's text, and the others succeed with no output.
    runner.answer = [&listing](const QStringList &command) {
        return exited(0, {}, command.contains(QStringLiteral("-l")) ? listing : QByteArray());
    };
    FreedesktopBackground desktop(runner, current);
    const WallpaperResult result = desktop.setBackground(m_picture, placement);
    QVERIFY2(result.ok, qPrintable(result.message));
    // Has to come after setBackground, as the placeholders are filled from the file it reports.
    QCOMPARE(runner.commands, expand(expected, result.shownFile));
    QCOMPARE(readAll(result.shownFile), QByteArray("first picture"));
}

void TestDesktopWallpaper::quotesThePathForGsettings()
{
    // Holds a quote and a backslash, the two characters that need escaping inside a single-quoted
    // GVariant string.
    const QString folder = m_dir.filePath(QStringLiteral("it's \\ here"));
    QVERIFY(QDir().mkpath(folder));
    const QString picture = testkit::writeFile(folder, QStringLiteral("rodo.BMP"), "x");
    RecordingRunner runner;
    // MATE, because its key takes the raw path; in a URI the backslash would be percent-encoded
    // and never reach the escaping.
    FreedesktopBackground desktop(runner, QStringLiteral("MATE"));
    const WallpaperResult result = desktop.setBackground(picture, WallpaperPlacement::Centred);
    QVERIFY(result.ok);
    QString quoted = result.shownFile;
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    // Command 1 is picture-filename, after picture-options, and its argument 4 is the value.
    // value() gives an empty result when the index is missing, so too few commands fail the
    // comparison instead of stopping the program.
    QCOMPARE(runner.commands.value(1).value(4), u'\'' + quoted + u'\'');
}

void TestDesktopWallpaper::ownMechanismFailingFallsBackToThePortal()
{
    RecordingRunner runner;
    runner.answer = [](const QStringList &command) {
        return command.first() == u"gsettings" ? notStarted() : exited(0);
    };
    FreedesktopBackground desktop(runner, QStringLiteral("GNOME"));
    const WallpaperResult result = desktop.setBackground(m_picture, WallpaperPlacement::Tiled);
    QVERIFY2(result.ok, qPrintable(result.message));
    // One gsettings attempt and the portal call: after the first key fails, the remaining keys are
    // not tried.
    QCOMPARE(runner.commands.size(), 2);
    // expand works on a list of commands, so the single call is wrapped and taken out again.
    QCOMPARE(runner.commands[1], expand({portalCall()}, result.shownFile).first());
}

void TestDesktopWallpaper::failureNamesThePictureForSettingByHand_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("reason");
    QTest::newRow("other desktop")
        << QStringLiteral("LXQt") << QStringLiteral("不支持当前桌面（LXQt）");
    // An empty desktop name is shown to the user as 未知 instead of empty brackets.
    QTest::newRow("no desktop named") << QString() << QStringLiteral("不支持当前桌面（未知）");
    // A program that ran and failed is quoted by its standard error, without the line break at the
    // end that the runner's answer carries.
    QTest::newRow("Plasma not running")
        << QStringLiteral("KDE")
        << QStringLiteral("dbus-send 出错（Error org.freedesktop.DBus.Error.ServiceUnknown: "
                          "The name org.kde.plasmashell was not provided）");
    // A program that never started has no output to quote, so the message names the program alone.
    QTest::newRow("no gsettings") << QStringLiteral("GNOME")
                                  << QStringLiteral("无法运行 gsettings");
}

// When nothing takes the picture: a message with the reason and the path,
// and no copy left behind; the copy the desktop showed before stays.
void TestDesktopWallpaper::failureNamesThePictureForSettingByHand()
{
    QFETCH(QString, current);
    QFETCH(QString, reason);
    // This first round succeeds with default answers, leaving a copy that stands for the
    // background currently shown.
    RecordingRunner shown;
    const WallpaperResult before =
        FreedesktopBackground(shown, current).setBackground(m_picture, WallpaperPlacement::Centred);
    QVERIFY(before.ok);

    RecordingRunner runner;
    // Every route fails here, each in its own way: dbus-send and gdbus run and exit with 1, and
    // the rest, gsettings among them, do not start.
    runner.answer = [](const QStringList &command) {
        if (command.first() == u"dbus-send")
            return exited(1, "Error org.freedesktop.DBus.Error.ServiceUnknown: The name "
                             "org.kde.plasmashell was not provided\n");
        if (command.first() == u"gdbus")
            return exited(1, "Error: GDBus.Error:org.freedesktop.DBus.Error.UnknownMethod\n");
        return notStarted();
    };
    FreedesktopBackground desktop(runner, current);
    const WallpaperResult result = desktop.setBackground(m_picture, WallpaperPlacement::Centred);
    QVERIFY(!result.ok);
    QVERIFY(result.shownFile.isEmpty());
    // The reason is that of the desktop's own mechanism, or that it is unsupported, not the error
    // gdbus gave. The path is the caller's picture, since the new copy is gone. Both go into one
    // arg() call, so a percent sign in the reason is not taken for a place marker.
    QCOMPARE(result.message,
             QStringLiteral("无法设置桌面背景：%1。\n图片已保存为 %2，可以手动把它设为桌面背景。")
                 .arg(reason, QDir::toNativeSeparators(m_picture)));
    // The portal is the last resort in each row, even after the desktop's own mechanism has
    // failed.
    QCOMPARE(runner.commands.last().first(), QStringLiteral("gdbus"));
    // The failed attempt must remove its own copy but not the earlier one, which the desktop may
    // still be showing.
    QCOMPARE(entriesOf(m_folder),
             sorted({QStringLiteral("rodo.BMP"), QFileInfo(before.shownFile).fileName()}));
}

void TestDesktopWallpaper::missingPictureRunsNothing()
{
    // Left without an answer function, this runner would report success, so the failure can only
    // come from the missing file.
    RecordingRunner runner;
    FreedesktopBackground desktop(runner, QStringLiteral("GNOME"));
    const WallpaperResult result = desktop.setBackground(m_dir.filePath(QStringLiteral("none.BMP")),
                                                         WallpaperPlacement::Centred);
    QVERIFY(!result.ok);
    QVERIFY(result.message.startsWith(QStringLiteral("无法设置桌面背景：找不到图片。")));
    // The file is checked before a command is run, so the current background stays untouched.
    QVERIFY(runner.commands.isEmpty());
}

void TestDesktopWallpaper::processRunner()
{
#ifdef Q_OS_UNIX
    ProcessRunner runner;
    // Different text on each stream shows that they are captured separately. Exit code 3 makes a
    // run that started but is not ok.
    CommandResult result =
        runner.run(QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"), QStringLiteral("echo out; echo err >&2; exit 3")});
    QVERIFY(result.started);
    QVERIFY(!result.ok());
    QCOMPARE(result.exitCode, 3);
    QCOMPARE(result.standardOutput, QByteArray("out\n"));
    QCOMPARE(result.standardError, QByteArray("err\n"));

    // A program that cannot be found is told apart from one that failed by started being false.
    result = runner.run(QStringLiteral("/no/such/program"), {});
    QVERIFY(!result.started);

    // The limit is far shorter than the five seconds of sleep, so the run is cut off: it counts as
    // started and timed out, and ok() must be false.
    ProcessRunner impatient(200);
    result = impatient.run(QStringLiteral("/bin/sleep"), {QStringLiteral("5")});
    QVERIFY(result.started);
    QVERIFY(result.timedOut);
    QVERIFY(!result.ok());
#else
    QSKIP("uses POSIX programs");
#endif
}

// Sets up a QCoreApplication without a GUI, so the tests need no display.
QTEST_GUILESS_MAIN(TestDesktopWallpaper)
#include "test_desktop_wallpaper.moc"
