// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form_controls.h"

#include <QAbstractButton>
#include <QColor>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>

namespace ui {

namespace {

// Centres the window it belongs to whenever that is shown.
class CentreWhenShown : public QObject {
public:
    // The filter is a child of the window it watches, so it is deleted with it and nobody has to
    // keep a pointer to it.
    explicit CentreWhenShown(QWidget *window) : QObject(window) { window->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // parent() is the window given to the constructor; the test keeps a Show of another object
        // from moving it.
        if (event->type() == QEvent::Show && watched == parent())
            centreOnScreen(static_cast<QWidget *>(watched));
        // False lets the event go on, so the window still does its own show handling.
        return false;
    }
};

// Return and Esc for a dialog whose buttons are no push buttons.
class DialogButtonKeys : public QObject {
public:
    // The dialog owns this object. The two buttons are only pointed to, so they must live as long
    // as the dialog can receive keys.
    DialogButtonKeys(QDialog *dialog, QAbstractButton *confirm, QAbstractButton *cancel)
        : QObject(dialog), m_dialog(dialog), m_confirm(confirm), m_cancel(cancel)
    {
        dialog->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Keys that no control used reach the dialog last.
        if (watched != m_dialog || event->type() != QEvent::KeyPress)
            return false;
        // The type test above makes this cast valid.
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the number pad carries KeypadModifier, so that one must pass. Ctrl+Return and
        // the like are left to the dialog.
        if (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
            return false;
        QAbstractButton *pressed = nullptr;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The focus may be on a field or nowhere; the cast then gives null and Return falls to
            // the confirm button.
            pressed = qobject_cast<QAbstractButton *>(m_dialog->focusWidget());
            if (!pressed || !m_dialog->isAncestorOf(pressed))
                pressed = m_confirm;
        } else if (key->key() == Qt::Key_Escape) {
            pressed = m_cancel;
        }
        if (!pressed)
            return false;
        // A disabled or hidden button is not clicked, yet the key still counts as used. Otherwise
        // QDialog's own handling would run, and Esc would close a dialog whose cancel button is
        // disabled.
        if (pressed->isEnabled() && pressed->isVisible())
            pressed->click();
        return true;
    }

private:
    QDialog *m_dialog;
    QAbstractButton *m_confirm;
    QAbstractButton *m_cancel;
};

} // namespace

QLabel *placedLabel(QWidget *parent, const char *name, int left, int top, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1StringView(name));
    label->move(left, top);
    // Without a text the label keeps its initial size. A text set later needs its own adjustSize,
    // as no layout does it.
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

// With a caption, `description` is not used at all. Without one it is the accessible name and the
// tooltip.
QToolButton *flatButton(QWidget *parent, const char *name, const QRect &place,
                        const QString &caption, const QIcon &picture, bool handCursor,
                        const QString &description)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1StringView(name));
    button->setGeometry(place);
    button->setText(caption);
    if (!picture.isNull()) {
        button->setIcon(picture);
        button->setIconSize(QSize(16, 16));
        // QToolButton shows the icon alone by default, and the text when it has no icon. Just the
        // two together need a style set.
        if (!caption.isEmpty())
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    button->setAutoRaise(true);
    // For the keyboard only: a click leaves the focus where it was, so a
    // number typed into a field is read as typed.
    button->setFocusPolicy(Qt::TabFocus);
    if (!caption.isEmpty()) {
        button->setAccessibleName(caption);
    } else if (!description.isEmpty()) {
        button->setAccessibleName(description);
        button->setToolTip(description);
    }
    if (handCursor)
        button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLineEdit *flatEdit(QWidget *parent, const char *name, const QRect &place, const QColor &border)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1StringView(name));
    edit->setGeometry(place);
    // name() gives #rrggbb without alpha: QColor(62, 158, 255) becomes #3e9eff.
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
    // move() places a top-level window by its frame's corner, hence the frame and not the client
    // area. A 400x300 frame on a free area of 1920x1040 at 0,0 goes to 760,370.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

// Call it before the dialog is shown, since setWindowFlags hides a visible window.
void setFixedDialogFrame(QDialog *dialog, const QString &caption, const QSize &client)
{
    dialog->setWindowTitle(caption);
    // Spelled out (CustomizeWindowHint): a title, a close box and nothing
    // else, also where the platform would add minimise and maximise buttons.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint);
    dialog->setFixedSize(client);
    new CentreWhenShown(dialog);
}

void setDialogButtons(QDialog *dialog, QAbstractButton *confirm, QAbstractButton *cancel)
{
    // The dialog owns the filter. After a second call the newer filter runs first and takes Return
    // and Esc.
    new DialogButtonKeys(dialog, confirm, cancel);
}

QGroupBox *fillingGroupBox(QWidget *parent, const char *name)
{
    auto *box = new QGroupBox(parent);
    box->setObjectName(QLatin1StringView(name));
    // Taken once: the box does not follow a later resize, so `parent` needs its final size by now.
    box->setGeometry(parent->rect());
    return box;
}

} // namespace ui
