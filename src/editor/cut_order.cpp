// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/cut_order.h"

#include "editor/selection_cut.h"

namespace editor {

// Carries out one order from its values alone. A file order at AsShown is saved straight from the
// snapshot; every other order first cuts the photo, then goes to the desktop or to a file, at the
// photo's scale or at the size given.
CutOutcome RunCutOrder(const CutOrder &order)
{
    const auto *file = std::get_if<CutToFile>(&order.target);
    // The pixels on the screen need no photo.
    if (file && order.scale == CutScale::AsShown)
        return SaveSelectionAsShown(order.snapshot, order.view, order.selection, file->fileName,
                                    file->protectedPaths);
    const PhotoCut cut =
        CutSelection(order.photoPath, order.orientation, order.view, order.selection);
    // A failed cut ends the order here, reported under the photo's path.
    if (!cut.ok())
        return {cut.failure, cut.photoPath, {}, {}};
    if (const auto *desktop = std::get_if<CutToDesktop>(&order.target))
        return SetSelectionAsWallpaper(cut, desktop->command, desktop->screenSize,
                                       *desktop->desktop, desktop->folder);
    // The desktop branch has returned, so the target is a CutToFile and `file` is not null.
    if (order.scale == CutScale::CustomSize)
        return SaveCutAtSize(cut, order.size, order.quality, file->fileName, file->protectedPaths);
    return SaveCutAtPhotoScale(cut, file->fileName, file->protectedPaths);
}

} // namespace editor
