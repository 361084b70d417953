#pragma once

#include <QWidget>

class ThelpDlg;
class TshowjpgDlg;

// The main window: file list, size and output settings, preview and the
// conversion buttons.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);

    // The windows this one opens; set once at start-up.
    void setCompanions(ThelpDlg *helpDlg, TshowjpgDlg *showjpgDlg);

private:
    void FormCreate();

    ThelpDlg *m_helpDlg = nullptr;
    TshowjpgDlg *m_showjpgDlg = nullptr;
};
