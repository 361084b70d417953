#include "app/path_order.h"

#include <algorithm>
#include <numeric>

PathOrder::PathOrder(const QLocale &locale) : m_collator(locale)
{
    m_collator.setCaseSensitivity(Qt::CaseSensitive);
    m_collator.setNumericMode(false);
    m_collator.setIgnorePunctuation(false);
}

bool PathOrder::lessThan(const QString &a, const QString &b) const
{
    ++m_comparisons;
    return m_collator.compare(a, b) < 0;
}

std::size_t PathOrder::insertPosition(const std::vector<FileListEntry> &entries,
                                      const QString &path) const
{
    const auto it = std::upper_bound(
        entries.begin(), entries.end(), path,
        [this](const QString &p, const FileListEntry &e) { return lessThan(p, e.path); });
    return std::size_t(it - entries.begin());
}

bool PathOrder::containsExact(const std::vector<FileListEntry> &entries, const QString &path) const
{
    // Collation may call different texts equal (ignorable characters, for
    // one), so every entry of the equal range is compared code unit by code
    // unit, not only the two direct neighbours.
    auto it = std::lower_bound(
        entries.begin(), entries.end(), path,
        [this](const FileListEntry &e, const QString &p) { return lessThan(e.path, p); });
    for (; it != entries.end() && !lessThan(path, it->path); ++it) {
        if (it->path == path)
            return true;
    }
    return false;
}

std::vector<std::size_t> PathOrder::sortedOrder(const std::vector<FileListEntry> &entries) const
{
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return lessThan(entries[a].path, entries[b].path);
    });
    return order;
}

void PathOrder::sort(std::vector<FileListEntry> &entries) const
{
    const std::vector<std::size_t> order = sortedOrder(entries);
    std::vector<FileListEntry> sorted;
    sorted.reserve(entries.size());
    for (std::size_t from : order)
        sorted.push_back(std::move(entries[from]));
    entries = std::move(sorted);
}
