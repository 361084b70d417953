// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Conversion runs described as values, so that the job (driven by a fake
// host) and the main window (driven by its buttons) are held to the same
// outcome for the same case.

#include "convert/convert_one_file.h"
#include "convert/output_naming.h"
#include "convert/size_rules.h"
#include "imaging/scaled_draw.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace converttest {

// One photo of the list, written by the test before it is listed.
struct ListedPhoto {
    // What happens to the file between listing and the run.
    enum class Change { None, Spoilt, Removed };

    QString name;
    QSize size{64, 48};
    bool inOutputFolder = false; // else in the input folder
    Change change = Change::None;
};

// The folder the run writes to.
enum class OutputFolder {
    Folder,          // an empty folder
    FileInstead,     // a file of that name: nothing can be created in it
    RemovedBeforeRun // chosen, then removed before the run starts
};

struct ExpectedOutput {
    QString name;
    QSize size;
    // The listed photo whose expectedJpeg() the file must equal; -1 for none.
    int source = -1;
};

struct ConversionCase {
    QList<ListedPhoto> photos;
    OutputFolder folder = OutputFolder::Folder;
    // Files in the output folder before the run (name, bytes); none listed.
    QList<QPair<QString, QByteArray>> existing;
    int scheme = convert::SchemeNumberAndName;
    QString custom;
    convert::SizeRule rule{convert::SizeMode::LongerSide, 32, 32};
    int quality = 75;
    // The filter the quality asks for (checked where an output has a source).
    imaging::InterpolationMode mode = imaging::InterpolationModeHighQualityBicubic;
    // The other filters give different bytes for the first output: the
    // comparison with expectedJpeg() tells the filter apart.
    bool filterShows = false;
    // The progress step at which "停止转换" is answered with Yes; 0 for never.
    int stopAtStep = 0;
    // No file may grow past this many bytes during the run (as on a full
    // disk); 0 for no limit.
    int fileSizeLimit = 0;

    // The outcome. Files written, and every entry of the output folder
    // afterwards (with those that were there before).
    QList<ExpectedOutput> outputs;
    QStringList folderAfter;
    // The report's text and details; "{in}" and "{out}" stand for the input
    // and output folders' paths. Details match whole unless detailsContain.
    QString text;
    QString details;
    bool detailsContain = false;
    // The job's report as a value (the window shows it only as text).
    QList<QPair<int, convert::ConvertFailure>> failures;

    // Entries the run reaches: all, or those up to the stop.
    [[nodiscard]] int reached() const { return stopAtStep > 0 ? stopAtStep : int(photos.size()); }
};

// Adds the column "conversionCase" and one row per case.
void addConversionCases();

// A case's files in a fresh folder `root`: "in" and "out" below it.
class CaseFiles {
public:
    CaseFiles(const ConversionCase &c, const QString &root);

    // The paths to list, written and in list order.
    [[nodiscard]] QStringList listed() const { return m_listed; }
    // The folder to choose (it may not be a folder, see OutputFolder).
    [[nodiscard]] QString outputFolder() const { return m_out; }
    [[nodiscard]] QString inputFolder() const { return m_in; }
    // Spoils or removes listed photos and the folder, as the case says
    // happens after listing. False when the file system refused.
    [[nodiscard]] bool changeAfterListing();
    // Compares what the run left with the case's expected outcome (QCOMPARE
    // style: the caller checks QTest::currentTestFailed()).
    void checkOutcome(const QString &text, const QString &details) const;

private:
    QString placeholders(QString text) const;

    ConversionCase m_case;
    QString m_in;
    QString m_out;
    QStringList m_listed;
    // Listed photos and existing files that must keep their bytes.
    QList<QPair<QString, QByteArray>> m_kept;
};

} // namespace converttest

Q_DECLARE_METATYPE(converttest::ConversionCase)
