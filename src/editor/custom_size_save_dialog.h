#pragma once

#include <QDialog>

// Saves the editor's selection scaled to a typed width or height.
class TSetupDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSetupDlg(QWidget *parent = nullptr);
};
