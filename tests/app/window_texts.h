// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Message texts the main window's tests expect, spelled out here rather than
// taken from the program.
namespace testkit {

inline const QString kUndecodable = QStringLiteral("文件无法识别,它可能是不正确的JPG格式!");
#ifdef Q_OS_WIN
inline const QString kLineBreak = QStringLiteral("\r\n");
#else
inline const QString kLineBreak = QStringLiteral("\n");
#endif
inline const QString kRefusal = QStringLiteral("JPG文件搜索线程运行中，无法退出,请先停止线程!");

} // namespace testkit
