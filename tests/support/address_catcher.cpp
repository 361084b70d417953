// SPDX-License-Identifier: GPL-3.0-or-later
#include "address_catcher.h"

#include "platform/web_address.h"

#include <QDesktopServices>

namespace testkit {

// Holds the scheme's handler for this object's lifetime; the scheme is stored so that the
// destructor unregisters the same one.
AddressCatcher::AddressCatcher() : m_scheme(QUrl::fromUserInput(platform::MakerWebAddress).scheme())
{
    QDesktopServices::setUrlHandler(m_scheme, this, "open");
}

AddressCatcher::~AddressCatcher()
{
    QDesktopServices::unsetUrlHandler(m_scheme);
}

} // namespace testkit
