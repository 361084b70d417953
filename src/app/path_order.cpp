// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/path_order.h"

namespace app {

PathOrder::PathOrder(const QLocale &locale) : m_collator(locale)
{
    // These must be set before the first key is made: keys stay cached in the entries, and keys
    // made under different settings do not compare meaningfully.
    m_collator.setCaseSensitivity(Qt::CaseSensitive);
    m_collator.setNumericMode(false);
    m_collator.setIgnorePunctuation(false);
}

bool PathOrder::lessThan(const QString &a, const QString &b) const
{
    ++m_comparisons;
    return m_collator.compare(a, b) < 0;
}

bool PathOrder::lessThan(const QCollatorSortKey &a, const QCollatorSortKey &b) const
{
    ++m_comparisons;
    return a.compare(b) < 0;
}

const QCollatorSortKey &PathOrder::keyOf(const FileListEntry &entry) const
{
    // Made on first need and kept in the entry, so an entry whose path changes must lose its key.
    if (!entry.sortKey)
        entry.sortKey = makeKey(entry.path);
    return *entry.sortKey;
}

std::shared_ptr<const QCollatorSortKey> PathOrder::makeKey(const QString &path) const
{
    return std::make_shared<const QCollatorSortKey>(m_collator.sortKey(path));
}

} // namespace app
