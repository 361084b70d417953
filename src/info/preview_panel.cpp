// SPDX-License-Identifier: GPL-3.0-or-later
#include "info/preview_panel.h"

#include "imaging/image.h"
#include "info/preview_info.h"
#include "info/thumbnail_loader.h"
#include "ui/form_controls.h"
#include "ui/ui_style.h"

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace info {

namespace {

// Long enough for an embedded EXIF thumbnail or a small photo's reduced
// decode, short enough that a slow photo never stalls the list by more than
// about a frame.
constexpr int kQuickThumbnailWaitMs = 15;

} // namespace

PreviewGroup::PreviewGroup(QWidget *parent)
    : QGroupBox(parent), m_thumbnails(new ThumbnailLoader(this)),
      m_quickThumbnailWait(kQuickThumbnailWaitMs)
{
    setObjectName(QStringLiteral("GroupBox3"));
    setGeometry(0, 280, 417, 137);
    m_thumbnails->setObjectName(QStringLiteral("thumbnailLoader"));
    connect(m_thumbnails, &ThumbnailLoader::finished, this, &PreviewGroup::ShowThumbnail);

    // The panel's caption shows whenever the picture above it is empty.
    Panel2 = new QLabel(QStringLiteral("图片预览"), this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setLineWidth(1);
    Panel2->setFont(ui::songFont(21));
    ui::setBackground(Panel2, Qt::white);
    ui::setTextColour(Panel2, ui::kGreyText);

    Image2 = new QLabel(Panel2);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setCursor(Qt::PointingHandCursor);
    Image2->setToolTip(QStringLiteral("点击观看大图"));
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image2->installEventFilter(this);

    Label13 = ui::placedLabel(this, "Label13", 136, 19);
    Label18 = ui::placedLabel(this, "Label18", 136, 40);
    Label19 = ui::placedLabel(this, "Label19", 136, 64);
    Label20 = ui::placedLabel(this, "Label20", 280, 64);
    Label21 = ui::placedLabel(this, "Label21", 136, 88);
    Label22 = ui::placedLabel(this, "Label22", 280, 88);
    Label23 = ui::placedLabel(this, "Label23", 136, 112);

    ShowEmptyState();
}

// The loader's thread ends while this window is still whole.
PreviewGroup::~PreviewGroup()
{
    delete m_thumbnails;
}

void PreviewGroup::ShowPreview(const QString &FileName, bool deferThumbnail)
{
    m_thumbnails->cancel();
    m_deferred.reset();
    Image2->clear();
    Panel2->hide();

    // Header and EXIF only; the pixels are the loader's business.
    imaging::Image photo = imaging::Image::load(FileName);
    const std::optional<PreviewLayout> layout = LayOutPreview(photo);
    if (!layout)
        return;
    SetPanelSize(layout->panel.width(), layout->panel.height());
    SetLabelTexts(layout->texts);

    // A thumbnail none of which would show (a panel side of 2 pixels or
    // less) is not worth a decode.
    if (layout->thumbnail.isEmpty() || Image2->width() <= 0 || Image2->height() <= 0) {
        ShowPanel();
        return;
    }
    if (deferThumbnail) {
        m_deferred.emplace(std::move(photo), layout->thumbnail);
        return;
    }
    m_thumbnails->request(std::move(photo), layout->thumbnail);
    WaitForQuickThumbnail();
}

void PreviewGroup::MakeDeferredThumbnail()
{
    if (!m_deferred)
        return;
    auto [photo, size] = std::move(*m_deferred);
    m_deferred.reset();
    m_thumbnails->request(std::move(photo), size);
    WaitForQuickThumbnail();
}

void PreviewGroup::WaitForQuickThumbnail()
{
    // A wait of 0 would still deliver a thumbnail the thread happened to
    // finish first (likely when this thread was held up), and then the
    // picture would not always come later.
    if (m_quickThumbnailWait > 0)
        m_thumbnails->waitForResult(m_quickThumbnailWait);
}

bool PreviewGroup::isBuildingPreview() const
{
    return m_deferred || m_thumbnails->isAwaitingResult();
}

void PreviewGroup::ShowThumbnail(const QImage &thumbnail)
{
    // A photo whose pixels cannot be decoded stays hidden, as an unreadable
    // file does.
    if (thumbnail.isNull())
        return;
    // The thumbnail is one pixel larger than the picture box each way and is
    // drawn at 0,0 at its own size, so its last column and row fall outside.
    QImage surface(Image2->size(), QImage::Format_RGB32);
    surface.fill(Qt::white);
    {
        QPainter painter(&surface);
        painter.drawImage(0, 0, thumbnail);
    }
    Image2->setPixmap(QPixmap::fromImage(surface));
    ShowPanel();
}

void PreviewGroup::ShowPanel()
{
    Panel2->show();
    emit previewShown();
}

void PreviewGroup::SetPanelSize(int width, int height)
{
    Panel2->setGeometry(5, 10, width, height);
    Image2->setGeometry(1, 1, qMax(0, width - 2), qMax(0, height - 2));
}

void PreviewGroup::SetLabelTexts(const PreviewTexts &texts)
{
    const std::pair<QLabel *, const QString *> labels[] = {
        {Label13, &texts.Label13}, {Label18, &texts.Label18}, {Label19, &texts.Label19},
        {Label20, &texts.Label20}, {Label21, &texts.Label21}, {Label22, &texts.Label22},
        {Label23, &texts.Label23},
    };
    for (const auto &[label, text] : labels) {
        label->setText(*text);
        label->adjustSize();
    }
}

void PreviewGroup::ShowEmptyState()
{
    m_thumbnails->cancel();
    m_deferred.reset();
    Image2->clear();
    SetPanelSize(120, 120);
    Panel2->show();
    SetLabelTexts(EmptyPreviewTexts());
}

bool PreviewGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image2 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
        Image2->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        emit image2Clicked();
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace info
