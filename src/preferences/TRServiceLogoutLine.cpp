#include "preferences/TRServiceLogoutLine.h"

#include "foundation/TRGeometry.h"
#include "foundation/TRStrings.h"
#include "foundation/ui/TRLabel.h"

#include <cmath>

namespace {
TRLabel* makeLogoutLineLabel(bool bold, const QColor& color, QWidget* parent)
{
    auto* label = new TRLabel(QString(), parent);
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(12);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setGeometry(0, 0, 1, 18);
    return label;
}
} // namespace

TRServiceLogoutLine::TRServiceLogoutLine(QWidget* parent)
    : QWidget(parent)
    , m_usernameLabel(makeLogoutLineLabel(false, QColor(0xa6, 0xa6, 0xa6), this))
    , m_logoutLabel(makeLogoutLineLabel(true, QColor(0x85, 0x85, 0x85), this))
{
    m_usernameLabel->setObjectName(QStringLiteral("usernameLabel"));
    m_logoutLabel->setObjectName(QStringLiteral("logoutLabel"));
    m_usernameLabel->hide();
}

void TRServiceLogoutLine::setLogged(bool logged)
{
    m_logged = logged;
    m_usernameLabel->setVisible(logged);
    m_logoutLabel->setText(TRStrings::text(QStringLiteral("SettingsWindow"),
                                           logged ? QStringLiteral("TRLogoutString") : QStringLiteral("TRLoginString")));
    m_logoutLabel->sizeToFit();
    updateLayout();
}

void TRServiceLogoutLine::setUsername(const QString& username)
{
    m_username = username;
    m_usernameLabel->setText(username + QStringLiteral(" \u2014 "));
    updateLayout();
}

void TRServiceLogoutLine::updateLayout()
{
    const qreal lineHeight = height();
    const auto place = [lineHeight](TRLabel* label, qreal x, qreal width) {
        const qreal h = label->height();
        const QRectF frame(x, std::round((lineHeight - h) / 2), width, h);
        label->setGeometry(TRGeometry::flipped(frame, lineHeight).toRect());
    };
    if (m_logged) {
        m_usernameLabel->sizeToFit();
        const int total = int(std::trunc(qreal(m_usernameLabel->width()) + m_logoutLabel->width()));
        const int x = int(std::trunc((width() - total) / 2.0));
        place(m_usernameLabel, x, m_usernameLabel->width());
        place(m_logoutLabel, x + m_usernameLabel->width(), m_logoutLabel->width());
    } else {
        // Centred by its text, then made wider so the left-aligned text stays put and never wraps.
        const qreal w = m_logoutLabel->sizeHint().width();
        place(m_logoutLabel, std::round((width() - w) / 2), w + 200);
    }
}

void TRServiceLogoutLine::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateLayout();
}
