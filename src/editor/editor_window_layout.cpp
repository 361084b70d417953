// The editor window's controls and their places.
#include "editor/editor_window.h"

#include "editor/crop_tool.h"
#include "editor/photo_view.h"
#include "editor/view_loader.h"
#include "ui/button_pictures.h"
#include "ui/form_controls.h"
#include "ui/ui_style.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

namespace {

constexpr int kPanel2Width = 201;
const QColor kPanelGrey(243, 243, 243);
const QColor kLabel2Red(255, 81, 81);
const QColor kLabel1Green(0, 128, 0);

QFrame *panel(QWidget *parent, const char *name, const QRect &place)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1StringView(name));
    frame->setGeometry(place);
    return frame;
}

QLineEdit *readOnlyEdit(QWidget *parent, const char *name, const QRect &place)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1StringView(name));
    edit->setGeometry(place);
    edit->setReadOnly(true);
    edit->setFrame(false);
    return edit;
}

// The orientations in the order of their rotate/flip values.
const QStringList kOrientations = {
    QStringLiteral("正常"),         QStringLiteral("旋转90度"),
    QStringLiteral("旋转180度"),    QStringLiteral("旋转-90度"),
    QStringLiteral("镜像"),         QStringLiteral("镜像并旋转90度"),
    QStringLiteral("镜像并旋转180度"), QStringLiteral("镜像并旋转-90度"),
};

} // namespace

