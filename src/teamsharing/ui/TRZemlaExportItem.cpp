#include "teamsharing/ui/TRZemlaExportItem.h"

#include "foundation/TRDarkTheme.h"
#include "foundation/TRStrings.h"
#include "settings/accounts/TRZemlaAccount.h"
#include "teamsharing/TRZemlaExportTitle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
// The side of a row's icon square.
constexpr qreal exportItemIconSize = 18;

QFont exportItemFont()
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(14);
    return font;
}
} // namespace

TRZemlaExportItem::TRZemlaExportItem(Kind kind, const QRect& frame, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
{
    setGeometry(frame);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

QString TRZemlaExportItem::localized(const QString& key)
{
    const QString text = TRStrings::text(QStringLiteral("TRZemlaExport"), key);
    // A key the table lacks shows nothing rather than the key.
    return text == key ? QString() : text;
}

TRZemlaExportItem* TRZemlaExportItem::defaultItemWithFrame(const QRect& frame, QWidget* parent)
{
    auto* row = new TRZemlaExportItem(Default, frame, parent);
    row->m_title = localized(QStringLiteral("Default item title"));
    return row;
}

TRZemlaExportItem* TRZemlaExportItem::channelWithFrame(const QRect& frame, const QString& name, bool starred,
                                                       QWidget* parent)
{
    auto* row = new TRZemlaExportItem(Channel, frame, parent);
    row->m_title = name;
    row->m_starred = starred;
    return row;
}

TRZemlaExportItem* TRZemlaExportItem::groupWithFrame(const QRect& frame, const QString& name, bool starred,
                                                     QWidget* parent)
{
    auto* row = new TRZemlaExportItem(Group, frame, parent);
    row->m_title = name;
    row->m_starred = starred;
    return row;
}

TRZemlaExportItem* TRZemlaExportItem::imWithFrame(const QRect& frame, const QString& name, bool online, bool starred,
                                                  QWidget* parent)
{
    auto* row = new TRZemlaExportItem(Im, frame, parent);
    row->m_title = name;
    row->m_online = online;
    row->m_starred = starred;
    return row;
}

TRZemlaExportItem* TRZemlaExportItem::teamItemWithFrame(const QRect& frame,
                                                        const std::shared_ptr<TRZemlaAccount>& account, QWidget* parent)
{
    auto* row = new TRZemlaExportItem(Team, frame, parent);
    row->m_title = QStringLiteral("%1 (%2)").arg(account->username().value_or(QString()),
                                                 account->teamName().value_or(QString()));
    row->m_teamID = account->teamID().value_or(QString());
    row->setAccount(account);
    return row;
}

TRZemlaExportItem* TRZemlaExportItem::backItemWithFrame(const QRect& frame, const QString& teamName, QWidget* parent)
{
    auto* row = new TRZemlaExportItem(Back, frame, parent);
    row->m_title = teamName;
    return row;
}

TRZemlaExportItem* TRZemlaExportItem::titleItemWithFrame(const QRect& frame, const QString& teamName, QWidget* parent)
{
    auto* row = new TRZemlaExportItem(Title, frame, parent);
    row->m_title = teamName;
    return row;
}

void TRZemlaExportItem::setTitle(const QString& title)
{
    m_title = title;
    update();
}

void TRZemlaExportItem::setAccount(const std::shared_ptr<TRZemlaAccount>& account)
{
    m_sender = account;
    m_teamIcon = account ? account->teamIcon() : QImage();
    update();
}

void TRZemlaExportItem::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void TRZemlaExportItem::enterEvent(QEnterEvent*)
{
    if (m_onSelect && !isTitleItem())
        setSelected(true);
}

void TRZemlaExportItem::leaveEvent(QEvent*)
{
    if (m_selected)
        setSelected(false);
}

void TRZemlaExportItem::mouseReleaseEvent(QMouseEvent* event)
{
    if (!rect().contains(event->position().toPoint()))
        return;
    if (m_action)
        m_action(*this);
    if (isTitleItem())
        event->accept();
    else
        event->ignore();
}

void TRZemlaExportItem::drawIcon(QPainter& painter, const QRectF& place, const QColor& colour) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF box = place.adjusted(3, 3, -3, -3);
    switch (m_kind) {
    case Channel: {
        // "#"
        const qreal a = box.left() + box.width() * 0.38, b = box.left() + box.width() * 0.72;
        painter.drawLine(QPointF(a + 1, box.top()), QPointF(a - 1, box.bottom()));
        painter.drawLine(QPointF(b + 1, box.top()), QPointF(b - 1, box.bottom()));
        painter.drawLine(QPointF(box.left(), box.top() + box.height() * 0.35),
                         QPointF(box.right(), box.top() + box.height() * 0.35));
        painter.drawLine(QPointF(box.left(), box.top() + box.height() * 0.68),
                         QPointF(box.right(), box.top() + box.height() * 0.68));
        break;
    }
    case Group: {
        // A padlock.
        const QRectF body(box.left() + 1, box.center().y() - 1, box.width() - 2, box.height() / 2 + 1);
        painter.setBrush(colour);
        painter.drawRoundedRect(body, 1.5, 1.5);
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(QRectF(box.left() + 3, box.top(), box.width() - 6, box.height() * 0.8), 0, 180 * 16);
        break;
    }
    case Im:
    case Default: {
        // Presence: a filled dot when online, a ring when not.
        const QRectF dot(box.center() - QPointF(4, 4), QSizeF(8, 8));
        if (m_online || m_kind == Default) {
            painter.setBrush(m_selected ? colour : QColor(0x2b, 0xac, 0x76));
            painter.setPen(Qt::NoPen);
        }
        painter.drawEllipse(dot);
        break;
    }
    case Back: {
        // "‹"
        pen.setWidthF(2);
        painter.setPen(pen);
        const QPointF tip(box.left() + 3, box.center().y());
        painter.drawLine(tip, QPointF(box.center().x() + 1, box.top() + 1));
        painter.drawLine(tip, QPointF(box.center().x() + 1, box.bottom() - 1));
        break;
    }
    default:
        break;
    }
    painter.restore();
}

void TRZemlaExportItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool dark = TRDarkTheme::isDarkMode();
    const bool lit = m_selected && !isTitleItem();
    const qreal W = width(), H = height();
    painter.fillRect(rect(), lit ? QColor(0x00, 0x98, 0xdf) : dark ? QColor(0x2b, 0x2c, 0x2f) : Qt::white);
    const QColor ink = lit       ? Qt::white
                       : m_muted ? QColor(0xd3, 0xd3, 0xd3)
                       : dark    ? QColor(0xe8, 0xe8, 0xea)
                                 : Qt::black;
    const QColor iconInk = lit ? Qt::white : dark ? QColor(0xa0, 0xa2, 0xa8) : QColor(0x6b, 0x6d, 0x72);
    const qreal s = (m_kind == Title) ? 0 : exportItemIconSize;
    const qreal iconY = std::round((H - s) / 2);
    if (m_kind == Team || (m_kind == Title && !m_teamIcon.isNull())) {
        if (!m_teamIcon.isNull())
            painter.drawImage(QRectF(8, 8, 16, 16), m_teamIcon);
        else {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(QColor(0x4c, 0x81, 0xff));
            painter.setPen(Qt::NoPen);
            painter.drawRoundedRect(QRectF(8, 8, 16, 16), 3, 3);
            painter.setPen(Qt::white);
            QFont initial = exportItemFont();
            initial.setPixelSize(10);
            initial.setBold(true);
            painter.setFont(initial);
            painter.drawText(QRectF(8, 8, 16, 16), Qt::AlignCenter, m_title.left(1).toUpper());
        }
    } else if (s > 0) {
        drawIcon(painter, QRectF(8, iconY, s, s), iconInk);
    }
    painter.setFont(exportItemFont());
    const QFontMetricsF metrics(painter.font());
    const qreal x = (m_kind == Title) ? 31 : 8 + s + 6;
    const qreal available = W - (8 + s) - 16 - (m_starred ? s : 0);
    const QString text = TRZemlaExportTitle::fitted(m_title, metrics, available);
    const qreal h = metrics.height();
    painter.setPen(ink);
    painter.drawText(QRectF(x, std::round((H - h) / 2), available, h), Qt::AlignLeft | Qt::AlignVCenter, text);
    if (m_starred) {
        // The star mark at the right end.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath star;
        const QPointF c(W - s / 2 - 10, H / 2);
        for (int i = 0; i < 10; ++i) {
            const qreal r = (i % 2 == 0) ? 6.5 : 2.8;
            const qreal angle = -M_PI / 2 + i * M_PI / 5;
            const QPointF p = c + QPointF(r * std::cos(angle), r * std::sin(angle));
            i == 0 ? star.moveTo(p) : star.lineTo(p);
        }
        star.closeSubpath();
        painter.fillPath(star, lit ? QColor(Qt::white) : QColor(0xf5, 0xb3, 0x1b));
        painter.restore();
    }
    // A one-point rule under every row but the list's rows that are already separated by colour.
    painter.fillRect(QRectF(0, H - 1, W, 1), dark ? QColor(0x3a, 0x3b, 0x3f) : QColor(0xeb, 0xeb, 0xeb));
}
