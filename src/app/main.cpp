#include "app/app_windows.h"
#include "app/main_window.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The windows are Chinese whatever the desktop's language, so Qt's own
    // texts (standard buttons, file dialogs) are too, where translated.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_zh_CN"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);
    AppWindows windows;
    TForm1 *form = windows.Form1;
    form->show();
    // Centre the window on its screen once it has its frame.
    if (QScreen *screen = form->screen()) {
        QRect frame = form->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        form->move(frame.topLeft());
    }
    return app.exec();
}
