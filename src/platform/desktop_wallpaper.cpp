// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop_wallpaper.h"

#include "platform/command_runner.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace platform {

namespace {

// Shows a picture as the desktop background by running command-line tools through a CommandRunner.
// setBackground gives the picture a new name beside the old one, tries the desktop's own
// mechanism, falls back to the portal, and then deletes either the earlier copies or the new one.
// Its steps report through a reason text, where empty means success, so a later step can be
// skipped or replaced by testing that text. The helpers in the unnamed namespace quote values for
// the tools and turn the placement into each desktop's own value. The pointer below, null unless a
// setter is installed, is shared by desktopBackground and setDesktopBackground.
DesktopBackground *installedBackground = nullptr;

// A string in GVariant's text form, as gsettings and gdbus read their values.
QString gvariantString(const QString &text)
{
    QString quoted = QStringLiteral("'");
    for (const QChar c : text) {
        if (c == u'\\' || c == u'\'')
            quoted += u'\\';
        // The quote and the backslash are not below 0x20, so they reach the else branch and land
        // right behind the backslash just added.
        if (c.unicode() < 0x20)
            quoted += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            quoted += c;
    }
    return quoted + u'\'';
}

// A string literal for plasmashell's script.
QString scriptString(const QString &text)
{
    // The text becomes part of JavaScript source, where a bare quote would end the literal and let
    // the rest run as code.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"')
            quoted += u'\\';
        // U+2028 and U+2029 count as line ends in older JavaScript, where a raw one inside a
        // literal is a syntax error.
        if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029)
            quoted += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            quoted += c;
    }
    return quoted + u'"';
}

// The names the GNOME, Cinnamon and MATE schemas give the placements.
QString gsettingsPlacement(WallpaperPlacement placement)
{
    // Centred breaks out to the last return, which also serves a value outside the enum. With no
    // default label, compilers can warn when a new placement is not handled.
    switch (placement) {
    case WallpaperPlacement::Tiled:
        return QStringLiteral("wallpaper");
    case WallpaperPlacement::Stretched:
        return QStringLiteral("stretched");
    case WallpaperPlacement::Centred:
        break;
    }
    return QStringLiteral("centered");
}

// Plasma's image wallpaper takes the fill modes of a QML Image.
int plasmaFillMode(WallpaperPlacement placement)
{
    switch (placement) {
    case WallpaperPlacement::Tiled:
        return 3; // Tile
    case WallpaperPlacement::Stretched:
        return 0; // Stretch
    case WallpaperPlacement::Centred:
        break;
    }
    return 6; // Pad: centred, unscaled
}

// xfdesktop's image-style.
int xfceImageStyle(WallpaperPlacement placement)
{
    switch (placement) {
    case WallpaperPlacement::Tiled:
        return 2;
    case WallpaperPlacement::Stretched:
        return 3;
    case WallpaperPlacement::Centred:
        break;
    }
    return 1;
}

