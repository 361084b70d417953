// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/custom_size_save_dialog.h"

#include "editor/custom_size_texts.h"
#include "ui/button_pictures.h"
#include "platform/default_suffix.h"
#include "ui/flat_combo_box.h"
#include "ui/flat_spin_edit.h"
#include "ui/form_controls.h"
#include "ui/ui_style.h"
#include "ui/user_dialogs.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>

namespace editor {

namespace {

// Builds the form for saving a selection at a chosen size and quality, and holds the choices until
// the caller reads them. Prepare resets the form before each showing, while the last file name
// outlives it as the next suggestion. The slider drives the quality text in one direction through
// TrackBar1Change. Confirming needs a file name that is not blank; FConfirmed then turns true and
// the getters read the choices straight from the widgets.
constexpr int kStartQuality = 75;

} // namespace

TSetupDlg::TSetupDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SetupDlg"));
    ui::setFixedDialogFrame(this, QStringLiteral("保存设置"), QSize(384, 177));
    setFont(ui::songFont(14));
    ui::setBackground(this, ui::kDialogBlue);
    const ui::FlatColours flat{Qt::white, ui::kFlatBorderBlue};

    GroupBox1 = ui::fillingGroupBox(this, "GroupBox1");
    // All the parts below are children of the group box, so their positions count from its corner,
    // not from the dialog's.
    QWidget *g = GroupBox1;

    Label1 = ui::placedLabel(g, "Label1", 16, 24, QStringLiteral("保存文件名 "));
    Edit1 = ui::flatEdit(g, "Edit1", QRect(96, 21, 217, 20), ui::kFlatBorderBlue);
    // With typing off, a name gets into the field only through SpeedButton1Click, so it has passed
    // WithDefaultSuffix.
    Edit1->setReadOnly(true);
    SpeedButton1 = ui::flatButton(g, "SpeedButton1", QRect(320, 18, 57, 25),
                                  QStringLiteral("文件"),
                                  ui::buttonPicture(ui::ButtonPicture::SaveFile));

    // The list and the number lie over the two runs of blanks, so that the
    // line reads 图像 [宽度] = [number] 像素. Made first, so it lies beneath.
    Label2 = new QLabel(QStringLiteral("图像               =                   像素 "), g);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(56, 56, 308, 14);
    FlatComboBox1 = new ui::FlatComboBox(g);
    FlatComboBox1->setObjectName(QStringLiteral("FlatComboBox1"));
    FlatComboBox1->setGeometry(96, 52, 89, 22);
    FlatComboBox1->setColours(flat);
    // byWidth tests for index 0, so the width has to stay the first item.
    FlatComboBox1->addItems({QStringLiteral("宽度"), QStringLiteral("高度")});
    FlatComboBox1->setCurrentIndex(0);
    FlatSpinEditInteger1 = new ui::FlatSpinEditInteger(g);
    FlatSpinEditInteger1->setObjectName(QStringLiteral("FlatSpinEditInteger1"));
    FlatSpinEditInteger1->setGeometry(208, 52, 105, 22);
    FlatSpinEditInteger1->setColours(flat);
    FlatSpinEditInteger1->setMinValue(1);
    FlatSpinEditInteger1->setMaxValue(10000);
    FlatSpinEditInteger1->setIncrement(10);
    FlatSpinEditInteger1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Label3 = ui::placedLabel(g, "Label3", 28, 92, QStringLiteral("画面质量"));
    TrackBar1 = new QSlider(Qt::Horizontal, g);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setGeometry(88, 88, 233, 23);
    // The range comes before the value, because a slider limits its value to the range in force.
    // It also keeps quality() within 1..100.
    TrackBar1->setRange(1, 100);
    TrackBar1->setSingleStep(1);
    TrackBar1->setPageStep(2);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setTickInterval(10);
    TrackBar1->setValue(kStartQuality);
    // Shows the slider's position; it may be typed into, but only the slider
    // counts.
    FlatEdit1 = ui::flatEdit(g, "FlatEdit1", QRect(328, 88, 41, 20), ui::kFlatBorderBlue);
    FlatEdit1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The slider took its value before its signal was connected, and before this field existed, so
    // the first text is written by hand.
    FlatEdit1->setText(QString::number(kStartQuality));

