// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/info_panel.h"

#include "editor/crop_selection.h"
#include "ui/button_pictures.h"
#include "ui/form_controls.h"
#include "ui/ui_style.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace editor {

namespace {

// Builds the panel along the left edge and fills in what its list and its three size fields show.
// The constructor gives the panel no height; setClientHeight supplies it and moves the brand to
// the foot, and the window's layout must call it before placing the toolbar, which takes its top
// from Image2. The list is rebuilt only when its rows differ from the kept copy, while the size
// fields are written without such a check.
const QColor kPanelGrey(243, 243, 243);
const QColor kLabel2Red(255, 81, 81);
const QColor kLabel1Green(0, 128, 0);

QLineEdit *readOnlyEdit(QWidget *parent, const char *name, const QRect &place)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1StringView(name));
    edit->setGeometry(place);
    edit->setReadOnly(true);
    edit->setFrame(false);
    return edit;
}

QTableWidget *infoList(QWidget *parent)
{
    auto *list = new QTableWidget(0, 2, parent);
    list->setObjectName(QStringLiteral("ListView1"));
    list->setGeometry(1, 33, 198, 280);
    list->setFont(ui::songFont(12));
    list->setFrameShape(QFrame::NoFrame);
    list->horizontalHeader()->hide();
    list->verticalHeader()->hide();
    list->horizontalHeader()->resizeSection(0, 60);
    list->horizontalHeader()->resizeSection(1, 133);
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The columns take 193 of the 198 pixels, and rows fixed at 18 let 15 whole ones fit into the
    // height of 280; further rows scroll.
    list->verticalHeader()->setDefaultSectionSize(18);
    list->setShowGrid(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setWordWrap(false);
    list->setCornerButtonEnabled(false);
    // Tab leaves the list for the toolbar; the arrows move within it.
    list->setTabKeyNavigation(false);
    return list;
}

} // namespace

InfoPanel::InfoPanel(QWidget *window) : QFrame(window)
{
    setObjectName(QStringLiteral("Panel2"));
    setGeometry(0, 0, kWidth, 0);
    ui::setBackground(this, kPanelGrey);
    setFont(ui::songFont(14));
    Label3 = ui::placedLabel(this, "Label3", 8, 8, QStringLiteral("图片Exif信息"));
    ListView1 = infoList(this);

    GroupBox1 = new QGroupBox(QStringLiteral("选区"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(3, 320, 195, 113);
    ui::placedLabel(GroupBox1, "Label4", 16, 26, QStringLiteral("宽"));
    ui::placedLabel(GroupBox1, "Label5", 16, 54, QStringLiteral("高"));
    ui::placedLabel(GroupBox1, "Label6", 16, 82, QStringLiteral("实际大小"));
    Edit1 = readOnlyEdit(GroupBox1, "Edit1", {88, 23, 97, 20});
    Edit2 = readOnlyEdit(GroupBox1, "Edit2", {88, 51, 97, 20});
    Edit3 = readOnlyEdit(GroupBox1, "Edit3", {88, 79, 97, 20});
    ListView1->setAccessibleName(QStringLiteral("图片Exif信息"));
    Edit1->setAccessibleName(QStringLiteral("选区宽"));
    Edit2->setAccessibleName(QStringLiteral("选区高"));
    Edit3->setAccessibleName(QStringLiteral("选区实际大小"));
    // Disabling the box also disables the three fields inside it, and no method of this class
    // turns it on again.
    GroupBox1->setEnabled(false);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(8, 448, 33, 33);
    Image2->setPixmap(ui::makerLogo(33));
    Label1 = ui::placedLabel(this, "Label1", 47, 448, QStringLiteral("dirivid"));
    ui::setTextColour(Label1, kLabel1Green);
    Label2 = ui::placedLabel(this, "Label2", 46, 466);
    Label2->setFont(ui::songFont(12));
    Label2->setText(QStringLiteral("JPG图片批量缩放器"));
    // The size depends on both font and text, so it is adjusted after they are set.
    Label2->adjustSize();
    ui::setTextColour(Label2, kLabel2Red);
}

void InfoPanel::setClientHeight(int clientHeight)
{
    setGeometry(0, 0, kWidth, clientHeight);
    // At a client height of 600 Label1 lands at 564 and Label2 at 580. Image2 copies Label1's new
    // position, so it moves last; the toolbar placed at 564 with its height of 35 then ends at
    // 599.
    Label1->move(Label1->x(), clientHeight - 36);
    Label2->move(Label2->x(), clientHeight - 20);
    Image2->move(Image2->x(), Label1->y());
}

void InfoPanel::showInfoRows(const QList<info::InfoRow> &rows)
{
    if (rows == m_infoRows)
        return; // a turn of the view, or the same photo again
    m_infoRows = rows;
    ListView1->clearContents();
    // setItem needs an existing row, so the count is set before the loop; the table owns the items
    // it is given.
    ListView1->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        ListView1->setItem(i, 0, new QTableWidgetItem(rows[i].label));
        ListView1->setItem(i, 1, new QTableWidgetItem(rows[i].value));
    }
}

void InfoPanel::showReadOuts(const SelectionReadOuts &readOuts)
{
    Edit1->setText(readOuts.width);
    Edit2->setText(readOuts.height);
    // Without an actual size the field keeps its earlier text instead of going blank;
    // clearReadOuts empties all three.
    if (readOuts.actualSize)
        Edit3->setText(*readOuts.actualSize);
}

void InfoPanel::clearReadOuts()
{
    for (QLineEdit *edit : {Edit1, Edit2, Edit3})
        edit->clear();
}

} // namespace editor
