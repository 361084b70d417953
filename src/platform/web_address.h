#pragma once

#include <QString>

// The maker's web site, opened from the main window and the help window.
// A reserved example domain until the maker has a site of its own.
inline const QString MakerWebAddress = QStringLiteral("https://dirivid.example/");

// Opens an address in the desktop's default browser. Failures are ignored.
void OpenWebAddress(const QString &address);
