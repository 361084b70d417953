// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "convert/conversion_job.h"

namespace app {

class TForm1;

// The main window as host of its conversion job: the job reads the size
// rule, the quality, the output settings and the list through it and moves
// the progress bar, always on the UI thread.
class MainWindowJobHost : public convert::ConversionHost {
public:
    explicit MainWindowJobHost(TForm1 &form);

    void beginRun() override;
    convert::ConversionSettings readSettings() override;
    int entryCount() override;
    QStringList entryPaths() override;
    void stepProgress() override;
    QString entryPath(int n) override;
    QStringList entryPaths(int first, int count) override;
    void restoreIdle() override;
    void showReport(const QString &text, const QString &details) override;

private:
    TForm1 &m_form;
};

} // namespace app
