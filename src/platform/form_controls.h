#pragma once

#include <QFrame>
#include <QIcon>
#include <QRect>
#include <QString>

class QLabel;
class QToolButton;
class QWidget;

// Controls placed at fixed positions, the way the program's windows are laid
// out. Each gets `name` as its objectName.
namespace ui {

// A label at left, top that takes the size of its text.
QLabel *placedLabel(QWidget *parent, const char *name, int left, int top, const QString &text = {});

// A thin sunken line or box.
QFrame *bevelFrame(QWidget *parent, const char *name, const QRect &place,
                   QFrame::Shape shape = QFrame::Panel);

// A flat button: its frame shows only under the mouse, it takes no focus, and
// a picture, when given, stands left of the caption.
QToolButton *flatButton(QWidget *parent, const char *name, const QRect &place,
                        const QString &caption, const QIcon &picture = {}, bool handCursor = false);

} // namespace ui
