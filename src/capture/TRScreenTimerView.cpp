#include "capture/TRScreenTimerView.h"

#include "capture/TRCaptureArt.h"
#include "capture/TRCaptureColors.h"
#include "capture/TRCaptureNotifications.h"
#include "foundation/TRGeometry.h"
#include "foundation/TRNotificationCenter.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace TRScreenTimerViewDetail {
QPointer<TRScreenTimerView>& sharedView()
{
    static QPointer<TRScreenTimerView> view;
    return view;
}
} // namespace TRScreenTimerViewDetail

TRScreenTimerView::TRScreenTimerView(TRScheduler& scheduler, TRNotificationCenter& notifications, QWidget* parent)
    : QWidget(parent)
    , m_scheduler(scheduler)
    , m_notifications(notifications)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    m_closeIcon = TRCaptureArt::image(QStringLiteral("fullscreen_timer_close"), QSize(28, 28));
}

TRScreenTimerView::~TRScreenTimerView()
{
    stopTicking();
}

TRScreenTimerView* TRScreenTimerView::shared()
{
    return TRScreenTimerViewDetail::sharedView().data();
}

void TRScreenTimerView::setShared(TRScreenTimerView* view)
{
    TRScreenTimerViewDetail::sharedView() = view;
}

bool TRScreenTimerView::isTicking() const
{
    return m_arcTimer != 0 && m_scheduler.isActive(m_arcTimer);
}

void TRScreenTimerView::stopTicking()
{
    if (m_arcTimer) {
        m_scheduler.cancel(m_arcTimer);
        m_arcTimer = 0;
    }
}

void TRScreenTimerView::startCounting()
{
    stopTicking();
    m_isCounting = true;
    m_timingFull = 9;
    m_counter = 10;
    m_arcCounter = 100;
    m_timingDegrees = 360;
    m_arcTimer = m_scheduler.repeating(std::chrono::milliseconds(100), [] {
        if (TRScreenTimerView* view = shared())
            view->renewArcTimer();
    });
    // To the front even while another program is active.
    window()->show();
    window()->raise();
    update();
}

void TRScreenTimerView::renewArcTimer()
{
    m_timingDegrees -= 4;
    m_arcCounter -= 1;
    if (m_arcCounter % 10 == 0) {
        m_counter -= 1;
        m_timingFull -= 1;
        if (m_counter == 0)
            stopTicking();
    }
    update();
    if (m_timingDegrees == 0)
        hideme();
}

void TRScreenTimerView::hideme()
{
    window()->hide();
}

void TRScreenTimerView::enterEvent(QEnterEvent*)
{
    m_isMouseInside = true;
    update();
}

void TRScreenTimerView::leaveEvent(QEvent*)
{
    m_isMouseInside = false;
    update();
}

void TRScreenTimerView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (m_isMouseInside)
        m_notifications.post(TRNotificationName::removeFullscreenAfterDelayCounter);
}

void TRScreenTimerView::paintEvent(QPaintEvent*)
{
    // The drawing is laid out with y upwards from the bottom-left corner.
    const qreal h = height();
    auto at = [h](const QRectF& r) { return TRGeometry::flipped(r, h); };
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    painter.setPen(Qt::NoPen);
    painter.setBrush(TRCaptureColors::timerBackgroundColor());
    painter.drawEllipse(at(QRectF(3, 3, 48, 48)));

    const QPointF centre = TRGeometry::flipped(QPointF(27, 27), h);
    QPainterPath pie;
    pie.moveTo(centre);
    pie.arcTo(QRectF(centre.x() - 24, centre.y() - 24, 48, 48), 90,
              double(std::min<std::uint64_t>(m_timingDegrees, 360)));
    pie.closeSubpath();
    painter.fillPath(pie, TRCaptureColors::timerFillColor());

    if (m_timingFull > 10)
        m_timingFull = 9;
    const QString text = QString::number(m_timingFull);
    if (m_isMouseInside) {
        const qreal w = width();
        painter.drawImage(at(QRectF(0.375 * w, 0.375 * h + 2, 0.25 * w, 0.25 * h)), m_closeIcon);
    } else {
        QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setPixelSize(18);
        painter.setFont(font);
        painter.setPen(Qt::white);
        const QSizeF size = QFontMetricsF(font).size(Qt::TextSingleLine, text);
        painter.drawText(at(QRectF(27 - size.width() / 2, 27 - size.height() / 2, size.width() + 1, size.height() + 1)),
                         Qt::AlignLeft | Qt::AlignTop, text);
    }
}
