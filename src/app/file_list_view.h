// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/photo_list.h"

#include <QTableView>

namespace app {

class FileListModel;

// The main window's file list `ListView1`: a report list with grid lines, one
// whole-row selection that stays visible without the focus, 20-pixel rows and
// no editing. The mouse wheel never scrolls it: each wheel event moves the
// selection by one entry, as the Up and Down keys do. The editor walks it as
// its list of photos.
class FileListView : public QTableView, public editor::PhotoList {
    Q_OBJECT
public:
    explicit FileListView(QWidget *parent = nullptr);

    [[nodiscard]] FileListModel *listModel() const { return m_model; }
    [[nodiscard]] int count() const override;
    // The full path of a row (the entry's caption).
    [[nodiscard]] QString caption(int row) const override;
    [[nodiscard]] std::optional<QString> lengthText(int row) const override;

    // The selected row, or -1.
    [[nodiscard]] int selectedRow() const override;
    // Selects `row` and makes it the current one, without scrolling; -1
    // clears the selection.
    void selectRow(int row);
    void selectAndFocus(int row) override { selectRow(row); }
    // Sends the list a key press of the Up or Down arrow.
    void pressArrowKey(bool up) override;

signals:
    // The selection changed; `row` is the selected row afterwards, or -1.
    void selectionChangedTo(int row);
    // Return or Enter with a row selected: open it.
    void openRequested();
    // Delete with a row selected: take it off the list.
    void removeRequested();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // True when the event was a step of the wheel rule (and is used up).
    bool applyWheelRule(QWheelEvent *event);

    FileListModel *m_model;
};

} // namespace app
