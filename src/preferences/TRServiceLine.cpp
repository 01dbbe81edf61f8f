#include "preferences/TRServiceLine.h"

#include "foundation/TRStrings.h"

#include <QMouseEvent>
#include <QPainter>

TRServiceLine::TRServiceLine(int service, QString title, std::function<bool(int)> isDefault,
                             std::function<void(TRServiceLine*)> click, QWidget* parent)
    : QWidget(parent)
    , m_service(service)
    , m_title(std::move(title))
    , m_isDefault(std::move(isDefault))
    , m_click(std::move(click))
{
    setObjectName(QStringLiteral("service-%1").arg(service));
}

QString TRServiceLine::defaultCaption()
{
    return TRStrings::getSystemLanguage() == 1 ? QStringLiteral("по умолчанию") : QStringLiteral("default");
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
    const int h = height();
    p.fillRect(rect(), m_selected ? QColor(0x43, 0x43, 0x43) : QColor(0x2c, 0x2c, 0x2c));
    // A two-line separator along the top edge.
    p.fillRect(0, 0, w, 1, QColor(0x1d, 0x1d, 0x1d));
    p.fillRect(0, 1, w, 1, QColor(0x34, 0x34, 0x34));
    const bool isDefault = m_isDefault && m_isDefault(m_service);
    QFont font = p.font();
    const QFontMetrics titleMetrics(font);
    const int raise = isDefault ? 5 : 0;
    const int textLeft = 12;
    const int titleTop = (h - titleMetrics.height()) / 2 - raise;
    p.setPen(Qt::white);
    p.drawText(QRect(textLeft, titleTop, w - textLeft - 14, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(m_title, Qt::ElideRight, w - textLeft - 14));
    if (isDefault) {
        QFont small = font;
        small.setPixelSize(9);
        p.setFont(small);
        p.setPen(QColor(0x76, 0x76, 0x76));
        const QFontMetrics captionMetrics(small);
        p.drawText(QRect(textLeft, titleTop + titleMetrics.height() - 1, w - textLeft, captionMetrics.height()),
                   Qt::AlignLeft | Qt::AlignTop, defaultCaption());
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
