// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/program_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace ui {

QIcon ProgramIcon()
{
    // Rendered here rather than by Qt's SVG icon plug-in, which a desktop
    // need not have installed.
    QSvgRenderer svg(QStringLiteral(":/icons/jpegbatch.svg"));
    QIcon icon;
    if (!svg.isValid())
        return icon;
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace ui
