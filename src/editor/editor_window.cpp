#include "editor/editor_window.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

namespace {

QFrame *panel(QWidget *parent, const char *name, const QRect &place)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1StringView(name));
    frame->setGeometry(place);
    frame->setAutoFillBackground(true);
    return frame;
}

QToolButton *navigationButton(QWidget *parent, const char *name, int left,
                              QStyle::StandardPixmap picture)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1StringView(name));
    button->setGeometry(left, 0, 33, 25);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TshowjpgDlg::TshowjpgDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("showjpgDlg"));
    setWindowTitle(QStringLiteral("Dialog"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    Panel2 = panel(this, "Panel2", {0, 0, 201, 0});
    QPalette grey = Panel2->palette();
    grey.setColor(QPalette::Window, QColor(243, 243, 243));
    Panel2->setPalette(grey);

    Panel1 = panel(this, "Panel1", {208, 424, 513, 35});
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setPalette(grey);
    Panel3 = panel(Panel1, "Panel3", {40, 4, 441, 28});
    SpeedButton5 = navigationButton(Panel3, "SpeedButton5", 0, QStyle::SP_MediaSkipBackward);
    SpeedButton6 = navigationButton(Panel3, "SpeedButton6", 34, QStyle::SP_MediaSeekBackward);
    SpeedButton7 = navigationButton(Panel3, "SpeedButton7", 68, QStyle::SP_MediaSeekForward);
    SpeedButton8 = navigationButton(Panel3, "SpeedButton8", 102, QStyle::SP_MediaSkipForward);

    FormCreate();
}

void TshowjpgDlg::FormCreate()
{
    // The screen's full width and its height less 30 pixels. The frame is
    // the window system's, so that size is given to the client area here.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize outer = screen ? screen->geometry().size() - QSize(0, 30) : QSize(1024, 738);
    move(0, 0);
    setFixedSize(outer);
    const int clientHeight = outer.height();

    Panel2->setGeometry(0, 0, Panel2->width(), clientHeight);
    Panel1->setGeometry(Panel2->width(), clientHeight - 36, outer.width() - Panel2->width(),
                        Panel1->height());
    Panel3->move((Panel1->width() - Panel3->width()) / 2, Panel3->y());
}
