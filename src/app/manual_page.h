// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace app {

// What a manual page says about itself beyond the --help text.
struct ManualPageHead {
    QString program;  // jpegbatch
    QString summary;  // the one line after the name, for whatis and apropos
    QString version;  // 1.20
    QString date;     // of the release, YYYY-MM-DD
};

// The manual page (man(7) roff) made from the text of --help, so that the
// two can never disagree. The text is read by its layout:
//   a line at the margin ending in ":" heads a section;
//   other lines at the margin are running text;
//   an indented line starting with "-" is an option, its description
//     starting at the column most option lines use, continued by lines
//     indented further;
//   in the first section, an indented line followed by lines indented
//     further is a way of calling the program with its description;
//   any other indented line is an example, kept as written.
[[nodiscard]] QString ManualPage(const QString &helpText, const ManualPageHead &head);

} // namespace app
