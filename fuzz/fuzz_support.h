// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzzing {

// The input as a byte array, without a copy.
inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Writes the input to this process's scratch file and returns its path; the
// imaging layer loads photos from files.
QString scratchFile(const uint8_t *data, size_t size);

// Once per process: a small decode budget, so that the fuzzer spends its
// time on parsing rather than on decoding huge frames (the budget's own
// refusals are part of what is tested), and no Qt messages on stderr.
void setUpOnce();

} // namespace fuzzing
