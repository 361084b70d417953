#pragma once

#include <QDialog>

// The help window with the usage text, shown modally from the main window.
class ThelpDlg : public QDialog {
    Q_OBJECT
public:
    explicit ThelpDlg(QWidget *parent = nullptr);
};
