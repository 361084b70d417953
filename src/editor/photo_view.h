// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/marching_ants.h"

#include <QImage>
#include <QRect>
#include <QWidget>

#include <memory>
#include <vector>

namespace editor {

// The editor's image area: white, with the photo drawn at its fitted place
// and a one-pixel black outline whose left and top lines lie on the photo's
// first column and row and whose right and bottom lines lie just past it.
// Places are in the editor window's client coordinates; the view itself
// starts right of the information panel. Painting only copies the picture it
// was given.
class PhotoView : public QWidget {
    Q_OBJECT
public:
    explicit PhotoView(QWidget *parent = nullptr);

    // The picture to show at `place` (its size), or only the outline when
    // the picture is null. An empty place shows the white area alone.
    void setPicture(const QImage &picture, const QRect &place);
    [[nodiscard]] const QImage &picture() const { return m_picture; }
    [[nodiscard]] QRect place() const { return m_place; }

    // What the view shows in `rect` (window client coordinates), white where
    // the rectangle reaches beyond it; without the crop outline.
    [[nodiscard]] QImage renderWindowRect(const QRect &rect) const;

    // The crop selection's outline, where it reaches beyond the crop
    // overlay, as the crop tool last set it (none while no outline shows).
    void setOutline(std::shared_ptr<const std::vector<AntsPixel>> pass)
    {
        m_outline = std::move(pass);
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintContent(QPainter &painter, const QRect &clip) const;

    QImage m_picture;
    QRect m_place;
    std::shared_ptr<const std::vector<AntsPixel>> m_outline;
};

} // namespace editor
