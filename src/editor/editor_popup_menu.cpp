// SPDX-License-Identifier: GPL-3.0-or-later

// The crop overlay's pop-up menu: saving the selection, setting it, and
// making it the desktop background, as one table of commands. Each row is
// its item's click handler; the crop tool and the selection commands do the
// work.
#include "editor/editor_window.h"

#include "editor/crop_overlay.h"
#include "editor/crop_tool.h"
#include "editor/selection_commands.h"
#include "editor/selection_presets.h"
#include "editor/selection_wallpaper.h"
#include "ui/button_pictures.h"

#include <QAction>
#include <QMenu>

#include <functional>

namespace editor {

namespace {

// One row of a sub-menu: an item and what a click on it does, or a
// separator (no command).
struct MenuCommand {
    // Becomes the action's object name, by which an item can be found again, as N21 is below.
    const char *name;
    QString caption;
    std::function<void()> command;
};

} // namespace

// Builds the whole menu from rows of name, caption and handler, then ties its items to the crop
// tool and the selection commands. Both must exist before the call, as they are dereferenced here;
// the custom selection dialog need not, as it is looked up at the click.
void TshowjpgDlg::BuildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto submenu = [this](const char *name, const QString &caption, ui::ButtonPicture picture,
                                const QList<MenuCommand> &rows) {
        QMenu *menu = PopupMenu1->addMenu(ui::buttonPicture(picture), caption);
        // The menu and the item that opens it get separate names: "N1" gives the menu "N1Menu" and
        // its action "N1".
        menu->setObjectName(QLatin1StringView(name) + QStringLiteral("Menu"));
        menu->menuAction()->setObjectName(QLatin1StringView(name));
        for (const MenuCommand &row : rows) {
            // A row such as {"N16", {}, {}} holds an empty std::function, which tests false and so
            // becomes a separator.
            QAction *action = row.command ? menu->addAction(row.caption) : menu->addSeparator();
            action->setObjectName(QLatin1StringView(row.name));
            if (row.command)
                connect(action, &QAction::triggered, this, row.command);
        }
        return menu;
    };

    // The handlers capture these references by reference. That binds them to the objects
    // themselves, not to the local names, so they stay usable after this function returns as long
    // as the objects live.
    CropTool &crop = *m_cropTool;
    SelectionCommands &commands = *m_commands;
    // Returns a click handler for one ratio. Only the two numbers are fixed now; the crop state
    // and the view are read at the click, so the command works on the selection of that moment.
    const auto ratio = [&crop, this](int width, int height) {
        return [&crop, this, width, height] {
            crop.applySelectionCommand(SelectRatio(crop.state(), m_view, width, height));
        };
    };
    const auto saveAt = [&commands](CutScale scale) {
        return [&commands, scale] { commands.save(scale); };
    };
    const auto wallpaper = [&commands](WallpaperCommand command) {
        return [&commands, command] { commands.setWallpaper(command); };
    };

    QMenu *save =
        submenu("N1", QStringLiteral("保存"), ui::ButtonPicture::SaveFile,
                {
                    {"N6", QStringLiteral("保存选区中的图像"), saveAt(CutScale::AsShown)},
                    {"N7", QStringLiteral("选区按原图比例保存"), saveAt(CutScale::PhotoScale)},
                    {"N16", {}, {}},
                    {"N14", QStringLiteral("选区按自定义尺寸保存"), saveAt(CutScale::CustomSize)},
                });
    submenu("N2", QStringLiteral("选区"), ui::ButtonPicture::Crop,
            {
                {"N16101", QStringLiteral("16:10"), ratio(16, 10)},
                {"N1691", QStringLiteral("16：9"), ratio(16, 9)},
                {"N431", QStringLiteral("4：3"), ratio(4, 3)},
                {"N321", QStringLiteral("3：2"), ratio(3, 2)},
                {"N111", QStringLiteral("1:1"), ratio(1, 1)},
                {"N8", {}, {}},
                {"N4", QStringLiteral("全选"),
                 [&crop, this] { crop.applySelectionCommand(SelectAll(crop.state(), m_view)); }},
                {"N18", QStringLiteral("自定义"),
                 [&crop, this] {
                     // Tested at each click, so without the dialog the item does nothing.
                     if (m_selectDlg)
                         crop.selectCustom(*m_selectDlg, this);
                 }},
                {"N19", {}, {}},
                {"N5", QStringLiteral("不选"),
                 [&crop] { crop.applySelectionCommand(SelectNone(crop.state())); }},
                {"N20", {}, {}},
                {"N21", QStringLiteral("锁定选区比例"),
                 [&crop] {
                     // Changes the lock through the crop state only; the item's check mark follows
                     // by way of ratioLockChanged below.
                     crop.apply({ToggleRatioLock(crop.state()), {}});
                 }},
            });
    QMenu *desktop =
        submenu("N9", QStringLiteral("选区－>桌面"), ui::ButtonPicture::Desktop,
                {
                    {"N12", QStringLiteral("居中"), wallpaper(WallpaperCommand::Centred)},
                    {"N10", QStringLiteral("平铺"), wallpaper(WallpaperCommand::Tiled)},
                    {"N11", QStringLiteral("拉伸"), wallpaper(WallpaperCommand::Stretched)},
                    {"N15", {}, {}},
                    {"N17", QStringLiteral("桌面尺寸"), wallpaper(WallpaperCommand::ScreenSize)},
                });

    // These are the items that open the sub-menus, so disabling one shuts off all the commands
    // beneath it. N2 is not kept, because changing the selection stays possible while a command
    // runs.
    N1 = save->menuAction();
    N9 = desktop->menuAction();
    // Found by the name given in its row, through the sub-menu that owns it. If that name changes,
    // the lookup gives null and the next line dereferences it.
    N21 = PopupMenu1->findChild<QAction *>(QStringLiteral("N21"));
    N21->setCheckable(true);
    // One command at a time: the others wait in the menu until it ends.
    connect(m_commands, &SelectionCommands::busyChanged, this, [this](bool busy) {
        N1->setEnabled(!busy);
        N9->setEnabled(!busy);
    });
    // A click flips the check mark of a checkable action by itself; this connection also brings
    // the mark into line when the lock is changed elsewhere.
    connect(m_cropTool, &CropTool::ratioLockChanged, N21, &QAction::setChecked);

    CropOverlay *overlay = m_cropTool->overlay();
    // With this policy the overlay emits customContextMenuRequested in place of handling the
    // context menu event itself.
    overlay->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives a point in the overlay's own coordinates, while popup() wants a global one.
    // popup() returns at once and does not wait for a choice.
    connect(overlay, &QWidget::customContextMenuRequested, this,
            [this, overlay](QPoint at) { PopupMenu1->popup(overlay->mapToGlobal(at)); });
}

} // namespace editor
