// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QIcon>
#include <QRect>
#include <QString>

class QAbstractButton;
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

// A flat button: its frame shows only under the mouse, and a picture, when
// given, stands left of the caption. Tab gives it the focus (a click does
// not), Space presses it. Its caption is its accessible name; a button with
// a picture alone takes `description` as its name and tooltip.
QToolButton *flatButton(QWidget *parent, const char *name, const QRect &place,
                        const QString &caption, const QIcon &picture = {}, bool handCursor = false,
                        const QString &description = {});

// A flat one-line field: a white face and a one-pixel border of `border`.
QLineEdit *flatEdit(QWidget *parent, const char *name, const QRect &place, const QColor &border);

// Moves a window so that its frame stands in the middle of the free area of
// its screen.
void centreOnScreen(QWidget *window);

// A dialog window of a fixed client size with a title bar and a close box
// (no minimise or maximise button), centred on its screen each time it is
// shown.
void setFixedDialogFrame(QDialog *dialog, const QString &caption, const QSize &client);

// The keys of a dialog with a confirm and a cancel button: Return (or Enter)
// presses the button that has the focus, else `confirm`; Esc presses
// `cancel`.
void setDialogButtons(QDialog *dialog, QAbstractButton *confirm, QAbstractButton *cancel);

// A group box without caption that fills `parent`.
QGroupBox *fillingGroupBox(QWidget *parent, const char *name);

} // namespace ui
