// The main window's conversion side: the size rule and output controls, the
// start and stop buttons, and the window as host of the conversion job.
#include "app/main_window.h"

#include "app/file_list_view.h"
#include "convert/custom_name_validator.h"
#include "convert/output_naming.h"
#include "convert/size_rules.h"
#include "imaging/heap_reuse.h"
#include "ui/user_dialogs.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

void TForm1::ConnectConversionHandlers()
{
    // Whichever way a rule becomes the checked one (click, arrow keys).
    const auto onChecked = [this](QRadioButton *radio, void (TForm1::*handler)()) {
        connect(radio, &QRadioButton::toggled, this, [this, handler](bool checked) {
            if (checked)
                (this->*handler)();
        });
    };
    onChecked(RadioButton1, &TForm1::RadioButton1Click);
    onChecked(RadioButton2, &TForm1::RadioButton2Click);
    onChecked(RadioButton3, &TForm1::RadioButton3Click);
    onChecked(RadioButton4, &TForm1::RadioButton4Click);

    connect(SpeedButton6, &QToolButton::clicked, this, &TForm1::SpeedButton6Click);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &TForm1::ComboBox2Change);
    // The filter also catches pasted text, which a key filter would miss.
    Edit2->setValidator(new convert::CustomNameValidator(Edit2));

    connect(SpeedButton7, &QToolButton::clicked, this, &TForm1::SpeedButton7Click);
    connect(SpeedButton10, &QToolButton::clicked, this, &TForm1::SpeedButton10Click);
    connect(m_job.get(), &convert::ConversionJob::finished, this, &TForm1::ConversionFinished);
}

// --- Size rules -------------------------------------------------------------------

void TForm1::EnableRuleFields(int mode)
{
    // Only the fields; the labels beside them stay enabled.
    SpinEdit1->setEnabled(mode == 1);
    ComboBox1->setEnabled(mode == 2);
    SpinEdit2->setEnabled(mode == 2);
    SpinEdit3->setEnabled(mode == 3);
    SpinEdit4->setEnabled(mode == 4);
    SpinEdit5->setEnabled(mode == 4);
}

void TForm1::RadioButton1Click()
{
    EnableRuleFields(1);
}

void TForm1::RadioButton2Click()
{
    EnableRuleFields(2);
}

void TForm1::RadioButton3Click()
{
    EnableRuleFields(3);
}

void TForm1::RadioButton4Click()
{
    EnableRuleFields(4);
}

// --- Output folder and naming --------------------------------------------------------

void TForm1::SpeedButton6Click()
{
    const QString folder = userDialogs().existingFolder(this, QStringLiteral("请选择"), QString());
    if (folder.isEmpty())
        return;
    Edit1->setText(convert::FolderFieldText(folder));
}

void TForm1::ComboBox2Change()
{
    const bool custom = ComboBox2->currentIndex() == convert::SchemeCustomAndNumber;
    Edit2->setEnabled(custom);
    Label17->setEnabled(custom);
}

// --- Start and stop ------------------------------------------------------------------

void TForm1::SpeedButton7Click()
{
    if (Edit1->text().isEmpty()) {
        userDialogs().showMessage(this, QStringLiteral("提示"),
                                  QStringLiteral("请选择新图片的存放目录!"),
                                  UserDialogs::Icon::Error);
        return;
    }
    // The button is hidden during a run and disabled during a search.
    if (IsConverting() || IsSearching())
        return;
    EnterConversionState(ListView1->count());
    m_job->start();
}

void TForm1::SpeedButton10Click()
{
    // The run goes on while the question is open.
    if (userDialogs().ask(this, QStringLiteral("你确定要停止正在进行中的图片缩小任务吗？")))
        m_job->requestStop();
}

bool TForm1::IsConverting() const
{
    return m_job && m_job->isBusy();
}

void TForm1::ConversionFinished()
{
    // The heap kept for the next photo is not needed until the next run.
    imaging::releaseFreedBlocks();
    if (m_closeWhenConversionEnds) {
        m_closeWhenConversionEnds = false;
        close();
    }
}

// --- The job's host ---------------------------------------------------------------------

void TForm1::beginRun()
{
    BeginConversionProgress(ListView1->count());
}

convert::ConversionSettings TForm1::readSettings()
{
    convert::SizeRuleFields fields;
    fields.checked = {RadioButton1->isChecked(), RadioButton2->isChecked(),
                      RadioButton3->isChecked(), RadioButton4->isChecked()};
    // The texts, not the values: a field still being edited may hold an empty
    // or out-of-range text, which the rule reads clamped to its limits.
    fields.spinEdit1 = SpinEdit1->cleanText();
    fields.spinEdit2 = SpinEdit2->cleanText();
    fields.spinEdit3 = SpinEdit3->cleanText();
    fields.spinEdit4 = SpinEdit4->cleanText();
    fields.spinEdit5 = SpinEdit5->cleanText();
    fields.comboBox1 = ComboBox1->currentIndex();

    convert::ConversionSettings settings;
    settings.rule = convert::ReadSizeRule(fields);
    // The fields show the numbers the run uses.
    switch (settings.rule.Mode) {
    case 1:
        SpinEdit1->setValue(settings.rule.First);
        break;
    case 2:
        SpinEdit2->setValue(settings.rule.Second);
        break;
    case 3:
        SpinEdit3->setValue(settings.rule.First);
        break;
    case 4:
        SpinEdit4->setValue(settings.rule.First);
        SpinEdit5->setValue(settings.rule.Second);
        break;
    default:
        break;
    }
    settings.quality = TrackBar1->value();
    settings.naming.OutputFolder = Edit1->text();
    settings.naming.SchemeIndex = ComboBox2->currentIndex();
    settings.naming.DateText = convert::DateText(QDate::currentDate(), QLocale::system());
    settings.naming.CustomText = Edit2->text();
    return settings;
}

int TForm1::entryCount()
{
    return ListView1->count();
}

QStringList TForm1::entryPaths()
{
    return entryPaths(0, ListView1->count());
}

QStringList TForm1::entryPaths(int first, int count)
{
    QStringList paths;
    const int end = qMin(ListView1->count(), first + count);
    paths.reserve(qMax(0, end - first));
    for (int row = qMax(0, first); row < end; ++row)
        paths.append(ListView1->caption(row));
    return paths;
}

void TForm1::stepProgress()
{
    ProgressBar1->setValue(ProgressBar1->value() + 1);
}

QString TForm1::entryPath(int n)
{
    return n < ListView1->count() ? ListView1->caption(n) : QString();
}

void TForm1::restoreIdle()
{
    LeaveConversionState();
}

void TForm1::showReport(const QString &text, const QString &details)
{
    userDialogs().information(this, text, details);
}
