#pragma once

#include <QString>

// The maker's address as the window shows it: without the scheme and the
// closing "/", so that it fits the small places the windows give it.
[[nodiscard]] QString ShortWebAddress(const QString &address);
