// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace editor {

// The main window's list of photos as the editor sees it: the current photo
// is the selected row's caption (its full path), and the editor's navigation
// moves that selection. Every move runs the list's own selection handling
// (the main window's preview and button states) before it returns.
class PhotoList {
public:
    virtual ~PhotoList() = default;

    [[nodiscard]] virtual int count() const = 0;
    // The selected row, or -1.
    [[nodiscard]] virtual int selectedRow() const = 0;
    // The row's caption: the photo's full path.
    [[nodiscard]] virtual QString caption(int row) const = 0;
    // The row's length text as the list shows it ("1534 K"); none when the
    // row has no such text.
    [[nodiscard]] virtual std::optional<QString> lengthText(int row) const = 0;

    // Selects `row` and makes it the focused row.
    virtual void selectAndFocus(int row) = 0;
    // The list gets a key-down of the Up (or Down) arrow key and moves its
    // selection and focus exactly as for a key press.
    virtual void pressArrowKey(bool up) = 0;
};

} // namespace editor
