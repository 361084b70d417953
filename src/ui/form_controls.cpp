// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form_controls.h"

#include <QColor>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>

namespace ui {

namespace {

// Centres the window it belongs to whenever that is shown.
class CentreWhenShown : public QObject {
public:
    explicit CentreWhenShown(QWidget *window) : QObject(window) { window->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == parent())
            centreOnScreen(static_cast<QWidget *>(watched));
        return false;
    }
};

} // namespace

QLabel *placedLabel(QWidget *parent, const char *name, int left, int top, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1StringView(name));
    label->move(left, top);
    if (!text.isEmpty())
        label->adjustSize();
    return label;
}

QFrame *bevelFrame(QWidget *parent, const char *name, const QRect &place, QFrame::Shape shape)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1StringView(name));
    frame->setGeometry(place);
    frame->setFrameShape(shape);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setLineWidth(1);
    return frame;
}

QToolButton *flatButton(QWidget *parent, const char *name, const QRect &place,
                        const QString &caption, const QIcon &picture, bool handCursor)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1StringView(name));
    button->setGeometry(place);
    button->setText(caption);
    if (!picture.isNull()) {
        button->setIcon(picture);
        button->setIconSize(QSize(16, 16));
        if (!caption.isEmpty())
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    if (handCursor)
        button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLineEdit *flatEdit(QWidget *parent, const char *name, const QRect &place, const QColor &border)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1StringView(name));
    edit->setGeometry(place);
    edit->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid %1; background: white; padding: 0 2px; }")
            .arg(border.name()));
    return edit;
}

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void setFixedDialogFrame(QDialog *dialog, const QString &caption, const QSize &client)
{
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog->setFixedSize(client);
    new CentreWhenShown(dialog);
}

QGroupBox *fillingGroupBox(QWidget *parent, const char *name)
{
    auto *box = new QGroupBox(parent);
    box->setObjectName(QLatin1StringView(name));
    box->setGeometry(parent->rect());
    return box;
}

} // namespace ui
