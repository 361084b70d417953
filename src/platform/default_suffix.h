// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace platform {

// `path` with "." and `suffix` added when its file name has no extension, as
// a save dialog with a default extension does. An empty path (a cancelled
// dialog) or a folder path stays as it is.
[[nodiscard]] QString WithDefaultSuffix(const QString &path, const QString &suffix);

} // namespace platform
