// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window_placement.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace app {

namespace {

// Centres the window again once its frame's size is known: the window
// manager puts the frame around the window where it stands, without moving
// it, so no move tells of it. Qt learns the frame's size from a property
// change it passes to no widget, and that may come after the first
// activation and paint; so the frame is also looked at for a short while.
class Recentring : public QObject {
public:
    explicit Recentring(QWidget *window) : QObject(window), m_window(window)
    {
        m_poll.setInterval(kPollMs);
        connect(&m_poll, &QTimer::timeout, this, [this] {
            if (++m_polls > kPolls) {
                m_poll.stop();
                return;
            }
            if (frameChanged())
                centre();
        });
        m_poll.start();
    }

    void centre()
    {
        const QScreen *screen = m_window->screen();
        QRect frame = m_window->frameGeometry();
        // While the manager builds its frame, Qt may briefly see a frame
        // smaller than the window itself.
        if (!screen || frame.width() < m_window->width() || frame.height() < m_window->height())
            return;
        m_frame = frame.size() - m_window->size();
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
        // Framed and centred: later moves are the user's.
        if (!m_frame.isNull()) {
            m_poll.stop();
            m_window->removeEventFilter(this);
            deleteLater();
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
        case QEvent::Paint:
            if (watched == m_window && frameChanged())
                centre();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Without a window manager no frame ever comes: the looking stops.
    static constexpr int kPollMs = 50;
    static constexpr int kPolls = 60;

    bool frameChanged() const { return m_window->frameGeometry().size() - m_window->size() != m_frame; }

    QWidget *m_window;
    QSize m_frame;
    QTimer m_poll;
    int m_polls = 0;
};

} // namespace

void ShowCentred(QWidget *window)
{
    auto *recentring = new Recentring(window);
    window->installEventFilter(recentring);
    window->show();
    recentring->centre();
}

} // namespace app
