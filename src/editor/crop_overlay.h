// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/marching_ants.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <vector>

namespace editor {

// Paints the pixels of `pass` (window client coordinates) that fall on
// `widget`, a child of the window, in the pass's order.
void PaintOutlineOn(QWidget *widget, QPainter &painter, const std::vector<AntsPixel> &pass);

// The crop overlay: while crop mode is on it covers the drawn photo with a
// frozen snapshot of it, paints the selection's outline over that, and hands
// every mouse event on to the editor in window client coordinates. After a
// press it receives every move and the release, wherever the pointer goes.
class CropOverlay : public QWidget {
    Q_OBJECT
public:
    explicit CropOverlay(QWidget *parent);

    void setSnapshot(const QImage &snapshot);
    [[nodiscard]] const QImage &snapshot() const { return m_snapshot; }
    // The outline to paint over the snapshot, as the crop tool last set it
    // (none while no outline shows).
    void setOutline(std::shared_ptr<const std::vector<AntsPixel>> pass)
    {
        m_outline = std::move(pass);
    }

signals:
    void pressed(QPoint clientPos, Qt::MouseButton button);
    void moved(QPoint clientPos, Qt::MouseButtons buttons);
    void released(QPoint clientPos, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    [[nodiscard]] QPoint clientPos(const QMouseEvent *event) const;

    QImage m_snapshot;
    std::shared_ptr<const std::vector<AntsPixel>> m_outline;
};

} // namespace editor
