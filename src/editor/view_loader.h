// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/view_loading.h"
#include "imaging/rotate_flip.h"
#include "info/photo_info_rows.h"
#include "platform/file_identity.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace background {
class LatestRequestWorker;
}

namespace imaging {
class Image;
}

namespace editor {

// One photo file as the editor shows it in one orientation.
struct ShownPhoto {
    QString path;
    imaging::RotateFlipType orientation = imaging::RotateNoneFlipNone;
    QSize stored;           // the photo's size as stored; 0 x 0 when it cannot be read
    info::PhotoFacts facts; // its camera data
    // Fitted into the image area and turned as shown; null when the file's
    // header reads but its pixels do not decode.
    QImage picture;
    // A soft first look (see FirstLook); the sharp picture follows.
    bool preliminary = false;

    [[nodiscard]] bool isReadable() const { return !stored.isEmpty(); }
    // The size as displayed, after the turn.
    [[nodiscard]] QSize displayed() const { return imaging::rotatedSize(stored, orientation); }
};

// The picture of a stored `stored` photo for the image area: fitted as the
// view fits it (see FitPicture) when turned by `orientation`, but not turned.
[[nodiscard]] QSize FittedStoredSize(QSize stored, imaging::RotateFlipType orientation, QSize area);

// A soft first look at a photo, stretched to `size`, while its whole stream
// is read for the sharp picture: a progressive photo's DC scans, or another
// photo's EXIF thumbnail when that shows the whole photo. Null when there is
// none, or when a 1/8 decode covers `size` already (then the sharp picture
// comes nearly as soon).
[[nodiscard]] QImage FirstLook(const imaging::Image &image, QSize size);

// Loads photos for the editor's view on a background thread and keeps what
// it made in memory: the current photo fitted in both orientations classes
// (sides kept, sides swapped) and the photos read ahead fitted upright, each
// only as long as its file is unchanged (identity, length, time). So turning
// the view and stepping to a neighbour are copies from memory, and a repaint
// never decodes. Each photo is decoded at the smallest DCT reduction that
// still covers its fitted size and then filtered down with the high-quality
// filter. Reading the whole stream for that takes most of a full decode, so
// a photo not in memory is first shown soft (see FirstLook: its DC scans or
// its EXIF thumbnail, a fraction of the time, made on a second thread
// meanwhile), and sharp once read. Memory stays at a few pictures of the
// area's size.
//
// The loader keeps the view's loading state (see ViewLoading) and says each
// change of it after the photo that made it, so the window only draws it.
//
// Used from one thread (the UI thread); results arrive there.
class ViewLoader : public QObject {
    Q_OBJECT
public:
    explicit ViewLoader(QObject *parent = nullptr);
    ~ViewLoader() override;

    // The image area photos are fitted into; a change forgets them all.
    void setArea(QSize area);
    [[nodiscard]] QSize area() const { return m_area; }

    // The photo at `path` in `orientation`. Given at once when it is in
    // memory and the file unchanged, or when the file cannot be reached at
    // all; otherwise loaded in the background, superseding every earlier
    // request, and `shown` follows.
    std::optional<ShownPhoto> request(const QString &path, imaging::RotateFlipType orientation);
    // A request is on its way (also while its first look is shown).
    [[nodiscard]] bool isLoading() const;
    // Where the view stands with the photo asked for last.
    [[nodiscard]] const ViewLoading &loading() const { return m_loading; }
    // Waits up to `milliseconds` for the request on its way and emits
    // `shown` for it before returning, if it comes in time.
    bool waitForRequest(int milliseconds);

    // After the current photo: the other orientation class of it, then these
    // photos upright, each unless it is in memory already. Everything else
    // is forgotten.
    void readAhead(const QStringList &paths);
    // Stops all work and forgets all but the current photo (the view closes).
    void forgetNeighbours();
    // Nothing queued or in progress.
    [[nodiscard]] bool isIdle() const;

    struct Cache;
    struct Decoded;

signals:
    void shown(const editor::ShownPhoto &photo);
    // After `shown` for the photo that moved it, or when a request starts or
    // is dropped.
    void loadingChanged(const editor::ViewLoading &loading);

private:
    // `shown` for a photo, with the state it brings.
    void deliver(const ShownPhoto &photo);
    void setLoading(const ViewLoading &loading);
    // The state after the worker took or dropped a request.
    void followWorker();

    QSize m_area;
    QString m_current;
    std::shared_ptr<Cache> m_cache;
    // The decode the current photo was fitted from, while it may still serve
    // its other orientation class.
    std::shared_ptr<const Decoded> m_currentDecode;
    background::LatestRequestWorker *m_worker;
    ViewLoading m_loading;
};

} // namespace editor

Q_DECLARE_METATYPE(editor::ShownPhoto)
Q_DECLARE_METATYPE(editor::ViewLoading)
