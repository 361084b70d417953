#pragma once

#include <QDialog>

class FileListView;
class QFrame;
class QToolButton;

// The photo editor: one photo of the main list, fitted to the screen. So far
// the window frame and the navigation strip under the picture; the view, the
// information list and crop mode follow.
class TshowjpgDlg : public QDialog {
    Q_OBJECT
public:
    explicit TshowjpgDlg(QWidget *parent = nullptr);

    // The main window's file list; the current photo is its selected row.
    FileListView *FFileList = nullptr;

    QFrame *Panel2; // information panel along the left edge
    QFrame *Panel1; // toolbar strip under the picture
    QFrame *Panel3; // the toolbar buttons, centred in Panel1
    // Navigation through FFileList: first, previous, next, last row. The
    // main window sets their Enabled state from the selected row's place.
    QToolButton *SpeedButton5;
    QToolButton *SpeedButton6;
    QToolButton *SpeedButton7;
    QToolButton *SpeedButton8;

private:
    void FormCreate();
};
