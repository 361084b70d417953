// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program run as a process, with no display of any kind (the command line
// must not need one). Tests that use this define JPEGBATCH_PROGRAM, the path
// of the program they were built beside.

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testkit {

struct Run {
    int status = -1; // -1 when the program crashed or did not end
    QString out;
    QString err;
};

// The environment without displays, in the locale given (the program's own
// Chinese by default).
inline QProcessEnvironment withoutDisplay(const QString &lang = QStringLiteral("zh_CN.UTF-8"))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LANG"), lang);
    return env;
}

inline Run finish(QProcess &process)
{
    Run run;
    if (!process.waitForFinished(120000))
        return run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

inline void startProgram(QProcess &process, const QStringList &arguments, const QString &folder,
                         const QString &lang = QStringLiteral("zh_CN.UTF-8"))
{
    process.setProcessEnvironment(withoutDisplay(lang));
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(JPEGBATCH_PROGRAM), arguments);
}

// Every file the program left under `folder`, relative, sorted.
inline QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

inline Run runProgram(const QStringList &arguments, const QString &folder,
                      const QString &lang = QStringLiteral("zh_CN.UTF-8"))
{
    QProcess process;
    startProgram(process, arguments, folder, lang);
    return finish(process);
}

} // namespace testkit
