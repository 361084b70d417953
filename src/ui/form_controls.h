// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QIcon>
#include <QRect>
#include <QString>

class QColor;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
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

// A flat one-line field: a white face and a one-pixel border of `border`.
QLineEdit *flatEdit(QWidget *parent, const char *name, const QRect &place, const QColor &border);

// Moves a window so that its frame stands in the middle of the free area of
// its screen.
void centreOnScreen(QWidget *window);

// A dialog window of a fixed client size with a title bar and a close box,
// centred on its screen each time it is shown.
void setFixedDialogFrame(QDialog *dialog, const QString &caption, const QSize &client);

// A group box without caption that fills `parent`.
QGroupBox *fillingGroupBox(QWidget *parent, const char *name);

} // namespace ui
