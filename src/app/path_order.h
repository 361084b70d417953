// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/file_entry.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <numeric>
#include <vector>

namespace app {

// Rows may be held by value or, as the list model does so that inserting
// shifts only pointers, by unique_ptr; both read alike here.
inline const FileListEntry &entryOf(const FileListEntry &row)
{
    return row;
}
inline const FileListEntry &entryOf(const std::unique_ptr<FileListEntry> &row)
{
    return *row;
}

// The order of the file list while repeated paths are rejected: ascending by
// the locale's collation, letter case counting. New paths are placed by
// binary search so that filling a long list stays n log n, and a repeat is
// looked for only among the entries the collation cannot tell apart from the
// new path (its neighbours in the sorted list). Comparisons use collation
// keys, made once per path: comparing two keys gives the collator's answer at
// the cost of a byte comparison.
class PathOrder {
public:
    explicit PathOrder(const QLocale &locale = QLocale());

    [[nodiscard]] bool lessThan(const QString &a, const QString &b) const;

    // Where `path` goes in sorted `entries` and whether a row already holds
    // exactly it, from one collation key, which comes back for the new row.
    struct Placement {
        std::size_t row = 0; // as insertPosition
        bool repeat = false; // as containsExact
        std::shared_ptr<const QCollatorSortKey> key;
    };
    template <typename Row>
    [[nodiscard]] Placement place(const std::vector<Row> &entries, const QString &path) const;

    // The row at which `path` keeps `entries` (already sorted) in order: after
    // every entry that sorts equal to it, so that equal paths keep the order
    // in which they came.
    template <typename Row>
    [[nodiscard]] std::size_t insertPosition(const std::vector<Row> &entries,
                                             const QString &path) const
    {
        return place(entries, path).row;
    }

    // True when sorted `entries` already hold exactly `path` (same code units).
    template <typename Row>
    [[nodiscard]] bool containsExact(const std::vector<Row> &entries, const QString &path) const
    {
        return place(entries, path).repeat;
    }

    // Sorts in place; equal paths and repeats stay, in their present order.
    template <typename Row> void sort(std::vector<Row> &entries) const;
    // The permutation that sort() applies: result[newRow] = oldRow.
    template <typename Row>
    [[nodiscard]] std::vector<std::size_t> sortedOrder(const std::vector<Row> &entries) const;

    // Number of collation comparisons made so far (for the cost checks of
    // the tests).
    [[nodiscard]] std::size_t comparisons() const { return m_comparisons; }

private:
    [[nodiscard]] const QCollatorSortKey &keyOf(const FileListEntry &entry) const;
    [[nodiscard]] bool lessThan(const QCollatorSortKey &a, const QCollatorSortKey &b) const;

    [[nodiscard]] std::shared_ptr<const QCollatorSortKey> makeKey(const QString &path) const;

    QCollator m_collator;
    mutable std::size_t m_comparisons = 0;
};

template <typename Row>
PathOrder::Placement PathOrder::place(const std::vector<Row> &entries, const QString &path) const
{
    Placement placement;
    placement.key = makeKey(path);
    const QCollatorSortKey &key = *placement.key;
    auto it = std::lower_bound(entries.begin(), entries.end(), key,
                               [this](const Row &row, const QCollatorSortKey &k) {
                                   return lessThan(keyOf(entryOf(row)), k);
                               });
    // Collation may call different texts equal (ignorable characters, for
    // one), so every entry of the equal range is compared code unit by code
    // unit, not only the two direct neighbours.
    for (; it != entries.end() && !lessThan(key, keyOf(entryOf(*it))); ++it) {
        if (entryOf(*it).path == path)
            placement.repeat = true;
    }
    placement.row = std::size_t(it - entries.begin());
    return placement;
}

template <typename Row>
std::vector<std::size_t> PathOrder::sortedOrder(const std::vector<Row> &entries) const
{
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return lessThan(keyOf(entryOf(entries[a])), keyOf(entryOf(entries[b])));
    });
    return order;
}

template <typename Row> void PathOrder::sort(std::vector<Row> &entries) const
{
    const std::vector<std::size_t> order = sortedOrder(entries);
    std::vector<Row> sorted;
    sorted.reserve(entries.size());
    for (std::size_t from : order)
        sorted.push_back(std::move(entries[from]));
    entries = std::move(sorted);
}

} // namespace app
