// SPDX-License-Identifier: GPL-3.0-or-later

// The crop overlay's pop-up menu: saving the selection, setting it, and
// making it the desktop background. The crop tool and the selection
// commands do the work.
#include "editor/editor_window.h"

#include "editor/crop_overlay.h"
#include "editor/crop_tool.h"
#include "editor/selection_commands.h"
#include "editor/selection_presets.h"
#include "editor/selection_wallpaper.h"
#include "ui/button_pictures.h"

#include <QAction>
#include <QMenu>

namespace editor {

void TshowjpgDlg::BuildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto submenu = [this](const char *name, const QString &caption,
                                ui::ButtonPicture picture) {
        QMenu *menu = PopupMenu1->addMenu(ui::buttonPicture(picture), caption);
        menu->setObjectName(QLatin1StringView(name) + QStringLiteral("Menu"));
        menu->menuAction()->setObjectName(QLatin1StringView(name));
        return menu;
    };
    const auto item = [this](QMenu *menu, const char *name, const QString &caption,
                             void (TshowjpgDlg::*handler)()) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1StringView(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    const auto separator = [](QMenu *menu, const char *name) {
        menu->addSeparator()->setObjectName(QLatin1StringView(name));
    };

    QMenu *save = submenu("N1", QStringLiteral("保存"), ui::ButtonPicture::SaveFile);
    item(save, "N6", QStringLiteral("保存选区中的图像"), &TshowjpgDlg::N6Click);
    item(save, "N7", QStringLiteral("选区按原图比例保存"), &TshowjpgDlg::N7Click);
    separator(save, "N16");
    item(save, "N14", QStringLiteral("选区按自定义尺寸保存"), &TshowjpgDlg::N14Click);

    QMenu *select = submenu("N2", QStringLiteral("选区"), ui::ButtonPicture::Crop);
    item(select, "N16101", QStringLiteral("16:10"), &TshowjpgDlg::N16101Click);
    item(select, "N1691", QStringLiteral("16：9"), &TshowjpgDlg::N1691Click);
    item(select, "N431", QStringLiteral("4：3"), &TshowjpgDlg::N431Click);
    item(select, "N321", QStringLiteral("3：2"), &TshowjpgDlg::N321Click);
    item(select, "N111", QStringLiteral("1:1"), &TshowjpgDlg::N111Click);
    separator(select, "N8");
    item(select, "N4", QStringLiteral("全选"), &TshowjpgDlg::N4Click);
    item(select, "N18", QStringLiteral("自定义"), &TshowjpgDlg::N18Click);
    separator(select, "N19");
    item(select, "N5", QStringLiteral("不选"), &TshowjpgDlg::N5Click);
    separator(select, "N20");
    N21 = item(select, "N21", QStringLiteral("锁定选区比例"), &TshowjpgDlg::N21Click);
    N21->setCheckable(true);

    QMenu *desktop = submenu("N9", QStringLiteral("选区－>桌面"), ui::ButtonPicture::Desktop);
    item(desktop, "N12", QStringLiteral("居中"), &TshowjpgDlg::N12Click);
    item(desktop, "N10", QStringLiteral("平铺"), &TshowjpgDlg::N10Click);
    item(desktop, "N11", QStringLiteral("拉伸"), &TshowjpgDlg::N11Click);
    separator(desktop, "N15");
    item(desktop, "N17", QStringLiteral("桌面尺寸"), &TshowjpgDlg::N17Click);

    N1 = save->menuAction();
    N9 = desktop->menuAction();
    // One command at a time: the others wait in the menu until it ends.
    connect(m_commands, &SelectionCommands::busyChanged, this, [this](bool busy) {
        N1->setEnabled(!busy);
        N9->setEnabled(!busy);
    });
    connect(m_cropTool, &CropTool::ratioLockChanged, N21, &QAction::setChecked);

    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Image1, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { PopupMenu1->popup(Image1->mapToGlobal(at)); });
}

void TshowjpgDlg::N16101Click()
{
    m_cropTool->applySelectionCommand(SelectRatio(m_cropTool->state(), m_view, 16, 10));
}

void TshowjpgDlg::N1691Click()
{
    m_cropTool->applySelectionCommand(SelectRatio(m_cropTool->state(), m_view, 16, 9));
}

void TshowjpgDlg::N431Click()
{
    m_cropTool->applySelectionCommand(SelectRatio(m_cropTool->state(), m_view, 4, 3));
}

void TshowjpgDlg::N321Click()
{
    m_cropTool->applySelectionCommand(SelectRatio(m_cropTool->state(), m_view, 3, 2));
}

void TshowjpgDlg::N111Click()
{
    m_cropTool->applySelectionCommand(SelectRatio(m_cropTool->state(), m_view, 1, 1));
}

void TshowjpgDlg::N4Click()
{
    m_cropTool->applySelectionCommand(SelectAll(m_cropTool->state(), m_view));
}

void TshowjpgDlg::N5Click()
{
    m_cropTool->applySelectionCommand(SelectNone(m_cropTool->state()));
}

void TshowjpgDlg::N21Click()
{
    m_cropTool->apply({ToggleRatioLock(m_cropTool->state()), {}});
}

void TshowjpgDlg::N18Click()
{
    if (m_selectDlg)
        m_cropTool->selectCustom(*m_selectDlg, this);
}

void TshowjpgDlg::N6Click()
{
    m_commands->saveAsShown();
}

void TshowjpgDlg::N7Click()
{
    m_commands->saveAtPhotoScale();
}

void TshowjpgDlg::N14Click()
{
    m_commands->saveAtCustomSize();
}

void TshowjpgDlg::N12Click()
{
    m_commands->setWallpaper(WallpaperCommand::Centred);
}

void TshowjpgDlg::N10Click()
{
    m_commands->setWallpaper(WallpaperCommand::Tiled);
}

void TshowjpgDlg::N11Click()
{
    m_commands->setWallpaper(WallpaperCommand::Stretched);
}

void TshowjpgDlg::N17Click()
{
    m_commands->setWallpaper(WallpaperCommand::ScreenSize);
}

} // namespace editor
