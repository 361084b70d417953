// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editor_toolbar.h"

#include "ui/button_pictures.h"
#include "ui/form_controls.h"
#include "ui/ui_style.h"

#include <QComboBox>
#include <QLabel>
#include <QShortcut>
#include <QToolButton>

#include <utility>

namespace editor {

namespace {

// Builds the strip of controls under the picture and changes how they look and which of them
// respond. The constructor creates them and turns four navigation keys into button clicks; what a
// click does is left to the window, which connects to the public members. The window also decides
// when to call the three methods, as the strip keeps no record of crop mode itself.
const QColor kPanelGrey(243, 243, 243);

// The orientations in the order of their rotate/flip values.
const QStringList kOrientations = {
    QStringLiteral("正常"),         QStringLiteral("旋转90度"),
    QStringLiteral("旋转180度"),    QStringLiteral("旋转-90度"),
    QStringLiteral("镜像"),         QStringLiteral("镜像并旋转90度"),
    QStringLiteral("镜像并旋转180度"), QStringLiteral("镜像并旋转-90度"),
};

// The label is hidden at once and serves as storage: the crop toggle's icon is made from its
// pixmap. The parent deletes it.
QLabel *hiddenPicture(QWidget *parent, const char *name, ui::ButtonPicture picture)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1StringView(name));
    label->setPixmap(ui::buttonPicture(picture).pixmap(16, 16));
    label->setGeometry(0, 0, 16, 16);
    label->hide();
    return label;
}

} // namespace

EditorToolbar::EditorToolbar(QWidget *window) : QFrame(window)
{
    setObjectName(QStringLiteral("Panel1"));
    // Only the height of 35 lasts: placeAt replaces the position and the width but passes the
    // current height on.
    setGeometry(208, 424, 513, 35);
    setFrameStyle(QFrame::Box | QFrame::Raised);
    setLineWidth(1);
    ui::setBackground(this, kPanelGrey);
    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(40, 4, 441, 28);

    // The program's own pictures: a theme's would change with the desktop,
    // and some themes draw the disabled ones all but like the enabled.
    SpeedButton5 = ui::flatButton(Panel3, "SpeedButton5", {0, 0, 33, 25}, {},
                                  ui::buttonPicture(ui::ButtonPicture::First), false,
                                  QStringLiteral("第一张"));
    SpeedButton6 = ui::flatButton(Panel3, "SpeedButton6", {34, 0, 33, 25}, {},
                                  ui::buttonPicture(ui::ButtonPicture::Previous), false,
                                  QStringLiteral("上一张"));
    SpeedButton7 = ui::flatButton(Panel3, "SpeedButton7", {68, 0, 33, 25}, {},
                                  ui::buttonPicture(ui::ButtonPicture::Next), false,
                                  QStringLiteral("下一张"));
    SpeedButton8 = ui::flatButton(Panel3, "SpeedButton8", {102, 0, 33, 25}, {},
                                  ui::buttonPicture(ui::ButtonPicture::Last), false,
                                  QStringLiteral("最后一张"));

    ComboBox1 = new QComboBox(Panel3);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(144, 0, 145, 24);
    ComboBox1->setFont(ui::songFont(16));
    ComboBox1->setFrame(false);
    // Tab reaches it; a click opens it without taking the focus.
    ComboBox1->setFocusPolicy(Qt::TabFocus);
    ComboBox1->setAccessibleName(QStringLiteral("图片方向"));
    ComboBox1->addItems(kOrientations);
    ComboBox1->setCurrentIndex(0);

    Image3 = hiddenPicture(this, "Image3", ui::ButtonPicture::Crop);
    Image4 = hiddenPicture(this, "Image4", ui::ButtonPicture::Restore);
    // The icon is taken from Image3, so that hidden label has to exist before this button.
    SpeedButton1 = ui::flatButton(Panel3, "SpeedButton1", {296, 0, 65, 22},
                                  QStringLiteral("截图"), QIcon(Image3->pixmap()));
    SpeedButton2 = ui::flatButton(Panel3, "SpeedButton2", {360, 0, 65, 22},
                                  QStringLiteral("退出"),
                                  ui::buttonPicture(ui::ButtonPicture::Exit));

    // Steps through the list from anywhere in the window; the arrow keys
    // stay with the control that has the focus. A disabled button (crop
    // mode, or the list's end) takes no step.
    const std::pair<Qt::Key, QToolButton *> steps[] = {
        {Qt::Key_Home, SpeedButton5}, {Qt::Key_PageUp, SpeedButton6},
        {Qt::Key_PageDown, SpeedButton7}, {Qt::Key_End, SpeedButton8}};
    for (const auto &[key, button] : steps) {
        auto *shortcut = new QShortcut(QKeySequence(key), window);
        // Going through click() emits the same clicked signal as the mouse, so Home, for example,
        // ends in whatever is connected to SpeedButton5.
        connect(shortcut, &QShortcut::activated, button, &QToolButton::click);
    }
}

void EditorToolbar::placeAt(int left, int top, int outerRight)
{
    // The strip is resized first, because the centring below reads its new width. With left 201
    // and outerRight 1001 it is 800 wide, and Panel3, 441 wide, moves to x = 179. A strip narrower
    // than Panel3 gives a negative x, which cuts off both ends alike.
    setGeometry(left, top, outerRight - left, height());
    Panel3->move((width() - Panel3->width()) / 2, Panel3->y());
}

void EditorToolbar::setViewControlsEnabled(bool enabled)
{
    // The casts give the braced list one element type, which it needs because a combo box stands
    // among the tool buttons. SpeedButton1 and SpeedButton2 are left out, so crop mode can still
    // be left and the editor closed.
    for (QWidget *control : {static_cast<QWidget *>(SpeedButton5),
                             static_cast<QWidget *>(SpeedButton6),
                             static_cast<QWidget *>(SpeedButton7),
                             static_cast<QWidget *>(SpeedButton8), static_cast<QWidget *>(ComboBox1)})
        control->setEnabled(enabled);
}

void EditorToolbar::showCropMode(bool on)
{
    SpeedButton1->setIcon(QIcon((on ? Image4 : Image3)->pixmap()));
    SpeedButton1->setText(on ? QStringLiteral("还原") : QStringLiteral("截图"));
}

} // namespace editor
