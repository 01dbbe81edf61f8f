#include "capture/TRMulSelectionView.h"

#include "capture/TRCaptureArt.h"
#include "capture/TRCaptureColors.h"
#include "capture/TRCaptureNotifications.h"
#include "capture/TRFullscreenWindow.h"
#include "capture/TRScreenMaker.h"
#include "capture/TRSelectionSession.h"
#include "foundation/TRGeometry.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "image/TRImage.h"
#include "settings/TRSettingsManager.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace TRMulSelectionViewDetail {

// A font whose size is in points of the overlay (one point a pixel at the normal scale).
QFont overlayFont(const QString& family, double size)
{
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(size * 72.0 / 96.0);
    return font;
}

bool touches(const QRectF& a, const QRectF& b)
{
    return a.x() <= b.x() + b.width() && b.x() <= a.x() + a.width() && a.y() <= b.y() + b.height()
           && b.y() <= a.y() + a.height();
}

} // namespace TRMulSelectionViewDetail

using namespace TRMulSelectionViewDetail;

TRMulSelectionView::TRMulSelectionView(Environment environment, TRFullscreenWindow* window)
    : QWidget(window)
    , m_env(environment)
    , m_window(window)
{
    m_env.session.views().lastSelectedRect = QRectF();
    m_magniBackground = TRCaptureArt::image(QStringLiteral("magnifier"), QSize(124, 124));
    setMouseTracking(true);
}

QRectF TRMulSelectionView::lastMagnifierFrame() const
{
    return m_env.session.views().lastMagnifierFrame;
}

void TRMulSelectionView::reload(bool now)
{
    if (now)
        repaint();
    else
        update();
}

QRectF TRMulSelectionView::getRect() const
{
    return m_window->isMoved() ? m_env.session.views().lastSelectedRect : QRectF();
}

void TRMulSelectionView::selectArea(const QRectF& rect, std::int32_t corner)
{
    m_selected = true;
    m_rect = rect;
    m_corner = corner;
    if (rect.x() != 0 || rect.y() != 0 || rect.width() != 0 || rect.height() != 0) {
        m_env.session.views().lastSelectedRect = rect;
        m_env.notifications.post(
            TRNotificationName::updateSelectedRect, m_window,
            {{QStringLiteral("rect"), rect}, {QStringLiteral("window"), QVariant::fromValue<QObject*>(m_window)}});
    }
    reload(false);
}

void TRMulSelectionView::clearSelection()
{
    m_selected = false;
    reload(true);
}

void TRMulSelectionView::highlightArea(const QRectF& rect)
{
    m_hrect = rect;
    reload(true);
}

void TRMulSelectionView::clearHighlight()
{
    m_hrect = QRectF();
    reload(true);
}

void TRMulSelectionView::setX(int x, int y)
{
    m_x = float(x);
    m_y = float(y);
    m_env.session.views().pendingPoint = QPointF(x, y);
    reload(false);
}

void TRMulSelectionView::setScreen(const std::shared_ptr<TRImage>& image)
{
    std::lock_guard lock(m_screenMutex);
    m_screen = image;
}

std::shared_ptr<TRImage> TRMulSelectionView::screen() const
{
    std::lock_guard lock(m_screenMutex);
    return m_screen;
}

void TRMulSelectionView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton) {
        event->ignore(); // drags belong to the window
        return;
    }
    event->accept();
    m_window->mouseMoved(event->globalPosition());
}

void TRMulSelectionView::mousePressEvent(QMouseEvent* event)
{
    event->ignore();
}

void TRMulSelectionView::mouseReleaseEvent(QMouseEvent* event)
{
    event->ignore();
}

// ---------------------------------------------------------------------------------------------
// Drawing

QRectF TRMulSelectionView::toWidget(const QRectF& rect) const
{
    return TRGeometry::flipped(rect, height());
}

void TRMulSelectionView::fill(QPainter& painter, const QRectF& rect, const QColor& color) const
{
    painter.fillRect(toWidget(rect), color);
}

void TRMulSelectionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double W = width();
    const double H = height();
    const QRectF bounds(0, 0, W, H);

    // The window's own background is clear.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    QPainter::CompositionMode o = QPainter::CompositionMode_Source;
    if (const auto image = screen()) {
        QImage pixels = image->bitmap();
        pixels.setDevicePixelRatio(1.0);
        painter.drawImage(QRectF(rect()), pixels);
        o = QPainter::CompositionMode_SourceOver;
    }

    const bool showMagnifier = m_env.settings.appearanceShowMagni();
    const bool pointerInside = m_x >= 0 && m_x < W && m_y >= 0 && m_y < H;
    if (!m_selected) {
        painter.setCompositionMode(o);
        fill(painter, bounds, TRCaptureColors::lightBackground());
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        drawCross(painter, int(m_x), int(m_y));
        QRectF magnifier;
        QRectF frame;
        if (pointerInside) {
            magnifier = QRectF(m_x + 20, m_y - 140, 120, 120);
            if (W - m_x < 140)
                magnifier.translate(-160, 0);
            if (m_y < 140)
                magnifier.translate(0, 160);
            frame = magnifier.adjusted(-2, -2, 2, 2);
            m_env.session.views().lastMagnifierFrame = frame;
        }
        drawHighlight(painter);
        if (pointerInside) {
            if (showMagnifier) {
                drawMagni(painter, magnifier, frame);
                // A position, as Linux screens count it: the pixel from the overlay's top-left
                // corner (the pointer's y counts rows up from the bottom one, which is 0).
                drawCoordsAndColorBelowMagni(
                    painter,
                    QStringLiteral("%1, %2").arg(int(m_x + m_coordFix.x())).arg(int(H - 1 - m_y - m_coordFix.y())),
                    frame.topLeft());
            }
            const bool nearCorner = std::min<double>(m_x, W - m_x) <= 140 && (m_y <= 140 || H - m_y <= 60);
            if (m_env.settings.appearanceShowTip() && !nearCorner)
                drawTip(painter);
        }
        return;
    }

    const double x = m_rect.x();
    const double y = m_rect.y();
    const double w = m_rect.width();
    const double h = m_rect.height();
    painter.setCompositionMode(o);
    for (const QRectF& part :
         {QRectF(0, 0, x, H), QRectF(x + w, 0, W - w - x, H), QRectF(x, 0, w, y), QRectF(x, y + h, w, H - h - y)})
        fill(painter, part, TRCaptureColors::darkBackground());
    // Over the live desktop this punches a hole; over a drawn screen it changes nothing.
    fill(painter, m_rect, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    const int px = int((m_corner & 1) ? x : x + w);
    const int py = int((m_corner & 4) ? y : y + h);
    drawCross(painter, px, py);
    QPointF& pending = m_env.session.views().pendingPoint;
    if (pending.x() != 0 && pending.y() != 0) {
        m_x = float(pending.x());
        m_y = float(pending.y());
        pending = QPointF(0, 0);
    }
    QRectF magnifier;
    const bool hasMagnifier = magnifierAtCorner(&magnifier);
    drawCircleWithCoords(painter, m_x, m_y);
    const QString size = QStringLiteral("%1 x %2").arg(int(w)).arg(int(h));
    if (m_timing) {
        drawTimer(painter);
    } else if (hasMagnifier && showMagnifier) {
        const QRectF frame = magnifier.adjusted(-2, -2, 2, 2);
        m_env.session.views().lastMagnifierFrame = frame;
        drawMagni(painter, magnifier, frame);
        drawCoordsBelowMagni(painter, size, frame.topLeft());
    }
}

bool TRMulSelectionView::magnifierAtCorner(QRectF* magnifier) const
{
    const double W = width();
    const double H = height();
    const double x = m_rect.x();
    const double y = m_rect.y();
    const double w = m_rect.width();
    const double h = m_rect.height();
    QPointF corner;
    switch (m_corner) {
    case LowerLeft:
        corner = QPointF(x, y);
        break;
    case LowerRight:
        corner = QPointF(x + w, y);
        break;
    case UpperLeft:
        corner = QPointF(x, y + h);
        break;
    case UpperRight:
        corner = QPointF(x + w, y + h);
        break;
    default:
        *magnifier = QRectF(0, 0, 120, 120);
        return true;
    }
    if (!(corner.x() >= 0 && corner.x() < W && corner.y() >= 0 && corner.y() < H))
        return false;
    // Beside the dragged corner, outside the selection; flipped inwards near the screen's edges.
    int mx = 0;
    int my = 0;
    switch (m_corner) {
    case LowerLeft: {
        mx = int(x - 136);
        my = int(y - 136);
        const bool left = mx < 0;
        const bool down = my < 0;
        if (left && down) {
            mx = int(x + 16);
            my = int(y + 16);
        } else if (left) {
            mx = int(x);
            my = int(y - 136);
        } else if (down) {
            mx = int(x - 136);
            my = int(y);
        }
        break;
    }
    case LowerRight: {
        mx = int(x + w + 16);
        my = int(y - 136);
        const bool right = mx + 122 > W;
        const bool down = my < 0;
        if (right && down) {
            mx = int(x + w - 136);
            my = int(y + 16);
        } else if (right) {
            mx = int(x + w - 120);
            my = int(y - 136);
        } else if (down) {
            mx = int(x + w + 16);
            my = int(y);
        }
        break;
    }
    case UpperLeft: {
        mx = int(x - 136);
        my = int(y + h + 16);
        const bool left = mx < 0;
        const bool up = my + 122 > H;
        if (left && up) {
            mx = int(x + 16);
            my = int(y + h - 136);
        } else if (left) {
            mx = int(x);
            my = int(y + h + 16);
        } else if (up) {
            mx = int(x - 136);
            my = int(y + h - 120);
        }
        break;
    }
    case UpperRight: {
        mx = int(x + w + 16);
        my = int(y + h + 16);
        const bool right = mx + 122 > W;
        const bool up = my + 122 > H;
        if (right && up) {
            mx = int(x + w - 136);
            my = int(y + h - 136);
        } else if (right) {
            mx = int(x + w - 120);
            my = int(y + h + 16);
        } else if (up) {
            mx = int(x + w + 16);
            my = int(y + h - 120);
        }
        break;
    }
    }
    *magnifier = QRectF(mx, my, 120, 120);
    return true;
}

