// SPDX-License-Identifier: GPL-3.0-or-later
#include "info/camera_values.h"

#include "imaging/rounding.h"
#include "info/number_format.h"
#include "info/property_text.h"

namespace info {

QString ApertureValueText(const QString &FNumberText)
{
    const double f = ParseRational(FNumberText, true);
    return f > 0 ? FormatFixed(f, 1) : QString();
}

QString ShutterValueText(const QString &ExposureTimeText)
{
    // With false, ParseRational gives the reciprocal: 15/10 comes back as about 0.67, below 1, so
    // the time itself is read again and shown as "1.50".
    const double reciprocal = ParseRational(ExposureTimeText, false);
    if (reciprocal > 0 && reciprocal < 1)
        return FormatFixed(ParseRational(ExposureTimeText, true), 2);
    if (reciprocal >= 1)
        return QStringLiteral("1/") + FormatFixed(imaging::RoundHalfEven(reciprocal), 0);
    // Zero, negative and NaN reciprocals all end here, since each comparison above is false for
    // them.
    return {};
}

QString FocalLengthValueText(const QString &FocalLengthText)
{
    const double length = ParseRational(FocalLengthText, true);
    return length > 0 ? FormatFixed(length, 2) + QStringLiteral(" mm") : QString();
}

} // namespace info
