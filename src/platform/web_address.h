// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace platform {

// The maker's web site, opened from the main window and the help window and
// shown there as it stands, written the short way users type addresses (the
// windows give it some 150 pixels). A reserved example domain until the
// maker has a site of its own.
inline const QString MakerWebAddress = QStringLiteral("dirivid.example");

// Opens an address, written as users type it ("dirivid.example" is taken as
// a web address), in the desktop's default browser. Failures are ignored.
void OpenWebAddress(const QString &address);

} // namespace platform
