// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/app_windows.h"
#include "app/command_line.h"
#include "app/main_window.h"
#include "app/main_window_placement.h"
#include "app/opened_paths.h"
#include "app/terminal_conversion.h"
#include "app/terminal_interrupt.h"
#include "app/terminal_output.h"
#include "app/terminal_texts.h"
#include "platform/local_file_name.h"
#include "platform/session_platform.h"
#include "ui/program_icon.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <cstdio>

namespace app {
namespace {

QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(
            platform::decodeLocalFileName(QByteArray(argv[i]))); // names may be any bytes
    return arguments;
}

// With JPEGBATCH_PRINT_PLATFORM set, the program says which platform its
// windows came up on once the main window is on the screen, then ends: how
// the desktop checks see the session choice at work.
void printPlatformWhenShown(QApplication &application, TForm1 *form)
{
    auto *poll = new QTimer(form);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, form, [&application, form, poll] {
        if (!form->windowHandle() || !form->windowHandle()->isExposed())
            return;
        poll->stop();
        std::printf("platform: %s\nwindows place themselves: %s\n",
                    qPrintable(QGuiApplication::platformName()),
                    platform::windowsCanPlaceThemselves() ? "yes" : "no");
        std::fflush(stdout);
        application.quit();
    });
    poll->start();
}

int runWindow(QApplication &application, const QStringList &inputs)
{
    // The desktop entry's name: on Wayland the window finds its icon and its
    // place in the dock by it.
    QGuiApplication::setDesktopFileName(QStringLiteral(JPEGBATCH_APP_ID));
    QApplication::setWindowIcon(ui::ProgramIcon());
    // The windows are Chinese whatever the desktop's language, so Qt's own
    // texts (standard buttons, file dialogs) are too, where translated.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_zh_CN"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application.installTranslator(&qtTexts);
    AppWindows windows;
    TForm1 *form = windows.Form1;
    ShowCentred(form);
    // Files and folders named at start-up ("Open with"), once the window is
    // on the screen: as if chosen with "选择文件" and "选择目录".
    const QStringList paths = PathsFromArguments(inputs, QDir::currentPath());
    if (!paths.isEmpty())
        QTimer::singleShot(0, form, [form, paths] { form->OpenPaths(paths); });
    if (qEnvironmentVariableIsSet("JPEGBATCH_PRINT_PLATFORM"))
        printPlatformWhenShown(application, form);
    return application.exec();
}

} // namespace
} // namespace app

int main(int argc, char *argv[])
{
    app::ProtectStandardStreams();
    // Converting, help, version and usage errors need no display, so no
    // QApplication either.
    const app::CommandLine commandLine = app::ParseCommandLine(app::argumentsOf(argc, argv));
    if (commandLine.action != app::CommandLine::Action::OpenWindow && !commandLine.mayBeQtOption) {
        app::RememberTerminalEncoding();
        QCoreApplication application(argc, argv);
        // Read again in the user's language, for the messages it may hold.
        app::InstallTerminalTexts(application);
        return app::RunInTerminal(app::ParseCommandLine(app::argumentsOf(argc, argv)));
    }
    // On a Wayland desktop the windows run on its X server where it has one.
    platform::ApplyChosenPlatform(argc, argv);
    // QApplication takes its own options ("-platform", "-style") out of the
    // arguments; what is left must be the window's.
    QApplication application(argc, argv);
    // (It takes them out of argc and argv too, which keep the names' bytes.)
    const app::CommandLine forWindow = app::ParseCommandLine(app::argumentsOf(argc, argv));
    if (forWindow.action != app::CommandLine::Action::OpenWindow) {
        app::InstallTerminalTexts(application);
        return app::RunInTerminal(app::ParseCommandLine(app::argumentsOf(argc, argv)));
    }
    return app::runWindow(application, forWindow.inputs);
}
