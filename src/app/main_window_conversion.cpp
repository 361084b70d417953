// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's conversion side: the size rule and output controls and
// the start and stop buttons. The job's host is MainWindowJobHost.
#include "app/main_window.h"

#include "app/file_list_view.h"
#include "convert/custom_name_validator.h"
#include "convert/output_naming.h"
#include "imaging/heap_reuse.h"
#include "ui/user_dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

namespace app {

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

void TForm1::EnableRuleFields(convert::SizeMode mode)
{
    using convert::SizeMode;
    // Only the fields; the labels beside them stay enabled.
    SpinEdit1->setEnabled(mode == SizeMode::LongerSide);
    ComboBox1->setEnabled(mode == SizeMode::OneSide);
    SpinEdit2->setEnabled(mode == SizeMode::OneSide);
    SpinEdit3->setEnabled(mode == SizeMode::Percent);
    SpinEdit4->setEnabled(mode == SizeMode::ExactSize);
    SpinEdit5->setEnabled(mode == SizeMode::ExactSize);
}

void TForm1::RadioButton1Click()
{
    EnableRuleFields(convert::SizeMode::LongerSide);
}

void TForm1::RadioButton2Click()
{
    EnableRuleFields(convert::SizeMode::OneSide);
}

void TForm1::RadioButton3Click()
{
    EnableRuleFields(convert::SizeMode::Percent);
}

void TForm1::RadioButton4Click()
{
    EnableRuleFields(convert::SizeMode::ExactSize);
}

// --- Output folder and naming --------------------------------------------------------

void TForm1::SpeedButton6Click()
{
    const QString folder =
        ui::userDialogs().existingFolder(this, QStringLiteral("请选择"), QString());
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
        ui::userDialogs().showMessage(this, QStringLiteral("提示"),
                                      QStringLiteral("请选择新图片的存放目录!"),
                                      ui::UserDialogs::Icon::Error);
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
    if (ui::userDialogs().ask(this, QStringLiteral("你确定要停止正在进行中的图片缩小任务吗？")))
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

} // namespace app
