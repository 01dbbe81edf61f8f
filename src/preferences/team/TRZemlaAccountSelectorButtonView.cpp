#include "preferences/team/TRZemlaAccountSelectorButtonView.h"

#include "foundation/TRDarkTheme.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// Each service's colour for its drawn logo.
QColor serviceLogoColour(int service)
{
    static const QColor colours[]
        = {QColor(0x4a, 0x15, 0x4b), QColor(0xf0, 0x6a, 0x6a), QColor(0xe0, 0x4b, 0x3c), QColor(0x1c, 0xb7, 0x6b),
           QColor(0x26, 0x84, 0xff), QColor(0xb3, 0x2d, 0x24), QColor(0x51, 0x7a, 0x9e)};
    return service >= 0 && service < 7 ? colours[service] : QColor(Qt::gray);
}
} // namespace

TRZemlaAccountSelectorButtonView::TRZemlaAccountSelectorButtonView(int service, std::function<void(int)> selected,
                                                                   QWidget* parent)
    : QWidget(parent)
    , m_service(service)
    , m_onSelect(std::move(selected))
{
    setToolTip(nameOfService(service));
}

QString TRZemlaAccountSelectorButtonView::nameOfService(int service)
{
    static const char* names[] = {"Slack", "Asana", "Assembla", "Basecamp", "Jira", "Redmine", "Pivotal Tracker"};
    return service >= 0 && service < 7 ? QString::fromLatin1(names[service]) : QString();
}

void TRZemlaAccountSelectorButtonView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!rect().contains(event->position().toPoint()))
        return;
    if (m_onSelect)
        m_onSelect(m_service);
}

void TRZemlaAccountSelectorButtonView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int W = width(), H = height();
    const bool dark = TRDarkTheme::isDarkMode();
    if (m_selected) {
        // The chosen service joins the page beside it.
        painter.fillRect(rect(), dark ? QColor(0x31, 0x32, 0x34) : QColor(0xec, 0xec, 0xec));
        painter.fillRect(QRect(0, 0, 3, H), QColor(0x67, 0xa1, 0xf8));
    } else {
        painter.fillRect(rect(), QColor(0x2e, 0x30, 0x37));
    }
    // The logo: the service's initial on its colour (grey while another service is shown).
    const QRectF logo(W / 2.0 - 13, 6, 26, 26);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_selected || m_service == 0 ? serviceLogoColour(m_service) : QColor(0x6e, 0x6f, 0x73));
    painter.drawRoundedRect(logo, 6, 6);
    QFont initial = font();
    initial.setPixelSize(15);
    initial.setBold(true);
    painter.setFont(initial);
    painter.setPen(Qt::white);
    painter.drawText(logo, Qt::AlignCenter, nameOfService(m_service).left(1));
    QFont caption = font();
    caption.setPixelSize(m_service == 6 ? 8 : 9);
    painter.setFont(caption);
    painter.setPen(m_selected && !dark ? Qt::black : Qt::white);
    if (m_service == 6) {
        painter.drawText(QRectF(0, H - 20, W, 10), Qt::AlignCenter, QStringLiteral("Pivotal"));
        painter.drawText(QRectF(0, H - 11, W, 10), Qt::AlignCenter, QStringLiteral("Tracker"));
    } else {
        painter.drawText(QRectF(0, H - 17, W, 14), Qt::AlignCenter, nameOfService(m_service));
    }
    if (!m_selected && m_service != 6) {
        painter.fillRect(QRect(W - 2, 0, 1, H), QColor(0xa3, 0xa3, 0xa3));
        painter.fillRect(QRect(W - 1, 0, 1, H), QColor(0xc0, 0xc0, 0xc0));
        if (!m_prev)
            painter.fillRect(QRect(0, H - 2, W - 2, 2), QColor(0x6e, 0x6f, 0x71));
    }
}
