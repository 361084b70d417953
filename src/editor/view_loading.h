// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace editor {

// Where the view stands with the photo it was last asked for.
enum class LoadingState {
    NothingShown, // no photo has arrived yet
    FirstLook,    // a quick, coarse picture while the photo is read in full
    Sharp,        // the photo in full
    Failed,       // the photo could not be read; the picture before it stays
};

// The view's loading state and the photo whose picture it shows, kept by
// the loader and moved on by each photo it delivers.
struct ViewLoading {
    LoadingState state = LoadingState::NothingShown;
    // The photo whose picture is on the view (empty while none is): after a
    // failure still the one before.
    QString shownPath;
    // A photo asked for is still being read; what is shown may be older, or
    // its first look.
    bool onItsWay = false;

    // After the loader delivered `path`: readable or not, and whether this
    // is only the first look (the sharp picture is still on its way).
    [[nodiscard]] ViewLoading after(const QString &path, bool readable, bool firstLook) const;
    // Nothing more will come for the photo asked for.
    [[nodiscard]] bool isFinal() const
    {
        return state == LoadingState::Sharp || state == LoadingState::Failed;
    }

    bool operator==(const ViewLoading &) const = default;
};

} // namespace editor
