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

std::optional<QSize> sizeByRule(const SizeRule &Rule, int W, int H)
{
    switch (Rule.Mode) {
    case SizeMode::LongerSide: {
        const int n = Rule.First;
        if (W > H)
            return QSize(n, derivedSide(H, W, n));
        return QSize(derivedSide(W, H, n), n);
    }
    case SizeMode::OneSide: {
        const int n = Rule.Second;
        if (Rule.First == kSideWidth)
            return QSize(n, derivedSide(H, W, n));
        return QSize(derivedSide(W, H, n), n);
    }
    case SizeMode::Percent:
        return QSize(percentOf(W, Rule.First), percentOf(H, Rule.First));
    case SizeMode::ExactSize:
        return QSize(Rule.First, Rule.Second);
    case SizeMode::FitBox:
        // Wider than the box (W / H >= First / Second): the width meets it.
        if (qint64(W) * Rule.Second >= qint64(H) * Rule.First)
            return QSize(Rule.First, derivedSide(H, W, Rule.First));
        return QSize(derivedSide(W, H, Rule.Second), Rule.Second);
    case SizeMode::NoRule:
        break;
    }
    return std::nullopt;
}

} // namespace

std::optional<NewSize> ComputeNewSize(const SizeRule &Rule, int W, int H)
{
    const std::optional<QSize> size = sizeByRule(Rule, W, H);
    if (!size)
        return std::nullopt;
    // One side growing is enough: an exact size is never half applied.
    if (Rule.NeverEnlarge && (size->width() > W || size->height() > H))
        return NewSize{QSize(W, H), true};
    return NewSize{*size, false};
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
    // RadioButton1 to RadioButton4, in the order they are tested.
    constexpr std::array kButtonModes{SizeMode::LongerSide, SizeMode::OneSide, SizeMode::Percent,
                                      SizeMode::ExactSize};
    SizeMode mode = SizeMode::NoRule;
    for (size_t i = 0; i < kButtonModes.size(); ++i) {
        if (Fields.checked[i])
            mode = kButtonModes[i];
    }
    switch (mode) {
    case SizeMode::LongerSide: {
        const int n = ReadSpinText(Fields.spinEdit1, kSpinEdit1);
        return {mode, n, n};
    }
    case SizeMode::OneSide:
        return {mode, Fields.comboBox1, ReadSpinText(Fields.spinEdit2, kSpinEdit2)};
    case SizeMode::Percent: {
        const int p = ReadSpinText(Fields.spinEdit3, kSpinEdit3);
        return {mode, p, p};
    }
    case SizeMode::ExactSize:
        return {mode, ReadSpinText(Fields.spinEdit4, kSpinEdit4),
                ReadSpinText(Fields.spinEdit5, kSpinEdit5)};
    case SizeMode::FitBox:
    case SizeMode::NoRule:
        break;
    }
    return {SizeMode::NoRule, 0, 0};
}

} // namespace convert
