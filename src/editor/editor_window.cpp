#include "editor/editor_window.h"

#include "platform/form_controls.h"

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
    SpeedButton5 = ui::flatButton(Panel3, "SpeedButton5", QRect(0, 0, 33, 25), {},
                                  Panel3->style()->standardIcon(QStyle::SP_MediaSkipBackward));
    SpeedButton6 = ui::flatButton(Panel3, "SpeedButton6", QRect(34, 0, 33, 25), {},
                                  Panel3->style()->standardIcon(QStyle::SP_MediaSeekBackward));
    SpeedButton7 = ui::flatButton(Panel3, "SpeedButton7", QRect(68, 0, 33, 25), {},
                                  Panel3->style()->standardIcon(QStyle::SP_MediaSeekForward));
    SpeedButton8 = ui::flatButton(Panel3, "SpeedButton8", QRect(102, 0, 33, 25), {},
                                  Panel3->style()->standardIcon(QStyle::SP_MediaSkipForward));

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