// "<base>-<number>.<suffix>" next to `file`, for the fresh copies.
QRegularExpression copyNamePattern(const QFileInfo &file)
{
    // Must mirror copyName, or old copies would no longer be found. The base name is escaped, so a
    // dot or bracket in it matches only itself, and the anchoring keeps "my-rodo-1.BMP" from
    // matching for "rodo.BMP".
    QString pattern = QRegularExpression::escape(file.completeBaseName()) + QStringLiteral("-\\d+");
    if (!file.suffix().isEmpty())
        pattern += QStringLiteral("\\.") + QRegularExpression::escape(file.suffix());
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

// For "rodo.BMP" and 1700000000000 this gives "rodo-1700000000000.BMP"; a name without a suffix
// gets no trailing dot.
QString copyName(const QFileInfo &file, qint64 number)
{
    QString name = file.completeBaseName() + u'-' + QString::number(number);
    if (!file.suffix().isEmpty())
        name += u'.' + file.suffix();
    return name;
}

// A new name for the picture in `file`: a hard link where possible, a copy
// otherwise. Empty (and `error` set) on failure.
QString freshCopyOf(const QString &file, QString *error)
{
    const QFileInfo info(file);
    if (!info.isFile()) {
        *error = QStringLiteral("找不到图片");
        return {};
    }
    const QDir folder = info.absoluteDir();
    // Starting from the clock in milliseconds makes a name used by an earlier call unlikely; the
    // loop then adds one for each name that is taken.
    qint64 number = QDateTime::currentMSecsSinceEpoch();
    for (int attempt = 0; attempt < 100; ++attempt, ++number) {
        const QString copy = folder.filePath(copyName(info, number));
        if (QFileInfo::exists(copy))
            continue;
#ifdef Q_OS_UNIX
        // A hard link writes no picture data. It fails where the file system has none, or when the
        // name was taken since the check; both cases go on to the copy below.
        if (::link(QFile::encodeName(info.absoluteFilePath()).constData(),
                   QFile::encodeName(copy).constData()) == 0)
            return copy;
#endif
        // QFile::copy does not overwrite, so a file that appeared under this name meanwhile stays
        // untouched.
        QFile source(info.absoluteFilePath());
        if (source.copy(copy))
            return copy;
        *error = source.errorString();
        // If the name is still free, the copy failed for another reason, such as a full disk, and
        // another number would not help.
        if (QFileInfo::exists(copy))
            continue; // taken meanwhile
        return {};
    }
    *error = QStringLiteral("无法复制图片");
    return {};
}

// An escaped file URI, as GIO, Plasma and the portal expect.
QString fileUri(const QString &path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// Deletes the numbered copies beside `file` except `keep`. The original is not matched, since the
// pattern needs a hyphen and digits after its base name. Hidden files are listed because a picture
// whose name starts with a dot has copies that do too. A copy that cannot be removed is passed
// over.
void removeCopiesExcept(const QString &file, const QString &keep)
{
    const QFileInfo info(file);
    const QRegularExpression pattern = copyNamePattern(info);
    const QString kept = QFileInfo(keep).fileName();
    QDir folder = info.absoluteDir();
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (name != kept && pattern.match(name).hasMatch())
            folder.remove(name);
    }
}

// Gives the first line with visible text, trimmed, so that a tool's long error output fits into
// one message; empty when there is none.
QString firstLine(const QByteArray &text)
{
    for (const QByteArray &line : text.split('\n')) {
        const QString trimmed = QString::fromLocal8Bit(line).trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return {};
}

} // namespace

// The real setter is built on the first call that finds none installed, so XDG_CURRENT_DESKTOP is
// read once, at that moment. The runner is declared first because the setter refers to it and must
// be destroyed before it.
DesktopBackground &desktopBackground()
{
    if (installedBackground)
        return *installedBackground;
    static ProcessRunner runner;
    static FreedesktopBackground system(runner, qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    return system;
}

// Takes no ownership: the object must live until another one or nullptr is installed. References
// handed out earlier still lead to the previous setter.
void setDesktopBackground(DesktopBackground *background)
{
    installedBackground = background;
}

// The runner is held by reference and must outlive this object; the desktop text is copied and
// interpreted anew in each setBackground call.
FreedesktopBackground::FreedesktopBackground(CommandRunner &runner, const QString &currentDesktop)
    : m_runner(runner), m_currentDesktop(currentDesktop)
{}

// Entries are compared without regard to case or surrounding spaces, and unknown ones are skipped:
// "ubuntu:GNOME" gives Gnome. Text with no known entry, or none at all, gives Other.
FreedesktopBackground::Desktop FreedesktopBackground::desktopOf(const QString &currentDesktop)
{
    for (const QString &entry : currentDesktop.split(u':', Qt::SkipEmptyParts)) {
        const QString name = entry.trimmed().toLower();
        if (name == u"gnome" || name == u"unity" || name == u"budgie" || name == u"pantheon" ||
            name == u"gnome-classic" || name == u"gnome-flashback")
            return Desktop::Gnome;
        if (name == u"x-cinnamon" || name == u"cinnamon")
            return Desktop::Cinnamon;
        if (name == u"mate")
            return Desktop::Mate;
        if (name == u"kde")
            return Desktop::Plasma;
        if (name == u"xfce")
            return Desktop::Xfce;
    }
    return Desktop::Other;
}

WallpaperResult FreedesktopBackground::setBackground(const QString &file,
                                                     WallpaperPlacement placement)
{
    WallpaperResult result;
    // The message names the caller's file, not the new copy, because a failure leaves no copy
    // behind to point to.
    const auto failed = [&](const QString &reason) {
        result.message =
            QStringLiteral("无法设置桌面背景：%1。\n图片已保存为 %2，可以手动把它设为桌面背景。")
                .arg(reason, QDir::toNativeSeparators(file));
        return result;
    };

    QString reason;
    const QString shown = freshCopyOf(file, &reason);
    if (shown.isEmpty())
        return failed(reason);

    const Desktop desktop = desktopOf(m_currentDesktop);
    // freshCopyOf can succeed on a later attempt and still leave an error text in `reason`. A
    // known desktop overwrites it here; for Other the portal's outcome below settles it.
    if (desktop != Desktop::Other)
        reason = setThroughOwnMechanism(desktop, shown, placement);
    // No placement through the portal, but the picture at least.
    if (desktop == Desktop::Other || !reason.isEmpty()) {
        // When both ways fail, a known desktop keeps the reason from its own mechanism, while an
        // unknown one is reported as unsupported. The portal's own error text is not shown.
        const QString portalReason = setPortal(fileUri(shown));
        if (portalReason.isEmpty())
            reason.clear();
        else if (desktop == Desktop::Other)
            reason =
                QStringLiteral("不支持当前桌面（%1）")
                    .arg(m_currentDesktop.isEmpty() ? QStringLiteral("未知") : m_currentDesktop);
    }
    if (!reason.isEmpty()) {
        // Only the new copy goes. Earlier ones stay, since the desktop may still be showing one of
        // them.
        QFile::remove(shown);
        return failed(reason);
    }
    // Has to wait until the desktop has accepted the new copy; sooner, it could delete the picture
    // on display.
    removeCopiesExcept(file, shown);
    result.ok = true;
    result.shownFile = shown;
    return result;
}

// MATE and Xfce store a plain path, while the others get the file URI. setBackground does not pass
// Other, so the final return just completes the switch.
QString FreedesktopBackground::setThroughOwnMechanism(Desktop desktop, const QString &path,
                                                      WallpaperPlacement placement)
{
    const QString uri = fileUri(path);
    switch (desktop) {
    case Desktop::Gnome:
        return setGsettings(QStringLiteral("org.gnome.desktop.background"),
                            QStringLiteral("picture-uri"), uri, QStringLiteral("picture-uri-dark"),
                            placement);
    case Desktop::Cinnamon:
        return setGsettings(QStringLiteral("org.cinnamon.desktop.background"),
                            QStringLiteral("picture-uri"), uri, {}, placement);
    case Desktop::Mate:
        return setGsettings(QStringLiteral("org.mate.background"),
                            QStringLiteral("picture-filename"), path, {}, placement);
    case Desktop::Plasma:
        return setPlasma(uri, placement);
    case Desktop::Xfce:
        return setXfce(path, placement);
    case Desktop::Other:
        break;
    }
    return QStringLiteral("不支持当前桌面");
}

QString FreedesktopBackground::setGsettings(const QString &schema, const QString &pictureKey,
                                            const QString &pictureValue, const QString &darkKey,
                                            WallpaperPlacement placement)
{
    const QString program = QStringLiteral("gsettings");
    const QString set = QStringLiteral("set");
    // The placement first, so that the new picture appears laid out at once.
    QString reason = run(program, {set, schema, QStringLiteral("picture-options"),
                                   gvariantString(gsettingsPlacement(placement))});
    // Skipped when the placement could not be set, so that the first error is the one returned and
    // setBackground turns to the portal.
    if (reason.isEmpty())
        reason = run(program, {set, schema, pictureKey, gvariantString(pictureValue)});
    // The dark style's picture came with GNOME 42; older schemas lack the
    // key, which is no failure.
    if (reason.isEmpty() && !darkKey.isEmpty())
        (void)run(program, {set, schema, darkKey, gvariantString(pictureValue)});
    return reason;
}

QString FreedesktopBackground::setPlasma(const QString &uri, WallpaperPlacement placement)
{
    // The URI must be filled in last. It can hold sequences such as %20, which a further arg()
    // call would take for a place marker. For Tiled the script writes FillMode 3.
    const QString script =
        QStringLiteral(
            "var all = desktops();\n"
            "for (var i = 0; i < all.length; ++i) {\n"
            "    var d = all[i];\n"
            "    d.wallpaperPlugin = \"org.kde.image\";\n"
            "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
            "    d.writeConfig(\"FillMode\", %1);\n"
            "    d.writeConfig(\"Image\", %2);\n"
            "}\n")
            .arg(plasmaFillMode(placement))
            .arg(scriptString(uri));
    // With --print-reply dbus-send waits for the answer, here up to 10000 ms, so an error from
    // plasmashell shows in the exit code instead of being lost.
    return run(QStringLiteral("dbus-send"),
               {QStringLiteral("--session"), QStringLiteral("--dest=org.kde.plasmashell"),
                QStringLiteral("--type=method_call"), QStringLiteral("--print-reply"),
                QStringLiteral("--reply-timeout=10000"), QStringLiteral("/PlasmaShell"),
                QStringLiteral("org.kde.PlasmaShell.evaluateScript"),
                QStringLiteral("string:") + script});
}

QString FreedesktopBackground::setXfce(const QString &path, WallpaperPlacement placement)
{
    const QString program = QStringLiteral("xfconf-query");
    const QString channel = QStringLiteral("xfce4-desktop");
    QByteArray listing;
    // Lists the channel's properties, one per line, to learn which places exist.
    QString reason = run(program, {QStringLiteral("-c"), channel, QStringLiteral("-l")}, &listing);
    if (!reason.isEmpty())
        return reason;

    // Every monitor and workspace the desktop keeps a background for.
    static const QRegularExpression backdrop(
        QStringLiteral("^(/backdrop/screen[^/]+/monitor[^/]+/workspace[^/]+)/"));
    QStringList places;
    // The line "/backdrop/screen0/monitor0/workspace0/last-image" yields
    // "/backdrop/screen0/monitor0/workspace0". A workspace has several properties, so duplicates
    // are dropped to set each place once.
    for (const QByteArray &line : listing.split('\n')) {
        const auto match = backdrop.match(QString::fromUtf8(line.trimmed()));
        if (match.hasMatch() && !places.contains(match.captured(1)))
            places += match.captured(1);
    }
    // Without this check the loop below would do nothing and report success; as a failure it leads
    // setBackground to the portal.
    if (places.isEmpty())
        return QStringLiteral("xfconf 中没有桌面背景的设置");

    const QString style = QString::number(xfceImageStyle(placement));
    for (const QString &place : places) {
        // -n creates the property where it does not exist yet, which is why the type has to be
        // given with -t.
        reason = run(program,
                     {QStringLiteral("-c"), channel, QStringLiteral("-p"),
                      place + QStringLiteral("/image-style"), QStringLiteral("-n"),
                      QStringLiteral("-t"), QStringLiteral("int"), QStringLiteral("-s"), style});
        if (reason.isEmpty())
            reason = run(program, {QStringLiteral("-c"), channel, QStringLiteral("-p"),
                                   place + QStringLiteral("/last-image"), QStringLiteral("-n"),
                                   QStringLiteral("-t"), QStringLiteral("string"),
                                   QStringLiteral("-s"), path});
        // The first failure ends the loop; places already handled keep their new setting.
        if (!reason.isEmpty())
            return reason;
    }
    return {};
}

QString FreedesktopBackground::setPortal(const QString &uri)
{
    // gdbus reads the arguments as GVariant text. The options form a dictionary of variants, hence
    // the angle brackets around each value. The timeout is in seconds, unlike the milliseconds
    // given to dbus-send.
    return run(QStringLiteral("gdbus"),
               {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--timeout"),
                QStringLiteral("10"), QStringLiteral("--dest"),
                QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("--object-path"),
                QStringLiteral("/org/freedesktop/portal/desktop"), QStringLiteral("--method"),
                QStringLiteral("org.freedesktop.portal.Wallpaper.SetWallpaperURI"),
                gvariantString({}), gvariantString(uri),
                QStringLiteral("{'show-preview': <false>, 'set-on': <'background'>}")});
}

// All commands pass through here. The output is handed over even when the command failed, so
// callers check the returned reason before using it.
QString FreedesktopBackground::run(const QString &program, const QStringList &arguments,
                                   QByteArray *output)
{
    const CommandResult result = m_runner.run(program, arguments);
    if (output)
        *output = result.standardOutput;
    if (result.ok())
        return {};
    // Asked before the exit code, which says something only about a program that started and ended
    // by itself.
    if (!result.started)
        return QStringLiteral("无法运行 %1").arg(program);
    if (result.timedOut)
        return QStringLiteral("%1 没有响应").arg(program);
    // The two-argument form of arg() replaces both markers in one pass, so a "%1" inside the
    // tool's error text stays as it is.
    const QString detail = firstLine(result.standardError);
    return detail.isEmpty()
               ? QStringLiteral("%1 出错（退出码 %2）").arg(program).arg(result.exitCode)
               : QStringLiteral("%1 出错（%2）").arg(program, detail);
}

} // namespace platform
