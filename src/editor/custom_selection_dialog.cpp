// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/custom_selection_dialog.h"

#include "editor/custom_selection_rules.h"
#include "ui/button_pictures.h"
#include "ui/flat_spin_edit.h"
#include "ui/form_controls.h"
#include "ui/ui_style.h"
#include "ui/user_dialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

namespace editor {

namespace {

// Builds the form for a selection's width and height and decides when its numbers may be accepted.
// Both number fields come from one helper, which fixes the minimum and the step; the maxima arrive
// with Prepare, which has to run before each showing. Confirming passes the numbers through
// CustomSelectionSizeError, and only an empty answer sets FAccepted and closes the dialog. The
// getters read the widgets directly, so their values hold within the limits only after that check.
ui::FlatSpinEditInteger *sizeField(QWidget *parent, const char *name, const QRect &place)
{
    auto *field = new ui::FlatSpinEditInteger(parent);
    field->setObjectName(QLatin1StringView(name));
    field->setGeometry(place);
    field->setMinValue(1);
    field->setIncrement(10);
    return field;
}

} // namespace

TselectDlg::TselectDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("selectDlg"));
    ui::setFixedDialogFrame(this, QStringLiteral("自定义选区"), QSize(326, 133));
    setFont(ui::songFont(14));
    ui::setBackground(this, ui::kDialogBlue);

    // The group box is the parent of the parts made below, so their positions count from its
    // corner and Qt deletes them along with it.
    GroupBox1 = ui::fillingGroupBox(this, "GroupBox1");

    Label1 = ui::placedLabel(GroupBox1, "Label1", 24, 30, QStringLiteral("选区宽度 "));
    FlatSpinEditInteger1 = sizeField(GroupBox1, "FlatSpinEditInteger1", QRect(96, 26, 105, 22));
    Label2 = ui::placedLabel(GroupBox1, "Label2", 24, 64, QStringLiteral("选区高度 "));
    FlatSpinEditInteger2 = sizeField(GroupBox1, "FlatSpinEditInteger2", QRect(96, 60, 105, 22));
    SpeedButton1 = ui::flatButton(GroupBox1, "SpeedButton1", QRect(248, 19, 65, 30),
                                  QStringLiteral("确定"),
                                  ui::buttonPicture(ui::ButtonPicture::Confirm));
    SpeedButton3 = ui::flatButton(GroupBox1, "SpeedButton3", QRect(248, 57, 65, 30),
                                  QStringLiteral("放弃"),
                                  ui::buttonPicture(ui::ButtonPicture::Cancel));
    CheckBox1 = new QCheckBox(QStringLiteral("同时锁定选区比例"), GroupBox1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(32, 96, 161, 17);
    FlatSpinEditInteger1->setAccessibleName(QStringLiteral("选区宽度"));
    FlatSpinEditInteger2->setAccessibleName(QStringLiteral("选区高度"));
    ui::setDialogButtons(this, SpeedButton1, SpeedButton3);
    // The fields and their check box first, then the buttons beside them.
    setTabOrder(FlatSpinEditInteger1, FlatSpinEditInteger2);
    // Each call places its second widget after its first, so the chain has to be built from front
    // to back.
    setTabOrder(FlatSpinEditInteger2, CheckBox1);
    setTabOrder(CheckBox1, SpeedButton1);
    setTabOrder(SpeedButton1, SpeedButton3);

    connect(SpeedButton1, &QToolButton::clicked, this, &TselectDlg::SpeedButton1Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TselectDlg::SpeedButton3Click);
}

void TselectDlg::Prepare(int maxWidth, int maxHeight)
{
    // The dialog is reused, so a true left by the last showing must go; closing it without either
    // button then counts as not accepted.
    FAccepted = false;
    FlatSpinEditInteger1->setMaxValue(maxWidth);
    // The maximum is set first, so that a smaller one from the last showing cannot limit this
    // value. The division drops the remainder: a maximum of 801 offers 400.
    FlatSpinEditInteger1->setValue(maxWidth / 2);
    FlatSpinEditInteger2->setMaxValue(maxHeight);
    FlatSpinEditInteger2->setValue(maxHeight / 2);
}

int TselectDlg::selectionWidth() const
{
    return FlatSpinEditInteger1->value();
}

int TselectDlg::selectionHeight() const
{
    return FlatSpinEditInteger2->value();
}

bool TselectDlg::lockRatio() const
{
    return CheckBox1->isChecked();
}

void TselectDlg::SpeedButton1Click()
{
    // Read as typed: a click (or Return) leaves the focus in the field, so
    // a number typed out of range has not been brought within the limits yet.
    const QString problem =
        CustomSelectionSizeError(selectionWidth(), FlatSpinEditInteger1->maxValue(),
                                         selectionHeight(), FlatSpinEditInteger2->maxValue());
    // The dialog stays open with FAccepted still false, so the user can correct the number and
    // confirm again.
    if (!problem.isEmpty()) {
        ui::userDialogs().error(this, problem);
        return;
    }
    // Set before accept, so the flag is already true for whatever runs when the dialog closes.
    FAccepted = true;
    accept();
}

void TselectDlg::SpeedButton3Click()
{
    FAccepted = false;
    reject();
}

} // namespace editor
