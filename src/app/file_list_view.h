#pragma once

#include <QTableView>

class FileListModel;

// The main window's file list `ListView1`: a report list with grid lines, one
// whole-row selection that stays visible without the focus, 20-pixel rows and
// no editing. The mouse wheel never scrolls it: each wheel event moves the
// selection by one entry, as the Up and Down keys do.
class FileListView : public QTableView {
    Q_OBJECT
public:
    explicit FileListView(QWidget *parent = nullptr);

    [[nodiscard]] FileListModel *listModel() const { return m_model; }
    [[nodiscard]] int count() const;
    // The full path of a row (the entry's caption).
    [[nodiscard]] QString caption(int row) const;

    // The selected row, or -1.
    [[nodiscard]] int selectedRow() const;
    // Selects `row` and makes it the current one, without scrolling; -1
    // clears the selection.
    void selectRow(int row);

signals:
    // The selection changed; `row` is the selected row afterwards, or -1.
    void selectionChangedTo(int row);

protected:
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // True when the event was a step of the wheel rule (and is used up).
    bool applyWheelRule(QWheelEvent *event);

    FileListModel *m_model;
};
