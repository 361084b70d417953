// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/custom_name_validator.h"

#include "convert/output_naming.h"

namespace convert {

QValidator::State CustomNameValidator::validate(QString &input, int &pos) const
{
    // Counted before the text is cleaned, while pos still indexes it: "a/b" with pos 3 becomes
    // "ab" with pos 2.
    int removedBeforeCursor = 0;
    for (int i = 0; i < pos && i < input.size(); ++i) {
        if (IsForbiddenNameChar(input[i]))
            ++removedBeforeCursor;
    }
    input = DropForbiddenNameChars(input);
    pos -= removedBeforeCursor;
    // Invalid would make the field refuse the whole edit, a paste's permitted characters included.
    return Acceptable;
}

void CustomNameValidator::fixup(QString &input) const
{
    input = DropForbiddenNameChars(input);
}

} // namespace convert
