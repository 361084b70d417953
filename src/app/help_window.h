// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace app {

// The help window with the usage text, shown modally from the main window.
// It lives as long as the program, so each showing finds the text scrolled
// where it was left.
class ThelpDlg : public QDialog {
    Q_OBJECT
public:
    explicit ThelpDlg(QWidget *parent = nullptr);

    void SpeedButton1Click();
    void SpeedButton2Click();

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void centreOnScreen();

public:
    QFrame *Bevel1, *Bevel2, *Bevel3, *Bevel4;
    QLabel *Image1, *Image2, *Label1, *Label2, *Label3;
    QPlainTextEdit *RichEdit1;
    QToolButton *SpeedButton1, *SpeedButton2;
};

} // namespace app
