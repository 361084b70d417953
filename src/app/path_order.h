#pragma once

#include "app/file_entry.h"

#include <QCollator>
#include <QLocale>

#include <cstddef>
#include <vector>

// The order of the file list while repeated paths are rejected: ascending by
// the locale's collation, letter case counting. New paths are placed by
// binary search so that filling a long list stays n log n, and a repeat is
// looked for only among the entries the collation cannot tell apart from the
// new path (its neighbours in the sorted list).
class PathOrder {
public:
    explicit PathOrder(const QLocale &locale = QLocale());

    [[nodiscard]] bool lessThan(const QString &a, const QString &b) const;

    // The row at which `path` keeps `entries` (already sorted) in order: after
    // every entry that sorts equal to it, so that equal paths keep the order
    // in which they came.
    [[nodiscard]] std::size_t insertPosition(const std::vector<FileListEntry> &entries,
                                             const QString &path) const;

    // True when sorted `entries` already hold exactly `path` (same code units).
    [[nodiscard]] bool containsExact(const std::vector<FileListEntry> &entries,
                                     const QString &path) const;

    // Sorts in place; equal paths and repeats stay, in their present order.
    void sort(std::vector<FileListEntry> &entries) const;
    // The permutation that sort() applies: result[newRow] = oldRow.
    [[nodiscard]] std::vector<std::size_t>
    sortedOrder(const std::vector<FileListEntry> &entries) const;

    // Number of collation comparisons made so far (for the cost checks of
    // the tests).
    [[nodiscard]] std::size_t comparisons() const { return m_comparisons; }

private:
    QCollator m_collator;
    mutable std::size_t m_comparisons = 0;
};
