// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/cut_outcome.h"

#include "convert/conversion_report.h"

#include <QDir>

namespace editor {

// Puts a failed cut into words in two layers: the first function maps a CutFailure to a bare
// reason, and the second builds the whole message around that reason from the outcome's file, size
// and detail. Both depend on their argument alone and give an empty text for None.
QString CutFailureReason(CutFailure failure)
{
    using convert::ConvertFailure;
    using convert::FailureReasonText;
    // Where the batch job has the same reason, the same words.
    switch (failure) {
    case CutFailure::None:
        return {};
    case CutFailure::EmptySelection:
        return QStringLiteral("选区不能为空");
    case CutFailure::PhotoGone:
        return QStringLiteral("文件已不存在");
    case CutFailure::PhotoUnreadable:
        return FailureReasonText(ConvertFailure::Undecodable);
    case CutFailure::OutsidePhoto:
        return QStringLiteral("选区不在图片之内");
    case CutFailure::InvalidSize:
        return QStringLiteral("新尺寸无效");
    case CutFailure::TooLarge:
        return FailureReasonText(ConvertFailure::CannotCreateBitmap);
    case CutFailure::WouldReplacePhoto:
        return FailureReasonText(ConvertFailure::WouldReplaceListedPhoto);
    case CutFailure::CannotWrite:
        return FailureReasonText(ConvertFailure::CannotWrite);
    case CutFailure::BackgroundNotSet:
        return QStringLiteral("无法设置桌面背景");
    }
    // Reached only by a value outside the enum; without a default label the compiler can warn when
    // a new enumerator has no case.
    return {};
}

QString CutFailureMessage(const CutOutcome &outcome)
{
    const QString file = QDir::toNativeSeparators(outcome.file);
    switch (outcome.failure) {
    case CutFailure::None:
        return {};
    case CutFailure::EmptySelection:
    case CutFailure::OutsidePhoto:
        return CutFailureReason(outcome.failure);
    case CutFailure::PhotoGone:
    case CutFailure::PhotoUnreadable:
        return QStringLiteral("无法读取 %1：%2").arg(file, CutFailureReason(outcome.failure));
    case CutFailure::BackgroundNotSet:
        // The desktop's message names the picture already.
        return outcome.detail.isEmpty() ? CutFailureReason(outcome.failure) : outcome.detail;
    case CutFailure::InvalidSize:
    case CutFailure::TooLarge:
    case CutFailure::WouldReplacePhoto:
    case CutFailure::CannotWrite:
        break;
    }
    QString reason = CutFailureReason(outcome.failure);
    const bool aboutSize =
        outcome.failure == CutFailure::InvalidSize || outcome.failure == CutFailure::TooLarge;
    // QSize() is -1×-1, so a size of 0×0 is still shown, while an outcome without a size, such as
    // the one CutJob makes on bad_alloc, adds nothing.
    if (aboutSize && outcome.size != QSize())
        reason += QStringLiteral("（%1×%2）").arg(outcome.size.width()).arg(outcome.size.height());
    else if (!aboutSize && !outcome.detail.isEmpty())
        reason += QStringLiteral("（%1）").arg(outcome.detail);
    // Both values go in with one arg() call, so a file name that contains "%2" is not taken for a
    // place marker.
    return QStringLiteral("未能保存 %1：%2").arg(file, reason);
}

} // namespace editor
