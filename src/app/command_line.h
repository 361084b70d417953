// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "convert/output_naming.h"
#include "convert/photo_options.h"
#include "convert/size_rules.h"

#include <QString>
#include <QStringList>

namespace app {

// What the program was asked to do on its command line:
//   jpegbatch [FILE|FOLDER...]                  the window, with these listed
//   jpegbatch --convert [OPTION...] FILE|FOLDER...   no window: convert them
//   jpegbatch --help | --version
// Options take their value as the next argument or after "="; "--" ends
// the options. The first fault makes it a usage error.
struct CommandLine {
    enum class Action { OpenWindow, Convert, ShowHelp, ShowVersion, UsageError };
    Action action = Action::OpenWindow;
    // For a usage error: what is wrong, in the user's words.
    QString error;
    // A usage error that may come from one of Qt's own window options
    // ("-platform", "-style"; QApplication takes them out of the list): an
    // unknown single-dash option on a command line for the window.
    bool mayBeQtOption = false;

    // Files and folders, as given.
    QStringList inputs;

    // --convert only; the window's defaults otherwise.
    convert::SizeRule rule{convert::SizeMode::LongerSide, 800, 800};
    int quality = 75;
    QString outputFolder;
    int scheme = convert::SchemeNumberAndName;
    QString customText;
    // Formats read besides JPEG (--inputs): "png", "tiff", "webp", "heic",
    // "avif"; and whether JPEG is read (it is unless a list leaves it out).
    QStringList otherInputs;
    bool jpegInputs = true;
    // Names from this template instead of the scheme (see
    // convert::TemplateFault); empty for none.
    QString nameTemplate;
    int workers = 0; // 0: one per core
    convert::PhotoOptions options;
    // Outputs in the subfolders their photos have under the folder given.
    bool keepTree = false;
    // Print what would be written; write nothing.
    bool dryRun = false;
    // This run converts slice shardIndex (1 to shardCount) of the list;
    // shardIndex 0: the one the scheduler names (see ResolveAutoShard).
    int shardIndex = 1;
    int shardCount = 1;
    // JSON lines, one per entry of this run; empty for none.
    QString reportFile;
};

// `arguments` without the program's name.
[[nodiscard]] CommandLine ParseCommandLine(const QStringList &arguments);

// The text of --help and of --version, each ending in a line break.
[[nodiscard]] QString UsageText();
[[nodiscard]] QString VersionText();

// Every option of the table as written with two dashes ("--quality"), in
// the table's order: what --help and the manual page must both describe.
[[nodiscard]] QStringList OptionNames();

} // namespace app
