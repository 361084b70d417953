// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>

namespace editor {

// Why a save or wallpaper command of the crop overlay did not do its work.
enum class CutFailure {
    None,
    EmptySelection,    // the selection has no width or height
    PhotoGone,         // the photo on display is no longer where it was listed
    PhotoUnreadable,   // the photo on display is there but no longer loads or decodes
    OutsidePhoto,      // the selection covers no pixel of the photo
    InvalidSize,       // a side of the new size is below 1 pixel
    TooLarge,          // the new size is more than a bitmap may hold, or memory ran out
    WouldReplacePhoto, // the file is the photo on display or a photo of the list
    CannotWrite,       // the file could not be written (detail: the system's words)
    BackgroundNotSet,  // the desktop did not take the picture (detail: its whole message)
};

// What a save or wallpaper command did.
struct CutOutcome {
    CutFailure failure = CutFailure::None;
    // The file written, or the one a failure is about (the photo when it
    // cannot be read).
    QString file;
    // The picture's size in pixels, where known (QSize() where not).
    QSize size;
    // The system's or the desktop's own words, where there are any.
    QString detail;

    [[nodiscard]] bool ok() const { return failure == CutFailure::None; }
};

// The failure is about the photo on display, not about the file to write.
[[nodiscard]] inline bool IsAboutPhoto(CutFailure failure)
{
    return failure == CutFailure::PhotoGone || failure == CutFailure::PhotoUnreadable;
}

// The reason in the user's words, e.g. "无法写入", "会覆盖列表中的原图".
[[nodiscard]] QString CutFailureReason(CutFailure failure);

// The message for a failed outcome, shown with the caption "错误" and the
// error icon: it names the file and the reason, e.g.
// "未能保存 /home/u/a.JPG：会覆盖列表中的原图". Exactly "选区不能为空" for an
// empty selection. Empty for a success.
[[nodiscard]] QString CutFailureMessage(const CutOutcome &outcome);

} // namespace editor
