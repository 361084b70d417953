// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_identity.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace convert {

// Photos that an output must never replace, identified by the file they are
// (device and inode, or the platform's equivalent), not by their path text,
// so that links and other spellings of the same file count too. The
// conversion job builds one per run from its list; the editor's save commands
// from the list and the photo on display.
class ListedPhotoGuard {
public:
    ListedPhotoGuard() = default;
    // Paths that cannot be reached now are skipped.
    explicit ListedPhotoGuard(const QStringList &listedPaths);

    // True when `path` names an existing file that is one of the listed photos.
    [[nodiscard]] bool wouldReplaceListedPhoto(const QString &path) const;

    // The same for a single check: looks at the listed paths only when
    // `path` names an existing file, since no new file can be a listed photo.
    [[nodiscard]] static bool wouldReplaceAnyOf(const QString &path,
                                                const QStringList &listedPaths);

private:
    QSet<platform::FileIdentity> m_identities;
};

} // namespace convert
