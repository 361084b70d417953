// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/listed_photo_guard.h"

namespace convert {

// Tells whether writing to a path would overwrite a listed photo by comparing file identities: the
// constructor resolves the list once into a set for repeated queries, while the static check
// resolves paths afresh on each call.
ListedPhotoGuard::ListedPhotoGuard(const QStringList &listedPaths)
{
    m_identities.reserve(listedPaths.size());
    for (const QString &path : listedPaths) {
        if (const auto id = platform::fileIdentityOf(path))
            m_identities.insert(*id);
    }
}

bool ListedPhotoGuard::wouldReplaceListedPhoto(const QString &path) const
{
    if (m_identities.isEmpty())
        return false;
    const auto id = platform::fileIdentityOf(path);
    return id && m_identities.contains(*id);
}

bool ListedPhotoGuard::wouldReplaceAnyOf(const QString &path, const QStringList &listedPaths)
{
    const auto target = platform::fileIdentityOf(path);
    if (!target)
        return false;
    for (const QString &listed : listedPaths) {
        // The target holds a value here, so a listed path without an identity compares unequal and
        // is passed over.
        if (platform::fileIdentityOf(listed) == target)
            return true;
    }
    return false;
}

} // namespace convert
