#include "recorder/webcam/TRWebcamButton.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// The blue buttons lead on; the dark ones step aside.
bool isBlue(const QString& name)
{
    return name == QLatin1String("snap") || name == QLatin1String("accept") || name == QLatin1String("video");
}

QString glyph(const QString& name)
{
    if (name == QLatin1String("snap"))
        return QStringLiteral("📷");
    if (name == QLatin1String("accept"))
        return QStringLiteral("✓");
    if (name == QLatin1String("cancel"))
        return QStringLiteral("✕");
    if (name == QLatin1String("resnap"))
        return QStringLiteral("↺");
    if (name == QLatin1String("video"))
        return QStringLiteral("●");
    if (name == QLatin1String("stopRecord"))
        return QStringLiteral("■");
    if (name == QLatin1String("settings"))
        return QStringLiteral("⚙");
    return {};
}
} // namespace

TRWebcamButton::TRWebcamButton(const QString& name, const QRect& frame, QWidget* parent)
    : QAbstractButton(parent)
    , m_name(name)
{
    setObjectName(name);
    setGeometry(frame);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void TRWebcamButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = isBlue(m_name) ? QColor(36, 132, 230) : QColor(40, 40, 40, 220);
    const QColor fill = m_state == 2 ? base.darker(130) : m_state == 1 ? base.lighter(120) : base;
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    QFont font = painter.font();
    font.setPixelSize(22);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect().translated(0, m_state == 2 ? 1 : 0), Qt::AlignCenter, glyph(m_name));
}

void TRWebcamButton::enterEvent(QEnterEvent*)
{
    m_mouseIn = true;
    m_state = m_mousePressed ? 2 : 1;
    update();
}

void TRWebcamButton::leaveEvent(QEvent*)
{
    m_mouseIn = false;
    m_state = 0;
    update();
}

void TRWebcamButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_mousePressed = true;
    m_mouseIn = true;
    m_state = 2;
    update();
}

void TRWebcamButton::mouseMoveEvent(QMouseEvent* event)
{
    // A press keeps the pointer: in or out follows the pointer over the bounds.
    if (!m_mousePressed)
        return;
    const bool in = rect().contains(event->position().toPoint());
    if (in != m_mouseIn) {
        m_mouseIn = in;
        m_state = in ? 2 : 0;
        update();
    }
}

void TRWebcamButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_mousePressed)
        return;
    m_mousePressed = false;
    m_mouseIn = rect().contains(event->position().toPoint());
    if (m_mouseIn) {
        m_state = 1;
        if (m_delegate)
            m_delegate(m_name);
    } else {
        m_state = 0;
    }
    update();
}
