// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web_address.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

// Completes loosely typed text to a full URL and hands it to the desktop.
void OpenWebAddress(const QString &address)
{
    QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

} // namespace platform
