// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QValidator>

namespace convert {

// For the custom name field (Edit2): drops the nine characters a file name
// cannot hold (see IsForbiddenNameChar) from whatever reaches the field,
// typed or pasted, keeping the cursor after the text it stood after. Typing
// such a character leaves the field unchanged.
//   edit->setValidator(new convert::CustomNameValidator(edit));
//   edit->setMaxLength(convert::kCustomTextMaxLength);
class CustomNameValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
};

} // namespace convert
