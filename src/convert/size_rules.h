// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>

#include <array>
#include <optional>

// How the batch job computes each photo's new size.
namespace convert {

// Which rule a SizeRule is; the window's radio buttons give 1 to 4.
enum class SizeMode {
    NoRule = 0,     // no rule checked: no size, nothing written
    LongerSide = 1, // longer side = First (Second is the same value)
    OneSide = 2,    // First kSideWidth sets the width to Second, any other value the height
    Percent = 3,    // both sides at First percent (Second is the same value)
    ExactSize = 4,  // width First, height Second, proportions not kept
    FitBox = 5,     // (command line only) the largest size with the photo's
                    // proportions inside a box First wide and Second high
};

// First of a one-side rule: which side is fixed (ComboBox1's item index).
inline constexpr int kSideWidth = 0;
inline constexpr int kSideHeight = 1;

// The rule chosen in the size group, read once when a run starts, or the
// one the command line asks for.
struct SizeRule {
    SizeMode Mode = SizeMode::LongerSide;
    int First = 800;
    int Second = 800;
    // A photo the rule would make larger in either direction keeps its own
    // size (the command line's --shrink-only; the window always enlarges).
    bool NeverEnlarge = false;

    bool operator==(const SizeRule &) const = default;
};

struct NewSize {
    QSize size;
    // NeverEnlarge kept the photo's own size instead of the rule's.
    bool keptOwnSize = false;

    bool operator==(const NewSize &) const = default;
};

// The new size of a W x H photo, or none for SizeMode::NoRule or a value
// outside the enum. Every rule, and never-enlarge, goes through here.
//
// Rules 1 and 2 fix one side at N and derive the other through a ratio held
// in single precision: r = float(W / N), other = round(float(H / r)), where
// round takes halves to the even neighbour. The float step is part of the
// rule: 4602 x 1905 at 3835 gives 3835 x 1587 (exact arithmetic would give
// 1588). Rule 3 rounds side * P / 100 (64-bit product, double quotient) the
// same way. Rule 5 fixes the side that meets the box first as rule 2 would
// and derives the other the same way (2560 x 1600 in 800 x 600 gives
// 800 x 500). Photos are enlarged when smaller than the target unless
// NeverEnlarge says otherwise, and a derived side may be 0 (5000 x 10 at
// 100 gives 100 x 0): the caller decides what to do with such a size.
// Results beyond the int range saturate at INT_MAX.
[[nodiscard]] std::optional<NewSize> ComputeNewSize(const SizeRule &Rule, int W, int H);

// Limits and start-up values of the size rule's spin fields.
struct SpinFieldSetup {
    int minimum;
    int maximum;
    int step;
    int maxLength; // longest text, in characters
    int initial;
};
inline constexpr SpinFieldSetup kSpinEdit1{1, 99999, 10, 5, 800}; // rule 1, pixels
inline constexpr SpinFieldSetup kSpinEdit2{1, 99999, 1, 5, 800};  // rule 2, pixels
inline constexpr SpinFieldSetup kSpinEdit3{1, 999, 10, 3, 50};    // rule 3, percent
inline constexpr SpinFieldSetup kSpinEdit4{1, 99999, 10, 5, 800}; // rule 4, width
inline constexpr SpinFieldSetup kSpinEdit5{1, 99999, 10, 5, 600}; // rule 4, height

// A spin field's text as the job uses it. The field may be left empty or
// hold an out-of-range number while it has the focus, so: blanks around the
// text are ignored; an optional sign and the digits that follow (any script's
// decimal digits) give the number, anything after them is ignored; the number
// is clamped to the field's limits; a text without digits reads as the
// minimum.
[[nodiscard]] int ReadSpinText(const QString &Text, int Minimum, int Maximum);
[[nodiscard]] inline int ReadSpinText(const QString &Text, const SpinFieldSetup &Field)
{
    return ReadSpinText(Text, Field.minimum, Field.maximum);
}

// The size group's state as the window finds it when a run starts.
struct SizeRuleFields {
    std::array<bool, 4> checked{true, false, false, false};        // RadioButton1 to RadioButton4
    QString spinEdit1, spinEdit2, spinEdit3, spinEdit4, spinEdit5; // texts
    int comboBox1 = 0;                                             // item index: 0 width, 1 height
};

// The rule of the checked radio button (a later checked button overriding an
// earlier one; SizeMode::NoRule, which gives no size, when none is checked). Only the
// checked rule's fields are read, each through ReadSpinText.
[[nodiscard]] SizeRule ReadSizeRule(const SizeRuleFields &Fields);

} // namespace convert
