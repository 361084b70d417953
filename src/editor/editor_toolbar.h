// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>

class QComboBox;
class QLabel;
class QToolButton;

namespace editor {

// The strip under the picture (`Panel1`) with the editor's buttons centred
// in it (`Panel3`): the four navigation buttons, the orientation list
// `ComboBox1`, the crop toggle `SpeedButton1` and "退出" `SpeedButton2`. Its
// controls keep their window names as object names.
class EditorToolbar : public QFrame {
    Q_OBJECT
public:
    explicit EditorToolbar(QWidget *window);

    // The strip from `left` to the window's outer right edge, at `top`.
    void placeAt(int left, int top, int outerRight);
    // The navigation buttons and ComboBox1, off while crop mode is on.
    void setViewControlsEnabled(bool enabled);
    // The crop toggle shows "还原" while crop mode is on, "截图" otherwise.
    void showCropMode(bool on);

    QFrame *Panel3; // the buttons, centred in the strip
    QToolButton *SpeedButton5, *SpeedButton6, *SpeedButton7, *SpeedButton8;
    QComboBox *ComboBox1;
    QToolButton *SpeedButton1;
    QToolButton *SpeedButton2;
    QLabel *Image3, *Image4; // the crop toggle's two pictures
};

} // namespace editor
