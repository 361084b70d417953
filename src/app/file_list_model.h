// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/file_entry.h"
#include "app/path_order.h"

#include <QAbstractTableModel>

#include <memory>
#include <optional>
#include <vector>

namespace app {

// The rows of the main window's file list: path, pixel size, length. Rows are
// appended in the order they come, or, while sorting is on, inserted at their
// sorted place (PathOrder).
class FileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { PathColumn = 0, SizeColumn = 1, LengthColumn = 2, ColumnCount = 3 };

    explicit FileListModel(QObject *parent = nullptr);

    [[nodiscard]] int count() const { return int(m_entries.size()); }
    [[nodiscard]] const FileListEntry &entry(int row) const { return *m_entries.at(row); }
    [[nodiscard]] QString caption(int row) const { return m_entries.at(row)->path; }

    [[nodiscard]] bool isSorted() const { return m_sorted; }
    // Turning sorting on sorts the rows at once, repeats included; turning it
    // off keeps the present order. Views keep their selection either way.
    void setSorted(bool sorted);

    // A new row with only its caption; its place follows the sorting mode.
    int insertPath(const QString &path);
    // As insertPath, but nothing while sorting is on and a row already has
    // exactly this path.
    std::optional<int> addPath(const QString &path);
    // True while sorting is on and a row has exactly this path.
    [[nodiscard]] bool isRepeat(const QString &path) const;
    void setSubItems(int row, const QString &sizeText, const QString &lengthText);
    void removeEntry(int row);
    void clear();

    [[nodiscard]] const PathOrder &order() const { return m_order; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    int insertRow(int row, const QString &path, std::shared_ptr<const QCollatorSortKey> key);

    // By pointer: a sorted insertion shifts the rows after it.
    std::vector<std::unique_ptr<FileListEntry>> m_entries;
    PathOrder m_order;
    bool m_sorted = false;
};

} // namespace app
