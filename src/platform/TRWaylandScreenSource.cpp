#include "platform/TRWaylandScreenSource.h"

#include "foundation/TRStrings.h"
#include "platform/TRDesktopPortal.h"
#include "platform/TRDisplaySession.h"

#include <QPainter>

namespace {

QRect waylandDesktopUnion(const QList<TRScreenInfo>& screens)
{
    QRect all;
    for (const TRScreenInfo& screen : screens)
        all = all.united(screen.geometry);
    return all;
}

} // namespace

TRWaylandScreenSource::TRWaylandScreenSource(TRScreenSource& monitors, TRDesktopPortal& portal)
    : m_monitors(monitors)
    , m_portal(portal)
{
}

QList<TRScreenInfo> TRWaylandScreenSource::screens()
{
    return m_monitors.screens();
}

QString TRWaylandScreenSource::refusal()
{
    // Until the portal has been asked, a capture asks it and tells then.
    const std::optional<TRDesktopPortal::Offer> offer = m_portal.offer();
    if (!offer)
        return {};
    if (!offer->reachable)
        return TRDisplaySession::captureRefusal(TRDisplaySession::Kind::Wayland, TRDisplaySession::Portal::None);
    if (!offer->screenshot)
        return TRDisplaySession::captureRefusal(TRDisplaySession::Kind::Wayland,
                                                TRDisplaySession::Portal::WithoutScreenshot);
    return {};
}

TRError TRWaylandScreenSource::failure(int outcome, const QString& problem)
{
    TRError error{errorDomain, failed, {}, {}};
    switch (TRPortalAnswer::Outcome(outcome)) {
    case TRPortalAnswer::Outcome::Cancelled:
        error.code = cancelled;
        break;
    case TRPortalAnswer::Outcome::Refused:
        error.code = refused;
        break;
    case TRPortalAnswer::Outcome::Unanswered:
        error.code = unanswered;
        break;
    case TRPortalAnswer::Outcome::Granted:
    case TRPortalAnswer::Outcome::Failed:
        error.code = failed;
        break;
    }
    const bool russian = TRStrings::systemLanguage() == TRStrings::Language::Russian;
    if (error.code == failed)
        error.description = russian ? QStringLiteral("Рабочий стол не дал изображение экрана (%1).").arg(problem)
                                    : QStringLiteral("The desktop gave no picture of the screen (%1).").arg(problem);
    else
        error.description = russian ? QStringLiteral("Рабочий стол отказал в снимке экрана.")
                                    : QStringLiteral("The desktop refused the screenshot.");
    if (!problem.isEmpty())
        error.userInfo.insert(QStringLiteral("problem"), problem);
    return error;
}

void TRWaylandScreenSource::takeSnapshot(SnapshotDone done)
{
    shoot(TRDesktopPortal::screenshotTimeout, true, std::move(done));
}

void TRWaylandScreenSource::askPermission(SnapshotDone done)
{
    // The picture is only the question's pretext: the window asking is in it.
    shoot(TRDesktopPortal::questionTimeout, false, std::move(done));
}

void TRWaylandScreenSource::shoot(std::chrono::milliseconds timeout, bool keep, SnapshotDone done)
{
    m_portal.whenProbed(&m_portal, [this, timeout, keep, done = std::move(done)](const TRDesktopPortal::Offer& offer) {
        if (!offer.reachable || !offer.screenshot) {
            done(TRError{errorDomain, missing, refusal(), {{QStringLiteral("problem"), offer.problem}}});
            return;
        }
        m_portal.screenshot(timeout, &m_portal, [this, keep, done](const TRDesktopPortal::Shot& shot) {
            if (shot.image.isNull()) {
                done(failure(int(shot.outcome), shot.problem));
                return;
            }
            if (keep) {
                const QRect desktop = waylandDesktopUnion(m_monitors.screens());
                std::lock_guard lock(m_mutex);
                m_picture = shot.image;
                m_desktop = desktop.isEmpty() ? shot.image.rect() : desktop;
            }
            done(std::nullopt);
        });
    });
}

void TRWaylandScreenSource::releaseSnapshot()
{
    std::lock_guard lock(m_mutex);
    m_picture = QImage();
}

QImage TRWaylandScreenSource::cut(const QImage& picture, const QRect& desktop, const QRect& area)
{
    if (picture.isNull() || desktop.isEmpty() || area.isEmpty())
        return {};
    // The desktop may have drawn the picture at another scale than the X server counts its
    // monitors in (a scaled monitor); each axis is mapped on its own.
    const double sx = double(picture.width()) / desktop.width();
    const double sy = double(picture.height()) / desktop.height();
    const QRectF source((area.x() - desktop.x()) * sx, (area.y() - desktop.y()) * sy, area.width() * sx,
                        area.height() * sy);
    if (sx == 1.0 && sy == 1.0 && picture.rect().contains(source.toRect())) {
        QImage part = picture.copy(source.toRect());
        return part.convertToFormat(QImage::Format_RGB32);
    }
    // Parts outside the desktop are black, as on X11.
    QImage part(area.size(), QImage::Format_RGB32);
    part.fill(Qt::black);
    QPainter painter(&part);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, sx != 1.0 || sy != 1.0);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(area.size())), picture, source);
    painter.end();
    return part;
}

TRScreenSource::Grab TRWaylandScreenSource::grab(const QRect& area)
{
    std::lock_guard lock(m_mutex);
    if (m_picture.isNull())
        return Grab{{},
                    TRError{errorDomain,
                            noPicture,
                            QStringLiteral("The desktop has given no picture of the screen for this capture."),
                            {}}};
    const QImage part = cut(m_picture, m_desktop, area);
    if (part.isNull())
        return Grab{{}, TRError{errorDomain, noPicture, QStringLiteral("The area lies on no screen."), {}}};
    return Grab{part, {}};
}
