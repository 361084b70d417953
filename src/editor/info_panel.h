// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "info/photo_info_rows.h"

#include <QFrame>
#include <QList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace editor {

struct SelectionReadOuts;

// The editor's information panel along the left edge (`Panel2`): the
// photo's camera information (`ListView1`), the selection's size while crop
// mode is on (`GroupBox1` with `Edit1` to `Edit3`) and the maker's brand at
// the bottom. Its controls keep their window names as object names.
class InfoPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 201;

    explicit InfoPanel(QWidget *window);

    // Full height of the window's client area; the brand sits at its foot.
    void setClientHeight(int clientHeight);
    // The rows of the information list; the same rows again change nothing.
    void showInfoRows(const QList<info::InfoRow> &rows);
    void showReadOuts(const SelectionReadOuts &readOuts);
    void clearReadOuts();

    QLabel *Label3;          // "图片Exif信息"
    QTableWidget *ListView1; // the information list
    QGroupBox *GroupBox1;    // "选区": the selection's size
    QLineEdit *Edit1, *Edit2, *Edit3;
    QLabel *Image2; // the maker's logo
    QLabel *Label1, *Label2;

private:
    QList<info::InfoRow> m_infoRows; // what ListView1 shows
};

} // namespace editor