    Bevel1 = ui::bevelFrame(g, "Bevel1", QRect(8, 128, 369, 2), QFrame::HLine);
    Label4 = ui::placedLabel(g, "Label4", 16, 144, QStringLiteral("最大不失真尺寸: "));
    ui::setTextColour(Label4, Qt::red);
    Bevel2 = ui::bevelFrame(g, "Bevel2", QRect(224, 136, 2, 30), QFrame::VLine);
    SpeedButton2 = ui::flatButton(g, "SpeedButton2", QRect(232, 136, 65, 30),
                                  QStringLiteral("确定"),
                                  ui::buttonPicture(ui::ButtonPicture::Confirm));
    SpeedButton3 = ui::flatButton(g, "SpeedButton3", QRect(312, 136, 65, 30),
                                  QStringLiteral("放弃"),
                                  ui::buttonPicture(ui::ButtonPicture::Cancel));

    Edit1->setAccessibleName(QStringLiteral("保存文件名"));
    FlatComboBox1->setAccessibleName(QStringLiteral("图像宽度或高度"));
    FlatSpinEditInteger1->setAccessibleName(QStringLiteral("尺寸（像素）"));
    TrackBar1->setAccessibleName(QStringLiteral("画面质量"));
    FlatEdit1->setAccessibleName(QStringLiteral("画面质量数值"));
    ui::setDialogButtons(this, SpeedButton2, SpeedButton3);

    connect(SpeedButton1, &QToolButton::clicked, this, &TSetupDlg::SpeedButton1Click);
    connect(TrackBar1, &QSlider::valueChanged, this, &TSetupDlg::TrackBar1Change);
    connect(SpeedButton2, &QToolButton::clicked, this, &TSetupDlg::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TSetupDlg::SpeedButton3Click);
}

void TSetupDlg::Prepare(int selectionWidth, int photoWidth, int photoHeight)
{
    // The dialog is reused, so the answer from the last showing must not survive if this one is
    // closed without a button.
    FConfirmed = false;
    FlatComboBox1->setCurrentIndex(0);
    // Only the field is emptied. m_lastFileName stays, so the file dialog can suggest the old
    // name, but the user has to choose again before confirming.
    Edit1->clear();
    // Rewrites FlatEdit1 only when the position changes: what was typed into
    // it over an unmoved slider stays for the next showing.
    TrackBar1->setValue(kStartQuality);
    FlatSpinEditInteger1->setValue(selectionWidth);
    Label4->setText(MaxUndistortedSizeText(photoWidth, photoHeight));
    // The new text can be longer or shorter than the one before, so the label is fitted to it
    // again.
    Label4->adjustSize();
}

QString TSetupDlg::fileName() const
{
    return Edit1->text();
}

bool TSetupDlg::byWidth() const
{
    return FlatComboBox1->currentIndex() == 0;
}

int TSetupDlg::typedLength() const
{
    return FlatSpinEditInteger1->value();
}

int TSetupDlg::quality() const
{
    return TrackBar1->value();
}

void TSetupDlg::SpeedButton1Click()
{
    // The extension is added here as well, whatever dialog answered.
    const QString chosen = platform::WithDefaultSuffix(
        ui::userDialogs().saveFileName(this, QStringLiteral("*.JPG"), QStringLiteral("JPG"),
                                       m_lastFileName),
        QStringLiteral("JPG"));
    // An empty name leaves the field and the remembered name as they were, so an earlier choice in
    // the same showing still counts.
    if (chosen.isEmpty())
        return;
    // Remembered at once, so the name is suggested again even if this dialog is then cancelled.
    m_lastFileName = chosen;
    Edit1->setText(chosen);
}

void TSetupDlg::TrackBar1Change(int position)
{
    // Replaces whatever was typed into the field, so after a slider move the text and quality()
    // agree.
    FlatEdit1->setText(QString::number(position));
}

void TSetupDlg::SpeedButton2Click()
{
    // Prepare empties the field, so confirming before a file is chosen ends here, with the dialog
    // still open and FConfirmed false. The name is the only thing checked: a length outside
    // 1..10000 goes on to the caller through typedLength.
    if (IsBlankFileName(Edit1->text())) {
        ui::userDialogs().showMessage(this, QStringLiteral("提示"), QStringLiteral("请选择文件名!"),
                                      ui::UserDialogs::Icon::Error);
        return;
    }
    // Set before accept, so the flag already holds when the dialog closes.
    FConfirmed = true;
    accept();
}

void TSetupDlg::SpeedButton3Click()
{
    FConfirmed = false;
    reject();
}

} // namespace editor
