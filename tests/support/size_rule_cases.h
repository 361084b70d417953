// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "convert/size_rules.h"

#include <QList>
#include <QSize>

#include <climits>

namespace testkit {

// The size rules' cases: a rule, a photo's pixel size and the new size it
// gets. The window's rules are tested against them, and so is every way of
// reaching the rules (the command line writes photos of these sizes).
struct SizeRuleCase {
    // Shown to tell cases apart when one fails. The leading digit goes with the mode: 1
    // LongerSide, 2 OneSide, 3 Percent, 4 ExactSize, 5 FitBox. It also keeps names unique, as
    // "32.5 goes to 32" occurs under both 1 and 5.
    const char *name;
    // The two numbers after the mode change meaning with it. OneSide takes a side (0 for width,
    // any other value for height) and then its length; ExactSize and FitBox take width and height;
    // the LongerSide and Percent cases give the same number twice.
    convert::SizeRule rule;
    // Width, then height. Some sizes exist only to strain the arithmetic, such as 0x0 or 1x400000;
    // a JPEG side ends at 65535, so not every row can become a real file.
    QSize photo;
    // The plain result of the rule, not a size that can always be written: a side may round to 0
    // (5000x10 at 100 gives 10 * 100 / 5000 = 0.2) or stop at INT_MAX.
    QSize expected;
};

// The list is built on the first call and shared by every file that includes this header. A new
// case needs its expected size worked out by hand from the rule, not copied from what the program
// returns, or it proves nothing.
inline const QList<SizeRuleCase> &sizeRuleCases()
{
    using convert::SizeMode;
    using convert::SizeRule;
    // Ties go to the even number: 50% of 1001 is 500.5 and gives 500, 50% of 1003 is 501.5 and
    // gives 502. FitBox uses the side that meets the box first: 1622x2880 in 800x600 takes height
    // 600, and 1622 * 600 / 2880 = 337.9 gives 338. Enlarging 1x400000 to width 99999 asks for a
    // height of 39999600000, which is held at INT_MAX.
    static const QList<SizeRuleCase> cases{
        {"1: 4000x3000 at 800", SizeRule{SizeMode::LongerSide, 800, 800}, QSize(4000, 3000),
         QSize(800, 600)},
        {"1: 3000x4000 at 800", SizeRule{SizeMode::LongerSide, 800, 800}, QSize(3000, 4000),
         QSize(600, 800)},
        {"1: square at 800", SizeRule{SizeMode::LongerSide, 800, 800}, QSize(1000, 1000),
         QSize(800, 800)},
        {"1: 3264x2448 at 800", SizeRule{SizeMode::LongerSide, 800, 800}, QSize(3264, 2448),
         QSize(800, 600)},
        {"1: 640x480 enlarged", SizeRule{SizeMode::LongerSide, 800, 800}, QSize(640, 480),
         QSize(800, 600)},
        {"1: 3872x2592 at 1024", SizeRule{SizeMode::LongerSide, 1024, 1024}, QSize(3872, 2592),
         QSize(1024, 685)},
        {"1: 2592x3872 at 1024", SizeRule{SizeMode::LongerSide, 1024, 1024}, QSize(2592, 3872),
         QSize(685, 1024)},
        {"1: 32.5 goes to 32", SizeRule{SizeMode::LongerSide, 100, 100}, QSize(1000, 325),
         QSize(100, 32)},
        {"1: 33.5 goes to 34", SizeRule{SizeMode::LongerSide, 100, 100}, QSize(1000, 335),
         QSize(100, 34)},
        {"1: 33.3 goes to 33", SizeRule{SizeMode::LongerSide, 100, 100}, QSize(1000, 333),
         QSize(100, 33)},
        {"1: portrait tie", SizeRule{SizeMode::LongerSide, 100, 100}, QSize(325, 1000),
         QSize(32, 100)},
        // The single-precision ratio puts the quotient just below 1587.5.
        {"1: 4602x1905 at 3835", SizeRule{SizeMode::LongerSide, 3835, 3835}, QSize(4602, 1905),
         QSize(3835, 1587)},
        {"1: 5000x10 gives height 0", SizeRule{SizeMode::LongerSide, 100, 100}, QSize(5000, 10),
         QSize(100, 0)},
        {"1: 10x5000 gives width 0", SizeRule{SizeMode::LongerSide, 100, 100}, QSize(10, 5000),
         QSize(0, 100)},
        {"2: width 1024", SizeRule{SizeMode::OneSide, 0, 1024}, QSize(4000, 3000),
         QSize(1024, 768)},
        {"2: height 1024", SizeRule{SizeMode::OneSide, 1, 1024}, QSize(4000, 3000),
         QSize(1365, 1024)},
        {"2: any other side is height", SizeRule{SizeMode::OneSide, 7, 1024}, QSize(4000, 3000),
         QSize(1365, 1024)},
        {"2: width of a portrait", SizeRule{SizeMode::OneSide, 0, 600}, QSize(3000, 4000),
         QSize(600, 800)},
        {"2: enlarged past the int range", SizeRule{SizeMode::OneSide, 0, 99999}, QSize(1, 400000),
         QSize(99999, INT_MAX)},
        {"3: 50% of 1001", SizeRule{SizeMode::Percent, 50, 50}, QSize(1001, 1001), QSize(500, 500)},
        {"3: 50% of 1003", SizeRule{SizeMode::Percent, 50, 50}, QSize(1003, 1003), QSize(502, 502)},
        {"3: 150% of 640x480", SizeRule{SizeMode::Percent, 150, 150}, QSize(640, 480),
         QSize(960, 720)},
        {"3: tiny photo at 1%", SizeRule{SizeMode::Percent, 1, 1}, QSize(40, 30), QSize(0, 0)},
        {"3: 64-bit product", SizeRule{SizeMode::Percent, 999, 999}, QSize(20000000, 20),
         QSize(199800000, 200)},
        {"4: 800x600", SizeRule{SizeMode::ExactSize, 800, 600}, QSize(4000, 3000), QSize(800, 600)},
        {"4: portrait too", SizeRule{SizeMode::ExactSize, 800, 600}, QSize(3000, 4000),
         QSize(800, 600)},
        {"1: no pixels", SizeRule{SizeMode::LongerSide, 800, 800}, QSize(0, 0), QSize(0, 800)},
        {"5: landscape meets the width", SizeRule{SizeMode::FitBox, 800, 600}, QSize(2560, 1600),
         QSize(800, 500)},
        {"5: portrait meets the height", SizeRule{SizeMode::FitBox, 800, 600}, QSize(1622, 2880),
         QSize(338, 600)},
        {"5: the box's own proportions", SizeRule{SizeMode::FitBox, 800, 600}, QSize(4000, 3000),
         QSize(800, 600)},
        {"5: square in a wide box", SizeRule{SizeMode::FitBox, 800, 600}, QSize(1000, 1000),
         QSize(600, 600)},
        {"5: enlarged into the box", SizeRule{SizeMode::FitBox, 800, 600}, QSize(400, 200),
         QSize(800, 400)},
        {"5: 32.5 goes to 32", SizeRule{SizeMode::FitBox, 100, 100}, QSize(1000, 325),
         QSize(100, 32)},
        {"5: 33.5 goes to 34", SizeRule{SizeMode::FitBox, 100, 200}, QSize(1000, 335),
         QSize(100, 34)},
        {"5: tall box, portrait tie", SizeRule{SizeMode::FitBox, 200, 100}, QSize(325, 1000),
         QSize(32, 100)},
    };
    // The reference stays good until the program ends, so callers may keep pointers to the names.
    return cases;
}

} // namespace testkit
