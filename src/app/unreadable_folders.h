// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

namespace app {

// A folder a search could not read, wholly or in part, so that photos in it
// may be missing from the list; `error` is the system's reason (an errno
// value).
struct UnreadableFolder {
    QString path;
    int error = 0;

    friend bool operator==(const UnreadableFolder &, const UnreadableFolder &) = default;
};

// The notice after a search that could not read some folders: how many, and
// the first few, each with its reason, names escaped as on the terminal and
// long ones shortened in the middle. Empty when there are none.
[[nodiscard]] QString UnreadableFoldersText(const QList<UnreadableFolder> &folders);
// Every one of them in full, one a line, for the notice's scrollable area;
// empty when the text already shows them all in full.
[[nodiscard]] QString UnreadableFoldersDetails(const QList<UnreadableFolder> &folders);

} // namespace app