void TRMulSelectionView::drawCross(QPainter& painter, int px, int py) const
{
    const double W = width();
    const double H = height();
    fill(painter, QRectF(px, 0, 1, H), TRCaptureColors::crossColor());
    fill(painter, QRectF(0, py, W, 1), TRCaptureColors::crossColor());
    for (const QRectF& glow :
         {QRectF(px - 1, 0, 1, H), QRectF(px + 1, 0, 1, H), QRectF(0, py - 1, W, 1), QRectF(0, py + 1, W, 1)})
        fill(painter, glow, TRCaptureColors::glowColor());
}

void TRMulSelectionView::drawHighlight(QPainter& painter) const
{
    if (m_hrect == QRectF())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(TRCaptureColors::highlightColor(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(toWidget(m_hrect), 5, 5);
    painter.restore();
}

void TRMulSelectionView::drawCircleWithCoords(QPainter& painter, float x, float y) const
{
    if (m_timing)
        return;
    fill(painter, QRectF(x - 1, y - 1, 3, 3), QColor(255, 255, 255, 76));
}

void TRMulSelectionView::drawMagni(QPainter& painter, const QRectF& rect, const QRectF& frame) const
{
    const double mx = rect.x();
    const double my = rect.y();
    if (!m_magniBackground.isNull())
        painter.drawImage(toWidget(frame), m_magniBackground);
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(toWidget(rect), m_env.screenMaker.scaledArea());
    painter.restore();
    // A cross that leaves the centre block, the pointer's pixel, open.
    for (const QRectF& arm : {QRectF(mx + 56, my, 8, 56), QRectF(mx + 56, my + 64, 8, 56), QRectF(mx, my + 56, 56, 8),
                              QRectF(mx + 64, my + 56, 56, 8)})
        fill(painter, arm, TRCaptureColors::magniCrossColor());
    for (const QRectF& glow : {QRectF(mx + 54, my, 2, 120), QRectF(mx + 64, my, 2, 120), QRectF(mx, my + 54, 120, 2),
                               QRectF(mx, my + 64, 120, 2)})
        fill(painter, glow, TRCaptureColors::glowColor());
    painter.save();
    painter.setPen(QPen(TRCaptureColors::glowColor(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(toWidget(rect.adjusted(-0.5, -0.5, 0.5, 0.5)));
    painter.restore();
}

void TRMulSelectionView::drawCoordsBelowMagni(QPainter& painter, const QString& text, const QPointF& frameOrigin) const
{
    const QFont font = overlayFont(QStringLiteral("Helvetica"), 11);
    const double h = QFontMetricsF(font).height();
    const QRectF box(frameOrigin.x() + 2, frameOrigin.y() - h + 16, 120, h + 1);
    fill(painter, box, TRCaptureColors::textBackgroundColor());
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(toWidget(box), Qt::AlignHCenter | Qt::AlignTop, text);
}

void TRMulSelectionView::drawCoordsAndColorBelowMagni(QPainter& painter, const QString& text,
                                                      const QPointF& frameOrigin) const
{
    const QFont font = overlayFont(QStringLiteral("Lucida Grande"), 9.5);
    const double h = QFontMetricsF(font).height();
    const double bx = frameOrigin.x();
    const double by = frameOrigin.y();
    fill(painter, QRectF(bx + 2, by - h + 14, 120, h + 1), TRCaptureColors::textBackgroundColor());
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(toWidget(QRectF(bx + 4, by - h + 14, 118, h)), Qt::AlignLeft | Qt::AlignTop, text);
    const QColor c = m_env.screenMaker.color();
    const QString colour = QString::asprintf("      #%02X%02X%02X", qRound(c.redF() * 255), qRound(c.greenF() * 255),
                                             qRound(c.blueF() * 255));
    painter.drawText(toWidget(QRectF(bx + 2, by - h + 14, 116, h)), Qt::AlignRight | Qt::AlignTop, colour);
}

QString TRMulSelectionView::tipText() const
{
    // Alt at the release is offered only where a recorder takes the area.
    const QString key = QStringLiteral("%1%2").arg(
        m_offersRecording ? QStringLiteral("TooltipVideo") : QStringLiteral("TooltipNoVideo"),
        m_env.settings.appearanceShotOnClick() ? QString() : QStringLiteral("2"));
    return TRStrings::text(QStringLiteral("TRCropped"), key);
}

void TRMulSelectionView::drawTip(QPainter& painter) const
{
    const QFont font = overlayFont(QStringLiteral("Helvetica"), 12);
    const QString tip = tipText();
    const QSizeF size = QFontMetricsF(font).size(0, tip);
    const double sw = size.width();
    const double sh = size.height();
    const bool russian = TRStrings::getSystemLanguage() == 1;
    double x0 = m_x - sw - 10;
    double y0 = m_y + 100 + 17 - (russian ? 1 : 0);
    double drop = 0;
    double limit = 0;
    if (russian) {
        if (m_x < 185)
            x0 += 205;
        drop = 135;
        limit = 115;
    } else {
        if (m_x < 140)
            x0 += 160;
        drop = 120;
        limit = 100;
    }
    if (limit > height() - m_y)
        y0 -= drop;
    // The text stands where it would; its box leaves room round it.
    const QRectF text(x0, y0 - sh, sw, sh);
    QRectF box = text.adjusted(-tipPadding.width(), -tipPadding.height(), tipPadding.width(), tipPadding.height());
    // Out of sight when it would cover the magnifier.
    const QRectF magnifier = m_env.session.views().lastMagnifierFrame;
    const double tx = 25 + x0;
    const double ty = 25 + (y0 - sh);
    const bool cornerInside = tx > magnifier.x() && tx < magnifier.x() + magnifier.width() && ty > magnifier.y()
                              && ty < magnifier.y() + magnifier.height();
    if (cornerInside || touches(box, magnifier))
        return; // out of sight
    fill(painter, box, TRCaptureColors::tipBackgroundColor());
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(toWidget(text), Qt::AlignLeft | Qt::AlignTop, tip);
}

void TRMulSelectionView::drawTimer(QPainter& painter) const
{
    const double x = m_rect.x();
    const double y = m_rect.y();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(TRCaptureColors::timerBackgroundColor());
    painter.drawEllipse(toWidget(QRectF(x + 3, y + 3, 48, 48)));
    const QPointF c = TRGeometry::flipped(QPointF(x + 27, y + 27), height());
    QPainterPath pie;
    pie.moveTo(c);
    pie.arcTo(QRectF(c.x() - 24, c.y() - 24, 48, 48), 90, double(std::min<std::uint64_t>(m_timingDegrees, 360)));
    pie.closeSubpath();
    painter.fillPath(pie, TRCaptureColors::timerFillColor());
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(18);
    const QString text = QString::number(m_timingFull);
    const QSizeF size = QFontMetricsF(font).size(Qt::TextSingleLine, text);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(
        toWidget(QRectF(x + 27 - size.width() / 2, y + 27 - size.height() / 2, size.width() + 1, size.height() + 1)),
        Qt::AlignLeft | Qt::AlignTop, text);
    painter.restore();
}

void TRMulSelectionView::drawCoords(QPainter& painter, const QString& text, const QRectF& rect) const
{
    const QFont font = overlayFont(QStringLiteral("Helvetica"), 13);
    const QSizeF size = QFontMetricsF(font).size(0, text);
    const QRectF box(rect.center().x() - size.width() / 2 - 8, rect.center().y() - size.height() / 2 - 8,
                     size.width() + 16, size.height() + 16);
    fill(painter, box, TRCaptureColors::textBackgroundColor());
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(toWidget(box), Qt::AlignCenter, text);
}
