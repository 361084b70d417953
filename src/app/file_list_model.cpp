// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/file_list_model.h"

namespace app {

FileListModel::FileListModel(QObject *parent) : QAbstractTableModel(parent) {}

void FileListModel::setSorted(bool sorted)
{
    if (sorted == m_sorted)
        return;
    m_sorted = sorted;
    // Switching off leaves the rows where they are, and fewer than two rows are already in order,
    // so no layout signals are sent.
    if (!sorted || m_entries.size() < 2)
        return;

    // Must come before any row moves, because views save their selection as persistent indexes on
    // this signal; layoutChanged below completes the pair.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<std::size_t> order = m_order.sortedOrder(m_entries);
    // order maps a new row to its old one, and newRowOf is the inverse. With order {2, 0, 1}, old
    // row 2 goes to 0, row 0 to 1 and row 1 to 2, giving {1, 2, 0}.
    std::vector<int> newRowOf(order.size());
    std::vector<std::unique_ptr<FileListEntry>> reordered;
    reordered.reserve(m_entries.size());
    for (std::size_t newRow = 0; newRow < order.size(); ++newRow) {
        newRowOf[order[newRow]] = int(newRow);
        // Moving out leaves null pointers in m_entries until the assignment after the loop, so
        // nothing may read the entries in between.
        reordered.push_back(std::move(m_entries[order[newRow]]));
    }
    m_entries = std::move(reordered);

    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    // Each saved index follows its photo to the new row and keeps its column; without this the
    // selection would stay on the old row number and show another photo.
    for (const QModelIndex &index : before)
        after.append(this->index(newRowOf[std::size_t(index.row())], index.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int FileListModel::insertPath(const QString &path)
{
    if (!m_sorted)
        return insertRow(count(), path, nullptr);
    // Placement.repeat is ignored here, so a path already listed gets a second row.
    PathOrder::Placement placement = m_order.place(m_entries, path);
    return insertRow(int(placement.row), path, std::move(placement.key));
}

std::optional<int> FileListModel::addPath(const QString &path)
{
    // Without sorting no repeat check is made, and the path is appended even when it is already
    // listed.
    if (!m_sorted)
        return insertRow(count(), path, nullptr);
    PathOrder::Placement placement = m_order.place(m_entries, path);
    if (placement.repeat)
        return std::nullopt;
    return insertRow(int(placement.row), path, std::move(placement.key));
}

int FileListModel::insertRow(int row, const QString &path,
                             std::shared_ptr<const QCollatorSortKey> key)
{
    // Views must hear of the insertion before m_entries changes. The row may equal count(), which
    // appends. The two texts stay empty until setSubItems fills them.
    beginInsertRows({}, row, row);
    m_entries.insert(m_entries.begin() + row,
                     std::make_unique<FileListEntry>(FileListEntry{path, {}, {}, std::move(key)}));
    endInsertRows();
    return row;
}

bool FileListModel::isRepeat(const QString &path) const
{
    return m_sorted && m_order.containsExact(m_entries, path);
}

void FileListModel::setSubItems(int row, const QString &sizeText, const QString &lengthText)
{
    if (row < 0 || row >= count())
        return;
    FileListEntry &e = *m_entries[std::size_t(row)];
    e.sizeText = sizeText;
    e.lengthText = lengthText;
    // Size and length are neighbouring columns, so one range covers both. Only the display role is
    // named, as their tooltips are always empty.
    emit dataChanged(index(row, SizeColumn), index(row, LengthColumn), {Qt::DisplayRole});
}

void FileListModel::removeEntry(int row)
{
    if (row < 0 || row >= count())
        return;
    beginRemoveRows({}, row, row);
    m_entries.erase(m_entries.begin() + row);
    endRemoveRows();
}

void FileListModel::clear()
{
    // Resetting an empty model would only make views drop their state for nothing.
    if (m_entries.empty())
        return;
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

int FileListModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: rows hang below the invalid root index, and a valid parent has no
    // children.
    return parent.isValid() ? 0 : count();
}

int FileListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const FileListEntry &e = *m_entries[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        switch (index.column()) {
        case PathColumn:
            return e.path;
        case SizeColumn:
            // Only the path has a tooltip, since it is the text likely to be cut off in its
            // column.
            return role == Qt::DisplayRole ? e.sizeText : QVariant();
        case LengthColumn:
            return role == Qt::DisplayRole ? e.lengthText : QVariant();
        }
        return {};
    case Qt::TextAlignmentRole:
        return index.column() == PathColumn ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                            : int(Qt::AlignCenter);
    default:
        return {};
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        switch (section) {
        case PathColumn:
            return QStringLiteral("路径及文件名");
        case SizeColumn:
            return QStringLiteral("图片尺寸");
        case LengthColumn:
            return QStringLiteral("文件长度(K)");
        }
    }
    if (role == Qt::TextAlignmentRole)
        return section == PathColumn ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags FileListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Leaving out ItemIsEditable keeps the cells read-only, and ItemNeverHasChildren spares views
    // from asking for child rows.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace app
