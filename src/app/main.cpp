#include "app/app_windows.h"
#include "app/main_window.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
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
