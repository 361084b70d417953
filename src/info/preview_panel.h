// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/image.h"

#include <QGroupBox>

#include <optional>
#include <utility>

class QImage;
class QLabel;

namespace info {
class ThumbnailLoader;
struct PreviewTexts;

// The preview group `GroupBox3` of the main window: the thumbnail panel
// `Panel2` with the picture `Image2`, and the labels of the photo's size and
// camera data, filled for one photo file at a time.
//
// The labels and the panel's size come from the file's header at once; the
// thumbnail is made on a background thread (only the latest photo's counts)
// and the panel stays hidden until it is there. A thumbnail that is ready
// within a few milliseconds, as an embedded EXIF thumbnail is, is shown
// before ShowPreview returns, so the panel does not blink.
class PreviewGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit PreviewGroup(QWidget *parent = nullptr);
    ~PreviewGroup() override;

    // Rebuilds the thumbnail and the labels for one photo file (full path).
    // A file that cannot be read leaves the panel hidden and the labels as
    // they were; nothing is reported. With `deferThumbnail` (the panel is
    // covered) the thumbnail is not made until MakeDeferredThumbnail.
    void ShowPreview(const QString &FileName, bool deferThumbnail = false);
    // Makes the thumbnail ShowPreview deferred, if any.
    void MakeDeferredThumbnail();
    // No picture, a 120 x 120 panel and the bare label captions; a thumbnail
    // still on its way is dropped.
    void ShowEmptyState();
    // Sets the panel to `width` x `height`; the picture follows, 2 pixels
    // smaller in each direction, inside the panel's bevel.
    void SetPanelSize(int width, int height);

    // A thumbnail is on its way; the panel shows when it arrives.
    [[nodiscard]] bool isBuildingPreview() const;
    // How long ShowPreview waits for a quick thumbnail before it lets the
    // picture follow later (0: always later).
    void setQuickThumbnailWait(int milliseconds) { m_quickThumbnailWait = milliseconds; }

    QLabel *Panel2;
    QLabel *Image2;
    QLabel *Label13;
    QLabel *Label18;
    QLabel *Label19;
    QLabel *Label20;
    QLabel *Label21;
    QLabel *Label22;
    QLabel *Label23;

signals:
    // A click on the picture (opens the editor).
    void image2Clicked();
    // ShowPreview has finished and shown the panel for its photo.
    void previewShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetLabelTexts(const PreviewTexts &texts);
    void ShowThumbnail(const QImage &thumbnail);
    void ShowPanel();
    void WaitForQuickThumbnail();

    ThumbnailLoader *m_thumbnails;
    // A thumbnail put off while the panel is covered: the photo and its size.
    std::optional<std::pair<imaging::Image, QSize>> m_deferred;
    int m_quickThumbnailWait;
};

} // namespace info