void TshowjpgDlg::FormCreate()
{
    setObjectName(QStringLiteral("showjpgDlg"));
    setWindowTitle(QStringLiteral("Dialog"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    ui::setBackground(this, Qt::white);

    photoView = new editor::PhotoView(this);

    Panel2 = panel(this, "Panel2", {0, 0, kPanel2Width, 0});
    ui::setBackground(Panel2, kPanelGrey);
    Panel2->setFont(ui::songFont(14));
    Label3 = ui::placedLabel(Panel2, "Label3", 8, 8, QStringLiteral("图片Exif信息"));

    ListView1 = new QTableWidget(0, 2, Panel2);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(1, 33, 198, 280);
    ListView1->setFont(ui::songFont(12));
    ListView1->setFrameShape(QFrame::NoFrame);
    ListView1->horizontalHeader()->hide();
    ListView1->verticalHeader()->hide();
    ListView1->horizontalHeader()->resizeSection(0, 60);
    ListView1->horizontalHeader()->resizeSection(1, 133);
    ListView1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ListView1->verticalHeader()->setDefaultSectionSize(18);
    ListView1->setShowGrid(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setWordWrap(false);
    ListView1->setCornerButtonEnabled(false);

    GroupBox1 = new QGroupBox(QStringLiteral("选区"), Panel2);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(3, 320, 195, 113);
    ui::placedLabel(GroupBox1, "Label4", 16, 26, QStringLiteral("宽"));
    ui::placedLabel(GroupBox1, "Label5", 16, 54, QStringLiteral("高"));
    ui::placedLabel(GroupBox1, "Label6", 16, 82, QStringLiteral("实际大小"));
    Edit1 = readOnlyEdit(GroupBox1, "Edit1", {88, 23, 97, 20});
    Edit2 = readOnlyEdit(GroupBox1, "Edit2", {88, 51, 97, 20});
    Edit3 = readOnlyEdit(GroupBox1, "Edit3", {88, 79, 97, 20});
    GroupBox1->setEnabled(false);

    Image2 = new QLabel(Panel2);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(8, 448, 33, 33);
    Image2->setPixmap(ui::makerLogo(33));
    Label1 = ui::placedLabel(Panel2, "Label1", 47, 448, QStringLiteral("dirivid"));
    ui::setTextColour(Label1, kLabel1Green);
    Label2 = ui::placedLabel(Panel2, "Label2", 46, 466);
    Label2->setFont(ui::songFont(12));
    Label2->setText(QStringLiteral("JPG图片批量缩放器"));
    Label2->adjustSize();
    ui::setTextColour(Label2, kLabel2Red);

    Panel1 = panel(this, "Panel1", {208, 424, 513, 35});
    Panel1->setFrameStyle(QFrame::Box | QFrame::Raised);
    Panel1->setLineWidth(1);
    ui::setBackground(Panel1, kPanelGrey);
    Panel3 = panel(Panel1, "Panel3", {40, 4, 441, 28});
    QStyle *style = Panel3->style();
    SpeedButton5 = ui::flatButton(Panel3, "SpeedButton5", {0, 0, 33, 25}, {},
                                  style->standardIcon(QStyle::SP_MediaSkipBackward));
    SpeedButton6 = ui::flatButton(Panel3, "SpeedButton6", {34, 0, 33, 25}, {},
                                  style->standardIcon(QStyle::SP_MediaSeekBackward));
    SpeedButton7 = ui::flatButton(Panel3, "SpeedButton7", {68, 0, 33, 25}, {},
                                  style->standardIcon(QStyle::SP_MediaSeekForward));
    SpeedButton8 = ui::flatButton(Panel3, "SpeedButton8", {102, 0, 33, 25}, {},
                                  style->standardIcon(QStyle::SP_MediaSkipForward));
    SpeedButton5->setToolTip(QStringLiteral("第一张"));
    SpeedButton6->setToolTip(QStringLiteral("上一张"));
    SpeedButton7->setToolTip(QStringLiteral("下一张"));
    SpeedButton8->setToolTip(QStringLiteral("最后一张"));

    ComboBox1 = new QComboBox(Panel3);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(144, 0, 145, 24);
    ComboBox1->setFont(ui::songFont(16));
    ComboBox1->setFrame(false);
    ComboBox1->setFocusPolicy(Qt::NoFocus);
    ComboBox1->addItems(kOrientations);
    ComboBox1->setCurrentIndex(0);

    Image3 = new QLabel(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setPixmap(ui::buttonPicture(ui::ButtonPicture::Crop).pixmap(16, 16));
    Image3->setGeometry(0, 0, 16, 16);
    Image3->hide();
    Image4 = new QLabel(this);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setPixmap(ui::buttonPicture(ui::ButtonPicture::Restore).pixmap(16, 16));
    Image4->setGeometry(0, 0, 16, 16);
    Image4->hide();

    SpeedButton1 = ui::flatButton(Panel3, "SpeedButton1", {296, 0, 65, 22},
                                  QStringLiteral("截图"), QIcon(Image3->pixmap()));
    SpeedButton2 = ui::flatButton(Panel3, "SpeedButton2", {360, 0, 65, 22},
                                  QStringLiteral("退出"),
                                  ui::buttonPicture(ui::ButtonPicture::Exit));

    Edit4 = new QLineEdit(this);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    Edit4->setGeometry(592, 24, 60, 20);
    Edit4->hide();

    m_cropTool = new editor::CropTool(this, photoView, m_view);
    Image1 = m_cropTool->overlay();
    Timer1 = m_cropTool->timer();

    // The screen's full width and its height less 30 pixels, frame included.
    // The frame's size is known once the window is shown (see showEvent);
    // until then the client takes the whole of it.
    move(0, 0);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize outer = screen ? screen->geometry().size() - QSize(0, 30) : QSize(1024, 738);
    setFixedSize(outer - m_frameMargins);
    LayOut();
}

void TshowjpgDlg::LayOut()
{
    const int CW = width();
    const int CH = height();
    const int outerWidth = CW + m_frameMargins.width();

    Panel2->setGeometry(0, 0, kPanel2Width, CH);
    Label1->move(Label1->x(), CH - 36);
    Label2->move(Label2->x(), CH - 20);
    Image2->move(Image2->x(), Label1->y());
    Panel1->setGeometry(Panel2->width(), Image2->y(), outerWidth - Panel2->width(),
                        Panel1->height());
    Panel3->move((Panel1->width() - Panel3->width()) / 2, Panel3->y());

    // The image area and the row below it, which the view keeps white.
    const QSize area(CW - Panel2->width(), CH - 40);
    photoView->setGeometry(Panel2->width(), 0, area.width(), area.height() + 1);
    photoView->lower();
    m_loader->setArea(area);
}
