// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;
namespace ui {
class FlatComboBox;
class FlatSpinEditInteger;
}

namespace editor {

// Asks where to save the editor's selection, how large (a typed width or
// height) and at which JPEG quality. Created once; the editor calls Prepare,
// shows it through userDialogs().runDialog, and reads the choices when
// FConfirmed is true.
class TSetupDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSetupDlg(QWidget *parent = nullptr);

    // Clears FConfirmed and the file field, chooses "宽度", puts the slider
    // at 75 and the number at the selection's width in window pixels
    // (brought within 1..10000), and shows the cut's size in photo pixels.
    void Prepare(int selectionWidth, int photoWidth, int photoHeight);

    // True only when the dialog was closed by "确定" with a file chosen.
    bool FConfirmed = false;
    // The chosen file, untrimmed.
    [[nodiscard]] QString fileName() const;
    // True when the number sets the width ("宽度"), false for the height
    // ("高度").
    [[nodiscard]] bool byWidth() const;
    // The number as typed, not limited (it may be 0, negative or above
    // 10000); text that is not a whole number reads as 1.
    [[nodiscard]] int typedLength() const;
    // The slider's position, 1..100.
    [[nodiscard]] int quality() const;

    QGroupBox *GroupBox1;
    QLabel *Label1;
    QLineEdit *Edit1;
    QToolButton *SpeedButton1;
    QLabel *Label2;
    ui::FlatComboBox *FlatComboBox1;
    ui::FlatSpinEditInteger *FlatSpinEditInteger1;
    QLabel *Label3;
    QSlider *TrackBar1;
    QLineEdit *FlatEdit1;
    QFrame *Bevel1;
    QLabel *Label4;
    QFrame *Bevel2;
    QToolButton *SpeedButton2;
    QToolButton *SpeedButton3;

private:
    void SpeedButton1Click();
    void TrackBar1Change(int position);
    void SpeedButton2Click();
    void SpeedButton3Click();

    // The name chosen the last time, offered again by "文件".
    QString m_lastFileName;
};

} // namespace editor
