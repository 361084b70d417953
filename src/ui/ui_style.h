// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// Colours and fonts shared by the program's windows.
namespace ui {

inline const QColor kSkyBlue(166, 202, 240);
inline const QColor kPaleYellow(255, 255, 202);
inline const QColor kCrimson(209, 3, 50);
inline const QColor kDarkGreen(0, 87, 0);
inline const QColor kDarkTeal(0, 64, 64);
inline const QColor kLinkBlue(46, 79, 175);
inline const QColor kHelpPaper(255, 255, 225);
inline const QColor kGreyText(128, 128, 128);
// The title-bar colour of an active window in the classic desktop palette,
// used for a few labels and frames.
inline const QColor kActiveCaption(0, 84, 227);
// The editor's dialogs: their light blue face, and the border of their flat
// fields.
inline const QColor kDialogBlue(181, 231, 255);
inline const QColor kFlatBorderBlue(62, 158, 255);

// The Song face the windows are designed for ("宋体"), with CJK fallbacks for
// systems that lack it.
[[nodiscard]] QFont songFont(int pixelSize);
// The clerical face ("隶书") of titles, falling back to a brush face.
[[nodiscard]] QFont lishuFont(int pixelSize);

// A plain background colour for a window or panel. Lists and fields inside
// keep their own face colour.
void setBackground(QWidget *widget, const QColor &colour);
void setTextColour(QWidget *widget, const QColor &colour);

} // namespace ui
