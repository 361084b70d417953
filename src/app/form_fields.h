// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QGroupBox;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QSpinBox;
class QWidget;

// The main window's plain fields, each made with its window name as object
// name and placed at its design place.
namespace app {

[[nodiscard]] QGroupBox *groupBox(QWidget *parent, const char *name, const QRect &place);
[[nodiscard]] QLineEdit *lineEdit(QWidget *parent, const char *name, const QRect &place);
// The face (Base) and the text colour of an enabled field; an invalid
// colour leaves that one as it is.
void setFieldColours(QWidget *field, const QColor &face, const QColor &text);
// A number field 1..maximum, right-aligned, with crimson digits; an empty
// or too small text left behind turns into the minimum, as a run reads it.
[[nodiscard]] QSpinBox *spinEdit(QWidget *parent, const char *name, const QRect &place, int value,
                                 int step, int maximum, int maxLength, bool enabled);
// A read-only count display: red digits in a white box with a thin border
// in the caption colour; it takes no focus.
[[nodiscard]] QLineEdit *countField(QWidget *parent, const char *name, const QRect &place);
// A progress bar without text at 0 of 0..100. It shows only while its group
// is disabled for a run, and keeps its colours then instead of turning grey.
[[nodiscard]] QProgressBar *runProgressBar(QWidget *parent, const char *name, const QRect &place);
// Disabled captions and texts of `widget` and its children in `colour`.
void setDisabledTextColour(QWidget *widget, const QColor &colour);
[[nodiscard]] QRadioButton *radioButton(QWidget *parent, const char *name, int left, int top,
                                        const QString &caption);

} // namespace app
