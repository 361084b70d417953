// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QToolButton;
namespace ui {
class FlatSpinEditInteger;
}

namespace editor {

// Lets the user type the size of the editor's selection, in window pixels of
// the drawn photo. Created once; the editor calls Prepare, shows it through
// userDialogs().runDialog, and reads the result when FAccepted is true.
class TselectDlg : public QDialog {
    Q_OBJECT
public:
    explicit TselectDlg(QWidget *parent = nullptr);

    // Clears FAccepted and offers half the drawn photo's size (rounded down),
    // with that size as the maxima. The check box keeps its state.
    void Prepare(int maxWidth, int maxHeight);

    // True only when the dialog was closed by "确定" with both sides in range.
    bool FAccepted = false;
    // The sizes as typed; within 1..maximum when FAccepted is true.
    [[nodiscard]] int selectionWidth() const;
    [[nodiscard]] int selectionHeight() const;
    // "同时锁定选区比例": lock the ratio of the new selection.
    [[nodiscard]] bool lockRatio() const;

    QGroupBox *GroupBox1;
    QLabel *Label1;
    ui::FlatSpinEditInteger *FlatSpinEditInteger1;
    QLabel *Label2;
    ui::FlatSpinEditInteger *FlatSpinEditInteger2;
    QToolButton *SpeedButton1;
    QToolButton *SpeedButton3;
    QCheckBox *CheckBox1;

private:
    void SpeedButton1Click();
    void SpeedButton3Click();
};

} // namespace editor
