/*
 * Builds labels, frames and flat buttons at fixed positions. Each function creates the control as
 * a child of `parent`, which then owns it, sets the object name and geometry, and returns the
 * pointer for further changes.
 */
#include "platform/form_controls.h"

#include <QLabel>
#include <QToolButton>

namespace ui {

QLabel *placedLabel(QWidget *parent, const char *name, int left, int top, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1StringView(name));
    label->move(left, top);
    // An empty label keeps its default size; a caller that sets the text later has to size it as
    // well.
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
        // A tool button with an icon shows only the icon by default, which would hide the caption.
        if (!caption.isEmpty())
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    if (handCursor)
        button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace ui
