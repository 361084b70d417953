#pragma once

#include <QDialog>

// Lets the user type the size of the editor's selection.
class TselectDlg : public QDialog {
    Q_OBJECT
public:
    explicit TselectDlg(QWidget *parent = nullptr);
};
