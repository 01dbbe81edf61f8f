#include "preferences/TRServiceLine.h"

#include "foundation/TRStrings.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int serviceLineTextLeft = 30;
constexpr int serviceLineRaise = 5;
} // namespace

TRServiceLine::TRServiceLine(int service, QString title, QIcon icon, QSize iconSize, QPointF iconOffset,
                             std::function<bool(int)> isDefault, std::function<void(TRServiceLine*)> click,
                             QWidget* parent)
    : QWidget(parent)
    , m_service(service)
    , m_title(std::move(title))
    , m_icon(std::move(icon))
    , m_iconSize(iconSize)
    , m_iconOffset(iconOffset)
    , m_isDefault(std::move(isDefault))
    , m_click(std::move(click))
{
    setObjectName(QStringLiteral("service-%1").arg(service));
}

QString TRServiceLine::defaultCaption()
{
    return TRStrings::text(QStringLiteral("SettingsWindow"), QStringLiteral("TRDefaultStr"));
}

QRect TRServiceLine::iconRect() const
{
    // Seven points in for the maker's cloud, five for the others, centred in the row's height.
    const int left = int(m_iconOffset.x()) + (m_service == 0 ? 7 : 5);
    const int top = int(m_iconOffset.y()) + (height() - m_iconSize.height() + 1) / 2;
    return QRect(QPoint(left, top), m_iconSize);
}

QRect TRServiceLine::titleRect() const
{
    const QFontMetrics metrics(font());
    const int raise = m_isDefault && m_isDefault(m_service) ? serviceLineRaise : 0;
    const int top = (height() - metrics.height() + 1) / 2 - raise;
    // To the right edge but for the configured dot's corner.
    return QRect(serviceLineTextLeft, top, width() - serviceLineTextLeft - 3, metrics.height());
}

void TRServiceLine::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void TRServiceLine::setInTune(bool inTune)
{
    m_inTune = inTune;
    update();
}

void TRServiceLine::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    p.fillRect(rect(), m_selected ? QColor(0x43, 0x43, 0x43) : QColor(0x2c, 0x2c, 0x2c));
    // A two-line separator along the top edge.
    p.fillRect(0, 0, w, 1, QColor(0x1d, 0x1d, 0x1d));
    p.fillRect(0, 1, w, 1, QColor(0x34, 0x34, 0x34));
    const bool isDefault = m_isDefault && m_isDefault(m_service);
    if (!m_icon.isNull())
        m_icon.paint(&p, iconRect());
    const QRect title = titleRect();
    const QFontMetrics titleMetrics(font());
    p.setPen(Qt::white);
    p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, titleMetrics.elidedText(m_title, Qt::ElideRight, title.width()));
    if (isDefault) {
        // The caption sits under the raised title.
        QFont small = font();
        small.setPixelSize(9);
        p.setFont(small);
        p.setPen(QColor(0x76, 0x76, 0x76));
        const QFontMetrics captionMetrics(small);
        p.drawText(QRect(serviceLineTextLeft, title.bottom() + 1, title.width(), captionMetrics.height()),
                   Qt::AlignLeft | Qt::AlignTop, captionMetrics.elidedText(defaultCaption(), Qt::ElideRight, title.width()));
    }
    if (m_inTune) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x80, 0x80, 0x80));
        p.drawEllipse(QRectF(w - 9, 3, 6, 6));
    }
}

void TRServiceLine::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_click)
        m_click(this);
}
