// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz_support.h"

#include "imaging/decode_budget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <mutex>

namespace fuzzing {

QString scratchFile(const uint8_t *data, size_t size)
{
    // Built on the first call and reused after that; the process id in the name keeps fuzzers
    // running side by side from overwriting each other's input.
    static const QString path = QDir::temp().filePath(
        QStringLiteral("jpegbatch-fuzz-%1.jpg").arg(QCoreApplication::applicationPid()));
    QFile file(path);
    // Each call reuses the path, so truncation keeps a short input from ending in the tail of a
    // longer earlier one.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

void setUpOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        imaging::setDecodeMemoryBudget(64 * 1024 * 1024);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    });
}

} // namespace fuzzing
