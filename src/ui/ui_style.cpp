// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ui_style.h"

#include <QPalette>
#include <QWidget>

namespace ui {

QFont songFont(int pixelSize)
{
    QFont font;
    // Tried in order. The same face is listed by its English and its Chinese name, as a system may
    // know it by either.
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                      QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"),
                      QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(pixelSize);
    return font;
}

QFont lishuFont(int pixelSize)
{
    QFont font = songFont(pixelSize);
    QStringList families = font.families();
    // Each prepend goes in front of the last, so the order is LiSu, 隶书, AR PL UKai CN, then the
    // Song list.
    families.prepend(QStringLiteral("AR PL UKai CN"));
    families.prepend(QStringLiteral("隶书"));
    families.prepend(QStringLiteral("LiSu"));
    font.setFamilies(families);
    return font;
}

void setBackground(QWidget *widget, const QColor &colour)
{
    // Starting from the widget's own palette keeps its other colours.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // A child widget does not paint its Window colour without this.
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    // Labels draw with WindowText, fields with Text and buttons with ButtonText.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

} // namespace ui
