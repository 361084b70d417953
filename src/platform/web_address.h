#pragma once

#include <QString>

// The maker's web site, opened from the main window and the help window.
inline const QString MakerWebAddress = QStringLiteral("https://dirivid.example.org/");

// Opens an address in the desktop's default browser. Failures are ignored.
void OpenWebAddress(const QString &address);
