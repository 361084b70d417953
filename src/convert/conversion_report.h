#pragma once

#include "convert/convert_one_file.h"

#include <QList>
#include <QString>

namespace convert {

// One entry that was not written.
struct ConversionFailureEntry {
    int index = 0; // position in the list, from 0
    QString sourcePath;
    QString outputPath; // empty when no output path could be built
    ConvertFailure reason = ConvertFailure::None;
};

// What a run did.
struct ConversionReport {
    int count = 0;   // entries in the list when the run started
    int begun = 0;   // entries the run reached (fewer after a stop)
    int written = 0; // output files written
    QList<ConversionFailureEntry> failures;
    // Entries written from what could be recovered of a file whose data was
    // cut short or damaged (reason DamagedData); they count as written.
    QList<ConversionFailureEntry> damaged = {};
    // Why the run ended early on its own (say, memory ran out on the
    // window's side); empty when it did not.
    QString abortReason = {};

    [[nodiscard]] bool allWritten() const { return written == count; }
};

// The reason in the user's words, e.g. "无法识别的图片", "新尺寸为0", "无法写入",
// "会覆盖列表中的原图".
[[nodiscard]] QString FailureReasonText(ConvertFailure reason);

// One entry as the report lists it: its path, "：" and the reason, followed
// by the output's path in "（）" where the problem lies there.
[[nodiscard]] QString FailureLineText(const ConversionFailureEntry &entry);

// The completion message: `text` is "图片转换完成!" when every entry was written
// from intact data; otherwise the same line followed by how many were not
// written, how many were written from damaged data, why the run ended early
// and (after a stop) how many were not reached. `details` lists each failed
// and each damaged entry, one per line, for a scrollable area; empty when
// there are none.
struct ReportText {
    QString text;
    QString details;
};
[[nodiscard]] ReportText FormatConversionReport(const ConversionReport &report);

} // namespace convert
