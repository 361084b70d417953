// SPDX-License-Identifier: GPL-3.0-or-later

// Construction of the main window's controls: places, captions, colours and
// starting values. Behaviour lives in main_window.cpp.
#include "app/main_window.h"

#include "app/file_list_view.h"
#include "app/form_fields.h"
#include "app/link_clicks.h"
#include "convert/output_naming.h"
#include "info/preview_panel.h"
#include "ui/button_pictures.h"
#include "ui/form_controls.h"
#include "ui/ui_style.h"
#include "platform/web_address.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <utility>

namespace app {

using ui::ButtonPicture;
using ui::flatButton;

// Creates the main window's controls group by group, at fixed pixel positions relative to their
// parent widget, and stores them in the form's public members. Parents own their children in the
// Qt way, so nothing here is deleted by hand. Some controls share one place, with all but one
// hidden at the start; the window states later decide which of them shows. Starting values and
// enabled states are set here before the handlers are connected, so they have to agree with each
// other without a handler's help. The accessible names come last, since they need the finished
// fields.
void TForm1::BuildFileListBand()
{
    GroupBox1 = groupBox(this, "GroupBox1", QRect(0, 0, 792, 280));

    ListView1 = new FileListView(GroupBox1);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(10, 16, 639, 233);

    SpeedButton1 =
        flatButton(GroupBox1, "SpeedButton1", QRect(672, 16, 97, 33), QStringLiteral("选择文件"),
                   ui::buttonPicture(ButtonPicture::AddFiles), true);
    SpeedButton2 =
        flatButton(GroupBox1, "SpeedButton2", QRect(672, 56, 97, 33), QStringLiteral("选择目录"),
                   ui::buttonPicture(ButtonPicture::AddFolder), true);
    // Lies exactly over SpeedButton2, so only one of the two may show at a time. No search runs at
    // the start, hence this one is hidden.
    SpeedButton9 = flatButton(GroupBox1, "SpeedButton9", QRect(672, 56, 97, 33),
                              QStringLiteral("停止搜索"), ui::buttonPicture(ButtonPicture::Stop));
    SpeedButton9->hide();
    SpeedButton4 =
        flatButton(GroupBox1, "SpeedButton4", QRect(672, 107, 97, 33), QStringLiteral("移出列表"),
                   ui::buttonPicture(ButtonPicture::RemoveEntry));
    SpeedButton5 =
        flatButton(GroupBox1, "SpeedButton5", QRect(672, 150, 97, 33), QStringLiteral("清空列表"),
                   ui::buttonPicture(ButtonPicture::ClearList));
    SpeedButton8 = flatButton(GroupBox1, "SpeedButton8", QRect(672, 206, 97, 33),
                              QStringLiteral("简易帮助"), ui::buttonPicture(ButtonPicture::Help));
    Bevel1 = ui::bevelFrame(GroupBox1, "Bevel1", QRect(664, 96, 113, 2), QFrame::HLine);
    Bevel2 = ui::bevelFrame(GroupBox1, "Bevel2", QRect(664, 192, 113, 2), QFrame::HLine);

    // The count field lies over the run of blanks inside this label, so the
    // number reads between "待缩放文件数量" and "个".
    Label1 = new QLabel(QStringLiteral("待缩放文件数量              个"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 256, 210, 14);
    ui::setTextColour(Label1, ui::kActiveCaption);

    // Created after Label1 because Qt stacks later siblings on top; in the other order the label's
    // text would be painted over the number.
    FlatEdit1 = countField(GroupBox1, "FlatEdit1", QRect(122, 253, 87, 20));

    Bevel6 = ui::bevelFrame(GroupBox1, "Bevel6", QRect(246, 254, 2, 20), QFrame::VLine);
    Bevel7 = ui::bevelFrame(GroupBox1, "Bevel7", QRect(646, 252, 2, 20), QFrame::VLine);

    // Starts unchecked, which matches m_rejectRepeats starting as false. A different starting
    // state would have to reach that flag too, since the search worker reads the flag and not the
    // box.
    CheckBox2 = new QCheckBox(QStringLiteral("添加文件时消除重复文件 (会影响添加速度)"), GroupBox1);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setGeometry(264, 256, 313, 17);
}

void TForm1::BuildSizeGroup()
{
    GroupBox2 = groupBox(this, "GroupBox2", QRect(423, 280, 369, 209));
    QWidget *g = GroupBox2;

    // The four rule buttons share one parent, which is what makes Qt uncheck the others when one
    // is checked.
    RadioButton1 =
        radioButton(g, "RadioButton1", 8, 24, QStringLiteral("图片高或宽之间的大者等于所设值"));
    // Nothing is connected yet, so RadioButton1Click does not run for this. The fields below are
    // therefore given the state that EnableRuleFields(LongerSide) would set: SpinEdit1 enabled,
    // the fields of the other rules disabled.
    RadioButton1->setChecked(true);
    SpinEdit1 = spinEdit(g, "SpinEdit1", QRect(264, 20, 60, 23), 800, 10, 99999, 5, true);
    Label3 = ui::placedLabel(g, "Label3", 336, 24, QStringLiteral("像素"));

    RadioButton2 = radioButton(g, "RadioButton2", 8, 56, QStringLiteral("强制高(或宽）等于所设值"));
    ComboBox1 = new QComboBox(g);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(200, 52, 63, 22);
    // The index goes to the size rule, not the text: 0 is the width, 1 the height. Reordering the
    // items would change which side is forced.
    ComboBox1->addItems({QStringLiteral("宽度"), QStringLiteral("高度")});
    ComboBox1->setCurrentIndex(0);
    setFieldColours(ComboBox1, {}, ui::kCrimson);
    ComboBox1->setEnabled(false);
    SpinEdit2 = spinEdit(g, "SpinEdit2", QRect(264, 52, 60, 23), 800, 1, 99999, 5, false);
    Label12 = ui::placedLabel(g, "Label12", 333, 56, QStringLiteral("像素"));

    RadioButton3 = radioButton(g, "RadioButton3", 8, 88, QStringLiteral("按原图片比例缩放"));
    Label14 = ui::placedLabel(g, "Label14", 216, 88, QStringLiteral("原图的"));
    SpinEdit3 = spinEdit(g, "SpinEdit3", QRect(264, 84, 60, 23), 50, 10, 999, 3, false);
    Label2 = ui::placedLabel(g, "Label2", 344, 88, QStringLiteral("%"));

    RadioButton4 = radioButton(g, "RadioButton4", 8, 120, QStringLiteral("强制转换成这种格式"));
    Label4 = ui::placedLabel(g, "Label4", 232, 120, QStringLiteral("宽度"));
    Label5 = ui::placedLabel(g, "Label5", 232, 152, QStringLiteral("高度"));
    SpinEdit4 = spinEdit(g, "SpinEdit4", QRect(264, 116, 60, 23), 800, 10, 99999, 5, false);
    SpinEdit5 = spinEdit(g, "SpinEdit5", QRect(264, 148, 60, 23), 600, 10, 99999, 5, false);
    Label6 = ui::placedLabel(g, "Label6", 333, 120, QStringLiteral("像素"));
    Label7 = ui::placedLabel(g, "Label7", 333, 152, QStringLiteral("像素"));

    Label24 = ui::placedLabel(g, "Label24", 16, 184, QStringLiteral("画面质量"));
    TrackBar1 = new QSlider(Qt::Horizontal, g);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setGeometry(80, 179, 193, 20);
    // The slider's position goes unchanged into the run's settings as the quality, so these limits
    // are also the limits of what the job receives from here. Arrow keys move it by 5, Page Up and
    // Page Down by 10.
    TrackBar1->setRange(0, 100);
    TrackBar1->setSingleStep(5);
    TrackBar1->setPageStep(10);
    TrackBar1->setValue(75);

    Edit5 = lineEdit(g, "Edit5", QRect(280, 178, 41, 22));
    // The run takes the quality from TrackBar1, so text typed here would have no effect.
    Edit5->setReadOnly(true);
    setFieldColours(Edit5, ui::kPaleYellow, {});
}

void TForm1::BuildOutputGroup()
{
    GroupBox4 = groupBox(this, "GroupBox4", QRect(0, 418, 417, 119));
    QWidget *g = GroupBox4;

    Label8 = ui::placedLabel(g, "Label8", 16, 23, QStringLiteral("新图片保存到 "));
    Edit1 = lineEdit(g, "Edit1", QRect(104, 17, 241, 22));
    // Filled from the folder dialog behind SpeedButton6 instead of by typing. While it is empty,
    // SpeedButton7Click shows a message and starts no run.
    Edit1->setReadOnly(true);
    setFieldColours(Edit1, ui::kPaleYellow, {});

    // Exactly as large as the button inside it; it supplies the coloured ground behind that
    // button.
    Panel1 = new QWidget(g);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(352, 15, 52, 25);
    ui::setBackground(Panel1, ui::kSkyBlue);
    SpeedButton6 = flatButton(Panel1, "SpeedButton6", QRect(0, 0, 52, 25), QStringLiteral("目录"),
                              ui::buttonPicture(ButtonPicture::Folder));
    SpeedButton6->setFont(ui::songFont(12));

    Label15 = ui::placedLabel(g, "Label15", 16, 52, QStringLiteral("新图片文件名"));
    ComboBox2 = new QComboBox(g);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setGeometry(104, 48, 145, 22);
    // The index is handed on as the naming scheme, so the order here must follow the scheme
    // constants: the third item, index 2, has to be convert::SchemeCustomAndNumber, which
    // ComboBox2Change compares against.
    ComboBox2->addItems({QStringLiteral("序号 ＋ 原图片名 "), QStringLiteral("序号 ＋ 转换日期 "),
                         QStringLiteral("自定义名 ＋ 序号")});
    ComboBox2->setCurrentIndex(0);
    Label17 = ui::placedLabel(g, "Label17", 256, 52, QStringLiteral("自定义"));
    // Label17 and Edit2 start disabled because item 0 uses no custom name; ComboBox2Change
    // switches both together from then on.
    Label17->setEnabled(false);
    Edit2 = lineEdit(g, "Edit2", QRect(304, 48, 105, 22));
    // Limits pasted text as well as typed text. The validator that filters the content is attached
    // later, in ConnectConversionHandlers.
    Edit2->setMaxLength(convert::kCustomTextMaxLength);
    setFieldColours(Edit2, {}, Qt::red);
    Edit2->setEnabled(false);

    // The bar, Bevel12 and Label16 share the strip at the foot of the group with Panel3, which
    // spans y 72 to 116 while the bar spans 87 to 103. They start hidden, and Panel3 must be
    // hidden for them to be seen.
    ProgressBar1 = runProgressBar(g, "ProgressBar1", QRect(16, 87, 385, 16));
    ProgressBar1->hide();

    Bevel12 = ui::bevelFrame(g, "Bevel12", QRect(8, 80, 401, 30), QFrame::Panel);
    Bevel12->hide();
    Label16 = new QLabel(g);
    Label16->setObjectName(QStringLiteral("Label16"));
    Label16->setGeometry(16, 88, 385, 14);
    ui::setTextColour(Label16, Qt::black);
    Label16->hide();

    // Called last so that Panel3 is stacked above the strip's other controls, and only after
    // GroupBox4 exists, since that is its parent.
    BuildMakerPanel();
}

// Calls into each widget in its table, so it may run only after the Build functions have created
// them all. A new field without a caption of its own needs an entry here, or a screen reader has
// no name to announce for it.
void TForm1::NameFieldsForScreenReaders()
{
    // Buttons, options and the check box are named by their captions; the
    // fields by the label beside them.
    const std::pair<QWidget *, const char16_t *> names[] = {
        {ListView1, u"待缩放文件列表"},
        {FlatEdit1, u"待缩放文件数量"},
        {SpinEdit1, u"大者等于（像素）"},
        {ComboBox1, u"强制宽度或高度"},
        {SpinEdit2, u"强制等于（像素）"},
        {SpinEdit3, u"原图的百分比"},
        {SpinEdit4, u"宽度（像素）"},
        {SpinEdit5, u"高度（像素）"},
        {TrackBar1, u"画面质量"},
        {Edit5, u"画面质量数值"},
        {Edit1, u"新图片保存到"},
        {ComboBox2, u"新图片文件名"},
        {Edit2, u"自定义名"},
        {ProgressBar1, u"转换进度"},
    };
    for (const auto &[field, name] : names)
        field->setAccessibleName(QString::fromUtf16(name));
}

void TForm1::BuildMakerPanel()
{
    Panel3 = new QWidget(GroupBox4);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(8, 72, 400, 44);
    ui::setBackground(Panel3, ui::kSkyBlue);

    Bevel8 = ui::bevelFrame(Panel3, "Bevel8", QRect(0, 0, 400, 2), QFrame::HLine);
    Bevel4 = ui::bevelFrame(Panel3, "Bevel4", QRect(1, 7, 36, 36), QFrame::Panel);

    Image1 = new QLabel(Panel3);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The 32 by 32 picture sits inside the 36 by 36 frame of Bevel4, which starts at (1, 7),
    // leaving 2 pixels on each side. Moving one means moving the other.
    Image1->setGeometry(3, 9, 32, 32);
    Image1->setPixmap(ui::makerLogo(32));
    Image1->setScaledContents(true);

    Label9 = ui::placedLabel(Panel3, "Label9", 48, 10, QStringLiteral("dirivid"));
    ui::setTextColour(Label9, ui::kDarkGreen);
    Label11 = new QLabel(platform::MakerWebAddress, Panel3);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setFont(ui::songFont(16));
    Label11->setToolTip(platform::MakerWebAddress);
    Label11->move(48, 24);
    // Has to follow setFont: the size is measured from the text in the current font, and a size
    // taken earlier could cut the address off. It also sets the area that reacts to clicks.
    Label11->adjustSize();
    ui::setTextColour(Label11, ui::kDarkGreen);
    // A QLabel has no clicked signal, so one LinkClicks object watches the picture, the name and
    // the address, and all three lead to Label9Click.
    auto *links = new LinkClicks(this, [this] { Label9Click(); });
    for (QLabel *link : {Image1, Label9, Label11})
        links->watch(link);

    Label10 =
        ui::placedLabel(Panel3, "Label10", 196, 22, QStringLiteral("程序设计：岚舸  2008.12"));
    ui::setTextColour(Label10, ui::kGreyText);
}

void TForm1::BuildActionGroup()
{
    GroupBox6 = groupBox(this, "GroupBox6", QRect(424, 488, 369, 50));
    SpeedButton7 =
        flatButton(GroupBox6, "SpeedButton7", QRect(16, 12, 105, 33), QStringLiteral("执行转换"),
                   ui::buttonPicture(ButtonPicture::Convert));
    // Shares SpeedButton7's rectangle, so start and stop take turns in one place; it stays hidden
    // until a run begins. SpeedButton7Click enters the conversion state before it starts the job,
    // so the buttons are switched by the time the worker runs.
    SpeedButton10 = flatButton(GroupBox6, "SpeedButton10", QRect(16, 12, 105, 33),
                               QStringLiteral("停止转换"), ui::buttonPicture(ButtonPicture::Stop));
    SpeedButton10->hide();
    Bevel3 = ui::bevelFrame(GroupBox6, "Bevel3", QRect(240, 13, 2, 30), QFrame::VLine);
    SpeedButton3 =
        flatButton(GroupBox6, "SpeedButton3", QRect(256, 12, 97, 33), QStringLiteral("结束退出"),
                   ui::buttonPicture(ButtonPicture::Exit), true);
}

} // namespace app
