#include "app/TRPortalWindowCast.h"

#include "capture/TRCaptureFeedback.h"
#include "foundation/TRStrings.h"
#include "foundation/TRUserDefaults.h"
#include "image/TRFilenameTemplate.h"
#include "image/TRImage.h"
#include "platform/TRCastFrameReader.h"
#include "platform/TRCastRestoreToken.h"
#include "platform/TRDesktopPortal.h"
#include "platform/TRPortalScreenCast.h"

#include <QTimer>

#include <algorithm>

struct TRPortalWindowCast::Capture {
    std::function<void(const std::shared_ptr<TRImage>&)> done;
    std::unique_ptr<TRPortalScreenCast> cast;
    std::unique_ptr<TRCastFrameReader> reader;
    QTimer* timer = nullptr;
    bool ended = false;
};

namespace {

bool castInRussian()
{
    return TRStrings::getSystemLanguage() == 1;
}

QString castRefusedText(TRPortalAnswer::Outcome outcome, const QString& problem)
{
    switch (outcome) {
    case TRPortalAnswer::Outcome::Cancelled:
        return castInRussian() ? QStringLiteral("Окно не выбрано: снимок окна отменён.")
                               : QStringLiteral("No window was chosen: the window capture was cancelled.");
    case TRPortalAnswer::Outcome::Refused:
    case TRPortalAnswer::Outcome::Unanswered:
        return castInRussian() ? QStringLiteral("Рабочий стол отказал в снимке окна.")
                               : QStringLiteral("The desktop refused the window capture.");
    case TRPortalAnswer::Outcome::Granted:
    case TRPortalAnswer::Outcome::Failed:
        break;
    }
    return castInRussian() ? QStringLiteral("Рабочий стол не дал изображение окна (%1).").arg(problem)
                           : QStringLiteral("The desktop gave no picture of the window (%1).").arg(problem);
}

} // namespace

TRPortalWindowCast::TRPortalWindowCast(TRDesktopPortal& portal, TRUserDefaults& defaults, TRFilenameTemplate& titles,
                                       TRCaptureFeedback& feedback)
    : m_portal(portal)
    , m_defaults(defaults)
    , m_titles(titles)
    , m_feedback(feedback)
{
}

TRPortalWindowCast::~TRPortalWindowCast() = default;

bool TRPortalWindowCast::castsWindows() const
{
    const auto offer = m_portal.offer();
    return offer && offer->castsWindows();
}

void TRPortalWindowCast::captureWindow(std::function<void(const std::shared_ptr<TRImage>&)> done)
{
    auto capture = std::make_shared<Capture>();
    capture->done = std::move(done);
    m_captures.push_back(capture);
    capture->cast = std::make_unique<TRPortalScreenCast>(m_portal);
    TRPortalScreenCast::Options options;
    options.types = TRPortalScreenCast::window;
    options.restoreToken = m_defaults.value(restoreTokenKey).toString();
    // A window's picture shows the window, not the pointer over it (as on X11).
    const auto offer = m_portal.offer();
    if (offer && (offer->castCursorModes & TRPortalScreenCast::cursorHidden))
        options.cursorMode = TRPortalScreenCast::cursorHidden;
    std::weak_ptr<Capture> weak = capture;
    capture->cast->start(options, [this, weak](const TRPortalScreenCast::Started& started) {
        const std::shared_ptr<Capture> capture = weak.lock();
        if (!capture)
            return;
        keepCastRestoreToken(m_defaults, restoreTokenKey, started);
        if (!started.ok()) {
            end(capture, {}, castRefusedText(started.outcome, started.problem));
            return;
        }
        QPointer<TRPortalWindowCast> self(this);
        TRCastFrameReader::Handlers handlers;
        // The first whole frame is the picture; the main thread takes it from PipeWire's.
        handlers.frame = [self, weak](const QImage& frame) {
            if (frame.isNull())
                return;
            QImage copy = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QMetaObject::invokeMethod(
                self.data(),
                [self, weak, copy] {
                    if (auto capture = weak.lock(); capture && self)
                        self->end(capture, copy, {});
                },
                Qt::QueuedConnection);
        };
        handlers.ended = [self, weak](const QString& reason) {
            QMetaObject::invokeMethod(
                self.data(),
                [self, weak, reason] {
                    if (auto capture = weak.lock(); capture && self)
                        self->end(capture, {}, castRefusedText(TRPortalAnswer::Outcome::Failed, reason));
                },
                Qt::QueuedConnection);
        };
        QString why;
        capture->reader = TRCastFrameReader::open(started.remoteFd, started.streams.first().node, handlers, &why);
        if (!capture->reader) {
            end(capture, {}, castRefusedText(TRPortalAnswer::Outcome::Failed, why));
            return;
        }
        capture->timer = new QTimer(this);
        capture->timer->setSingleShot(true);
        connect(capture->timer, &QTimer::timeout, this, [this, weak] {
            if (auto capture = weak.lock())
                end(capture, {},
                    castRefusedText(TRPortalAnswer::Outcome::Failed, castInRussian()
                                                                         ? QStringLiteral("кадр не пришёл")
                                                                         : QStringLiteral("no frame came")));
        });
        capture->timer->start(frameTimeoutMs);
    });
}

void TRPortalWindowCast::end(const std::shared_ptr<Capture>& capture, const QImage& frame, const QString& failure)
{
    if (capture->ended)
        return;
    capture->ended = true;
    // Held here until the end: the capture goes once it has told its picture.
    const std::shared_ptr<Capture> held = capture;
    m_captures.erase(std::remove(m_captures.begin(), m_captures.end(), capture), m_captures.end());
    if (capture->timer)
        capture->timer->deleteLater();
    // Stopped here, on the main thread: the reader waits for PipeWire's thread.
    capture->reader.reset();
    capture->cast.reset();
    std::shared_ptr<TRImage> image;
    if (!frame.isNull()) {
        image = std::make_shared<TRImage>(frame);
        image->setTitle(m_titles.withItemName(QStringLiteral("Window"), QStringLiteral("image")));
        image->setIsWindowScreen(true);
    } else {
        m_feedback.showError(QStringLiteral("Window capture failed"), failure);
    }
    if (auto done = std::exchange(capture->done, nullptr))
        done(image);
}
