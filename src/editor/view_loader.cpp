// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/view_loader.h"

#include "editor/view_fit.h"
#include "imaging/image.h"
#include "imaging/jpeg_codec.h"
#include "imaging/resample.h"
#include "platform/background/latest_request_worker.h"

#include <QHash>
#include <QSet>

#include <array>
#include <functional>
#include <mutex>

namespace editor {

using background::LatestRequestWorker;

namespace {

using imaging::RotateFlipType;

// The turns that keep the photo's sides share one fitted picture, and so do
// the turns that swap them.
int sidesClass(RotateFlipType orientation)
{
    return imaging::swapsSides(orientation) ? 1 : 0;
}

// The turn each class's picture is kept in: from there every turn of the
// class is at most a mirror (plain row and pixel copies), never a quarter
// turn, so that turning the view costs a copy.
RotateFlipType classOrientation(int sides)
{
    return sides ? imaging::Rotate90FlipNone : imaging::RotateNoneFlipNone;
}

// One photo fitted to the area.
struct Fitted {
    platform::FileStamp stamp;
    QSize stored{0, 0};
    info::PhotoFacts facts;
    // Per sides class, turned by classOrientation; none until made, a null
    // picture when it did not decode.
    std::array<std::optional<QImage>, 2> fit;
};

// The class's picture fitted and turned to its class orientation.
QImage fittedPicture(const imaging::Image::Covering &covering, QSize stored, int sides, QSize area)
{
    const RotateFlipType turn = classOrientation(sides);
    return imaging::applyRotateFlip(covering.drawn(FittedStoredSize(stored, turn, area)), turn);
}

} // namespace

// A decode at a reduced DCT scale, kept for a while to fit the photo once more.
struct ViewLoader::Decoded {
    platform::FileStamp stamp; // of the file decoded
    imaging::Image::Covering covering;
};

struct ViewLoader::Cache {
    std::mutex mutex;
    QSize area;
    QHash<QString, Fitted> entries;
    QSet<QString> wanted; // only these paths are kept
};

QSize FittedStoredSize(QSize stored, RotateFlipType orientation, QSize area)
{
    const QSize displayed = imaging::rotatedSize(stored, orientation);
    const QSize fitted =
        FitPicture(displayed.width(), displayed.height(), area.width(), area.height(), 0).size();
    return imaging::rotatedSize(fitted, orientation);
}

QImage FirstLook(const imaging::Image &image, QSize size)
{
    const QSize dcSize = imaging::scaledDecodeSize(image.size(), 8);
    if (size.isEmpty() || (dcSize.width() >= size.width() && dcSize.height() >= size.height()))
        return {};
    QImage source;
    QRectF from;
    if (image.isProgressive()) {
        const imaging::Image::Reduced dc = image.reducedPixels(QSize(1, 1));
        if (dc.denominator == 8) {
            source = dc.pixels;
            from = QRectF(dc.offset / 8, QSizeF(image.size()) / 8);
        }
    } else {
        source = image.embeddedThumbnail(QSize(1, 1), &from);
    }
    if (source.isNull())
        return {};
    QImage look(size, QImage::Format_RGB32);
    if (look.isNull() ||
        !imaging::resample(imaging::pixelView(source), from, imaging::mutablePixelView(look),
                           QRectF(QPointF(0, 0), QSizeF(size)), imaging::ResampleFilter::Bilinear))
        return {};
    return look;
}

namespace {

using Decoded = ViewLoader::Decoded;

// Makes the photo's fitted pictures for the sides classes in `classes`, from
// memory where they are there for the file as it is now. A decode in `hint`
// serves when it is large enough; `decoded` receives the decode made, if any.
Fitted loadFitted(ViewLoader::Cache &cache, const QString &path, QSize area,
                  std::array<bool, 2> classes, const Decoded *hint = nullptr,
                  Decoded *decoded = nullptr)
{
    const std::optional<platform::FileStamp> stamp = platform::fileStampOf(path);
    std::optional<Fitted> known;
    {
        std::lock_guard lock(cache.mutex);
        const auto it = cache.entries.constFind(path);
        if (stamp && it != cache.entries.cend() && it->stamp == *stamp)
            known = *it;
    }
    const auto missing = [&](int sides) { return classes[sides] && !known->fit[sides]; };
    if (known && !missing(0) && !missing(1))
        return *known;

    imaging::Image image;
    if (!known) {
        known = Fitted();
        if (stamp) {
            known->stamp = *stamp;
            image = imaging::Image::load(path);
        }
        known->stored = image.size();
        known->facts = info::ReadPhotoFacts(image);
    }
    if (!known->stored.isEmpty()) {
        QSize needed;
        for (int sides : {0, 1})
            if (missing(sides))
                needed = needed.expandedTo(
                    FittedStoredSize(known->stored, classOrientation(sides), area));
        Decoded made;
        if (hint && hint->stamp == known->stamp && hint->covering.covers(needed)) {
            made = *hint;
        } else {
            if (image.isNull())
                image = imaging::Image::load(path);
            made = {known->stamp, image.pixelsCovering(needed)};
        }
        for (int sides : {0, 1})
            if (missing(sides))
                known->fit[sides] = fittedPicture(made.covering, known->stored, sides, area);
        if (decoded)
            *decoded = made;
    }

    std::lock_guard lock(cache.mutex);
    if (cache.area == area && cache.wanted.contains(path) && stamp) {
        Fitted &entry = cache.entries[path];
        if (entry.stamp == known->stamp) {
            for (int sides : {0, 1})
                if (known->fit[sides])
                    entry.fit[sides] = known->fit[sides];
        } else {
            entry = *known;
        }
    }
    return *known;
}

ShownPhoto shownPhoto(const QString &path, RotateFlipType orientation, const Fitted &fitted)
{
    ShownPhoto photo;
    photo.path = path;
    photo.orientation = orientation;
    photo.stored = fitted.stored;
    photo.facts = fitted.facts;
    const int sides = sidesClass(orientation);
    if (const std::optional<QImage> &picture = fitted.fit[sides]) {
        // What is left of the turn after the class's own: a mirror at most.
        const RotateFlipType undo = sides ? imaging::Rotate270FlipNone : imaging::RotateNoneFlipNone;
        photo.picture =
            imaging::applyRotateFlip(*picture, imaging::composeRotateFlip(undo, orientation));
    }
    return photo;
}

} // namespace

ViewLoader::ViewLoader(QObject *parent)
    : QObject(parent), m_cache(std::make_shared<Cache>()), m_worker(new LatestRequestWorker(this))
{
    qRegisterMetaType<editor::ShownPhoto>();
    qRegisterMetaType<editor::ViewLoading>();
}

ViewLoader::~ViewLoader()
{
    delete m_worker; // its threads end before the cache they share goes
}

void ViewLoader::setArea(QSize area)
{
    if (area == m_area)
        return;
    m_area = area;
    m_worker->cancel();
    {
        std::lock_guard lock(m_cache->mutex);
        m_cache->area = area;
        m_cache->entries.clear();
    }
    followWorker();
}

std::optional<ShownPhoto> ViewLoader::request(const QString &path, RotateFlipType orientation)
{
    m_current = path;
    m_currentDecode.reset();
    const int sides = sidesClass(orientation);
    const std::optional<platform::FileStamp> stamp = platform::fileStampOf(path);
    std::optional<ShownPhoto> atOnce;
    {
        std::lock_guard lock(m_cache->mutex);
        m_cache->wanted.insert(path);
        const auto it = m_cache->entries.constFind(path);
        const bool known = stamp && it != m_cache->entries.cend() && it->stamp == *stamp;
        // A file that cannot be reached needs no thread to say so.
        if (!stamp || (known && (it->fit[sides] || it->stored.isEmpty())))
            atOnce = shownPhoto(path, orientation, known ? *it : Fitted());
    }
    if (atOnce) {
        // Whatever was on its way for an earlier request is not wanted now.
        m_worker->cancel();
        setLoading(m_loading.after(path, atOnce->isReadable(), false));
        return atOnce;
    }

    std::array<bool, 2> classes{};
    classes[sides] = true;
    m_worker->request([this, cache = m_cache, path, orientation, area = m_area,
                       classes]() -> LatestRequestWorker::Delivery {
        auto decoded = std::make_shared<Decoded>();
        const ShownPhoto photo = shownPhoto(
            path, orientation, loadFitted(*cache, path, area, classes, nullptr, decoded.get()));
        return [this, photo, decoded] {
            if (photo.path == m_current)
                m_currentDecode = decoded;
            deliver(photo);
        };
    });
    m_worker->firstLook([this, path, orientation, area = m_area]() -> LatestRequestWorker::Delivery {
        const imaging::Image image = imaging::Image::load(path);
        const QImage look = FirstLook(image, FittedStoredSize(image.size(), orientation, area));
        if (look.isNull())
            return nullptr;
        ShownPhoto photo;
        photo.path = path;
        photo.orientation = orientation;
        photo.stored = image.size();
        photo.facts = info::ReadPhotoFacts(image);
        photo.picture = imaging::applyRotateFlip(look, orientation);
        photo.preliminary = true;
        return [this, photo] { deliver(photo); };
    });
    followWorker();
    return std::nullopt;
}

bool ViewLoader::isLoading() const
{
    return m_worker->isAwaitingRequest();
}

bool ViewLoader::waitForRequest(int milliseconds)
{
    return m_worker->waitForRequest(milliseconds);
}

void ViewLoader::deliver(const ShownPhoto &photo)
{
    const ViewLoading before = m_loading;
    // Whoever draws the photo reads the state it brings.
    m_loading = m_loading.after(photo.path, photo.isReadable(), photo.preliminary);
    emit shown(photo);
    if (m_loading != before)
        emit loadingChanged(m_loading);
}

void ViewLoader::setLoading(const ViewLoading &loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged(m_loading);
}

void ViewLoader::followWorker()
{
    ViewLoading next = m_loading;
    next.onItsWay = m_worker->isAwaitingRequest();
    setLoading(next);
}

void ViewLoader::readAhead(const QStringList &paths)
{
    {
        std::lock_guard lock(m_cache->mutex);
        m_cache->wanted = QSet<QString>(paths.cbegin(), paths.cend());
        if (!m_current.isEmpty())
            m_cache->wanted.insert(m_current);
        for (auto it = m_cache->entries.begin(); it != m_cache->entries.end();)
            it = m_cache->wanted.contains(it.key()) ? std::next(it) : m_cache->entries.erase(it);
    }
    if (!m_current.isEmpty()) {
        m_worker->readAhead([cache = m_cache, path = m_current, area = m_area,
                             hint = std::move(m_currentDecode)]() -> LatestRequestWorker::Delivery {
            loadFitted(*cache, path, area, {true, true}, hint.get());
            return nullptr;
        });
    }
    for (const QString &path : paths) {
        if (path == m_current)
            continue;
        m_worker->readAhead([cache = m_cache, path, area = m_area]() -> LatestRequestWorker::Delivery {
            loadFitted(*cache, path, area, {true, false});
            return nullptr;
        });
    }
}

void ViewLoader::forgetNeighbours()
{
    m_worker->cancel();
    m_currentDecode.reset();
    {
        std::lock_guard lock(m_cache->mutex);
        m_cache->wanted = {m_current};
        for (auto it = m_cache->entries.begin(); it != m_cache->entries.end();)
            it = it.key() == m_current ? std::next(it) : m_cache->entries.erase(it);
    }
    followWorker();
}

bool ViewLoader::isIdle() const
{
    return m_worker->isIdle();
}

} // namespace editor
