// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/size_rules.h"

#include "imaging/rounding.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace convert {

namespace {

// A computed side as an int: NaN (from a 0 x 0 photo) and negatives give 0,
// anything beyond the int range saturates.
int toSide(double value)
{
    if (!(value > 0))
        return 0;
    return value >= double(INT_MAX) ? INT_MAX : int(value);
}

// The side that follows when `fixedSource` is brought to `target`.
int derivedSide(int otherSource, int fixedSource, int target)
{
    const float ratio = float(double(fixedSource) / double(target));
    const float quotient = float(double(otherSource) / double(ratio));
    return toSide(imaging::RoundHalfEven(quotient));
}

int percentOf(int side, int percent)
{
    const qint64 product = qint64(side) * qint64(percent);
    return toSide(imaging::RoundHalfEven(double(product) / 100.0));
}

} // namespace

std::optional<QSize> ComputeNewSize(const SizeRule &Rule, int W, int H)
{
    switch (Rule.Mode) {
    case kModeLongerSide: {
        const int n = Rule.First;
        if (W > H)
            return QSize(n, derivedSide(H, W, n));
        return QSize(derivedSide(W, H, n), n);
    }
    case kModeOneSide: {
        const int n = Rule.Second;
        if (Rule.First == kSideWidth)
            return QSize(n, derivedSide(H, W, n));
        return QSize(derivedSide(W, H, n), n);
    }
    case kModePercent:
        return QSize(percentOf(W, Rule.First), percentOf(H, Rule.First));
    case kModeExactSize:
        return QSize(Rule.First, Rule.Second);
    case kModeFitBox:
        // Wider than the box (W / H >= First / Second): the width meets it.
        if (qint64(W) * Rule.Second >= qint64(H) * Rule.First)
            return QSize(Rule.First, derivedSide(H, W, Rule.First));
        return QSize(derivedSide(W, H, Rule.Second), Rule.Second);
    default:
        return std::nullopt;
    }
}

QSize NeverEnlarged(QSize newSize, QSize photo)
{
    if (newSize.width() > photo.width() || newSize.height() > photo.height())
        return photo;
    return newSize;
}

int ReadSpinText(const QString &Text, int Minimum, int Maximum)
{
    const QString text = Text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 magnitude = 0;
    bool anyDigit = false;
    for (; i < text.size() && text[i].isDigit(); ++i) {
        const int digit = text[i].digitValue();
        if (digit < 0)
            break;
        anyDigit = true;
        // Past the int range the exact number no longer matters.
        magnitude = std::min<qint64>(magnitude * 10 + digit, qint64(INT_MAX) + 1);
    }
    if (!anyDigit)
        return Minimum;
    const qint64 value = negative ? -magnitude : magnitude;
    return int(std::clamp<qint64>(value, Minimum, Maximum));
}

SizeRule ReadSizeRule(const SizeRuleFields &Fields)
{
    int mode = 0;
    for (int i = 0; i < 4; ++i) {
        if (Fields.checked[i])
            mode = i + 1;
    }
    switch (mode) {
    case kModeLongerSide: {
        const int n = ReadSpinText(Fields.spinEdit1, kSpinEdit1);
        return {kModeLongerSide, n, n};
    }
    case kModeOneSide:
        return {kModeOneSide, Fields.comboBox1, ReadSpinText(Fields.spinEdit2, kSpinEdit2)};
    case kModePercent: {
        const int p = ReadSpinText(Fields.spinEdit3, kSpinEdit3);
        return {kModePercent, p, p};
    }
    case kModeExactSize:
        return {kModeExactSize, ReadSpinText(Fields.spinEdit4, kSpinEdit4),
                ReadSpinText(Fields.spinEdit5, kSpinEdit5)};
    default:
        return {0, 0, 0};
    }
}

} // namespace convert
