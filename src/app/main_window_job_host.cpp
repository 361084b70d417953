// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window_job_host.h"

#include "app/file_list_view.h"
#include "app/main_window.h"
#include "convert/size_rules.h"
#include "ui/user_dialogs.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

namespace app {

// Gives the conversion job its access to the window: settings and photo paths are read from the
// controls, and progress, the return to idle and the final report go back to them. Nothing is
// copied or cached between calls, so each one sees the controls and the list as they are at that
// moment. Only a reference to the form is kept, so the form has to outlive this object. The calls
// touch widgets directly and therefore belong on the UI thread.
MainWindowJobHost::MainWindowJobHost(TForm1 &form) : m_form(form) {}

void MainWindowJobHost::beginRun()
{
    m_form.BeginConversionProgress(m_form.ListView1->count());
}

convert::ConversionSettings MainWindowJobHost::readSettings()
{
    convert::SizeRuleFields fields;
    fields.checked = {m_form.RadioButton1->isChecked(), m_form.RadioButton2->isChecked(),
                      m_form.RadioButton3->isChecked(), m_form.RadioButton4->isChecked()};
    // The texts, not the values: a field still being edited may hold an empty
    // or out-of-range text, which the rule reads clamped to its limits.
    fields.spinEdit1 = m_form.SpinEdit1->cleanText();
    fields.spinEdit2 = m_form.SpinEdit2->cleanText();
    fields.spinEdit3 = m_form.SpinEdit3->cleanText();
    fields.spinEdit4 = m_form.SpinEdit4->cleanText();
    fields.spinEdit5 = m_form.SpinEdit5->cleanText();
    fields.comboBox1 = m_form.ComboBox1->currentIndex();

    convert::ConversionSettings settings;
    settings.rule = convert::ReadSizeRule(fields);
    // The fields show the numbers the run uses.
    switch (settings.rule.Mode) {
    case convert::SizeMode::LongerSide:
        m_form.SpinEdit1->setValue(settings.rule.First);
        break;
    // The single length of this mode comes back in Second, while the other one-number modes use
    // First.
    case convert::SizeMode::OneSide:
        m_form.SpinEdit2->setValue(settings.rule.Second);
        break;
    case convert::SizeMode::Percent:
        m_form.SpinEdit3->setValue(settings.rule.First);
        break;
    // First is the width and Second the height, matching the captions beside the two fields.
    case convert::SizeMode::ExactSize:
        m_form.SpinEdit4->setValue(settings.rule.First);
        m_form.SpinEdit5->setValue(settings.rule.Second);
        break;
    // No field on the form belongs to these two modes, so nothing is written back.
    case convert::SizeMode::FitBox:
    case convert::SizeMode::NoRule:
        break;
    }
    settings.quality = m_form.TrackBar1->value();
    settings.naming.OutputFolder = m_form.Edit1->text();
    settings.naming.SchemeIndex = m_form.ComboBox2->currentIndex();
    // The date becomes text at this read, so names built from these settings keep it even if the
    // run passes midnight.
    settings.naming.DateText = convert::DateText(QDate::currentDate(), QLocale::system());
    settings.naming.CustomText = m_form.Edit2->text();
    return settings;
}

int MainWindowJobHost::entryCount()
{
    return m_form.ListView1->count();
}

QStringList MainWindowJobHost::entryPaths()
{
    return entryPaths(0, m_form.ListView1->count());
}

// Cuts the requested range to the rows that exist. With 10 entries, first 8 and count 5, end is
// min(10, 13) = 10 and rows 8 and 9 are returned; a first of 12 gives an empty list, as end then
// lies before it.
QStringList MainWindowJobHost::entryPaths(int first, int count)
{
    QStringList paths;
    const int end = qMin(m_form.ListView1->count(), first + count);
    paths.reserve(qMax(0, end - first));
    for (int row = qMax(0, first); row < end; ++row)
        paths.append(m_form.ListView1->caption(row));
    return paths;
}

// The bar itself is the counter, so its value must be reset before each run; QProgressBar ignores
// a value above its maximum.
void MainWindowJobHost::stepProgress()
{
    m_form.ProgressBar1->setValue(m_form.ProgressBar1->value() + 1);
}

// Rows count from 0; an n at or past the end gives an empty string rather than a read outside the
// list.
QString MainWindowJobHost::entryPath(int n)
{
    return n < m_form.ListView1->count() ? m_form.ListView1->caption(n) : QString();
}

void MainWindowJobHost::restoreIdle()
{
    m_form.LeaveConversionState();
}

void MainWindowJobHost::showReport(const QString &text, const QString &details)
{
    ui::userDialogs().information(&m_form, text, details);
}

} // namespace app
