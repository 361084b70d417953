// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace app {

// The usage text of the help window: plain text, broken and indented by hand.
[[nodiscard]] QString HelpText();

} // namespace app
