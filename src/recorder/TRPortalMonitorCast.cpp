#include "recorder/TRPortalMonitorCast.h"

#include "foundation/TRUserDefaults.h"
#include "platform/TRCastFrameReader.h"
#include "platform/TRCastRestoreToken.h"
#include "platform/TRDesktopPortal.h"
#include "platform/TRPortalScreenCast.h"
#include "recorder/VRIRecorderStrings.h"

#include <QImage>
#include <QPointer>

#include <optional>

#include <unistd.h>

std::optional<TRCastPictures::Layout> TRPortalMonitorCast::layoutOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
        return TRCastPictures::Layout::BGRX;
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return TRCastPictures::Layout::BGRA;
    case QImage::Format_RGBX8888:
        return TRCastPictures::Layout::RGBX;
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return TRCastPictures::Layout::RGBA;
    case QImage::Format_RGB888:
        return TRCastPictures::Layout::RGB;
    case QImage::Format_BGR888:
        return TRCastPictures::Layout::BGR;
    default:
        return std::nullopt;
    }
}

TRPortalMonitorCast::TRPortalMonitorCast(TRDesktopPortal& portal, TRUserDefaults& defaults)
    : m_portal(portal)
    , m_defaults(defaults)
{
}

TRPortalMonitorCast::~TRPortalMonitorCast()
{
    // The reader first: it stops PipeWire's thread, which puts the pictures.
    m_reader.reset();
    m_cast.reset();
    if (m_pictures)
        m_pictures->end(QStringLiteral("the recording ended the cast"));
}

QString TRPortalMonitorCast::refusalText(int outcome, const QString& problem)
{
    const bool russian = VRIRecorderStrings::russian();
    switch (TRPortalAnswer::Outcome(outcome)) {
    case TRPortalAnswer::Outcome::Cancelled:
        return russian ? QStringLiteral("Экран не выбран: запись отменена, ничего не записано.")
                       : QStringLiteral("No screen was chosen: the recording was cancelled and nothing was recorded.");
    case TRPortalAnswer::Outcome::Refused:
    case TRPortalAnswer::Outcome::Unanswered:
        return russian ? QStringLiteral("Рабочий стол не разрешил запись экрана: ничего не записано.")
                       : QStringLiteral("The desktop did not allow the screen to be recorded: nothing was recorded.");
    case TRPortalAnswer::Outcome::Granted:
    case TRPortalAnswer::Outcome::Failed:
        break;
    }
    return russian ? QStringLiteral("Рабочий стол не дал изображение экрана (%1): ничего не записано.").arg(problem)
                   : QStringLiteral("The desktop gave no picture of the screen (%1): nothing was recorded.").arg(problem);
}

QString TRPortalMonitorCast::noCastText()
{
    return VRIRecorderStrings::russian()
               ? QStringLiteral("Портал этого рабочего стола не передаёт экран программам "
                                "(org.freedesktop.portal.ScreenCast): запись экрана невозможна.")
               : QStringLiteral("This desktop's portal shares no screen with programs "
                                "(org.freedesktop.portal.ScreenCast): the screen cannot be recorded.");
}

void TRPortalMonitorCast::forgetChoice()
{
    m_defaults.remove(restoreTokenKey);
    m_defaults.sync();
}

void TRPortalMonitorCast::start(bool cursor, int framerate, std::function<void(const Started&)> done,
                                std::function<void(const QString& reason)> ended)
{
    m_done = std::move(done);
    m_ended = std::move(ended);
    m_portal.whenProbed(this, [this, cursor, framerate](const TRDesktopPortal::Offer& offer) {
        if (!offer.castsMonitors()) {
            if (auto done = std::exchange(m_done, nullptr))
                done(Started{nullptr, {}, noCastText(), false});
            return;
        }
        m_cast = std::make_unique<TRPortalScreenCast>(m_portal);
        TRPortalScreenCast::Options options;
        options.types = TRPortalScreenCast::monitor;
        options.restoreToken = m_defaults.value(restoreTokenKey).toString();
        // The pointer as the recorder's settings want it, where the desktop lets programs choose.
        const uint wanted = cursor ? TRPortalScreenCast::cursorEmbedded : TRPortalScreenCast::cursorHidden;
        if (offer.castCursorModes & wanted)
            options.cursorMode = wanted;
        connect(m_cast.get(), &TRPortalScreenCast::closedByDesktop, this, [this] {
            if (m_pictures)
                m_pictures->end(QStringLiteral("the desktop closed the screen cast"));
            if (!m_endTold && m_ended) {
                m_endTold = true;
                m_ended(QStringLiteral("the desktop closed the screen cast"));
            }
        });
        m_cast->start(options, [this, framerate](const TRPortalScreenCast::Started& started) {
            keepCastRestoreToken(m_defaults, restoreTokenKey, started);
            auto done = std::exchange(m_done, nullptr);
            if (!done) {
                if (started.remoteFd >= 0)
                    ::close(started.remoteFd);
                return;
            }
            if (!started.ok()) {
                done(Started{nullptr, {}, refusalText(int(started.outcome), started.problem),
                             started.outcome == TRPortalAnswer::Outcome::Cancelled});
                return;
            }
            const TRPortalScreenCast::Stream stream = started.streams.first();
            m_pictures = std::make_shared<TRCastPictures>();
            // The reader's handlers run on PipeWire's thread: they touch only the pictures, which
            // outlive the reader, and hand the end to the main thread.
            std::weak_ptr<TRCastPictures> weak = m_pictures;
            QPointer<TRPortalMonitorCast> self(this);
            TRCastFrameReader::Handlers handlers;
            handlers.frame = [weak](const QImage& frame) {
                const std::shared_ptr<TRCastPictures> pictures = weak.lock();
                const std::optional<TRCastPictures::Layout> layout = layoutOf(frame.format());
                if (pictures && layout)
                    pictures->put(frame.constBits(), int(frame.bytesPerLine()), frame.size(), *layout);
            };
            handlers.ended = [weak, self](const QString& reason) {
                if (const std::shared_ptr<TRCastPictures> pictures = weak.lock())
                    pictures->end(reason);
                QMetaObject::invokeMethod(
                    self.data(),
                    [self, reason] {
                        if (self && !self->m_endTold && self->m_ended) {
                            self->m_endTold = true;
                            self->m_ended(reason);
                        }
                    },
                    Qt::QueuedConnection);
            };
            QString why;
            m_reader = TRCastFrameReader::open(started.remoteFd, stream.node, handlers, &why, framerate);
            if (!m_reader) {
                m_pictures.reset();
                done(Started{nullptr, {}, refusalText(int(TRPortalAnswer::Outcome::Failed), why), false});
                return;
            }
            done(Started{m_pictures, QRect(stream.position, stream.size), {}, false});
        });
    });
}
