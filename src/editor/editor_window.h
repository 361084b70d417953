#pragma once

#include <QDialog>

class FileListView;

// The photo editor: one photo of the main list, fitted to the screen.
class TshowjpgDlg : public QDialog {
    Q_OBJECT
public:
    explicit TshowjpgDlg(QWidget *parent = nullptr);

    // The main window's file list; the current photo is its selected row.
    FileListView *FFileList = nullptr;
};
