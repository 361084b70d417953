// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

namespace testkit {

// A picture of one colour (RGB32).
[[nodiscard]] QImage solidImage(QSize size, const QColor &colour);
[[nodiscard]] inline QImage solidImage(int width, int height, const QColor &colour)
{
    return solidImage(QSize(width, height), colour);
}

// A JPEG of one colour written as `name` in `dir` (writeJpeg), progressive
// when asked; its full path.
QString writeSolidJpeg(const QString &dir, const QString &name, QSize size, const QColor &colour,
                       bool progressive = false);

} // namespace testkit
