#include "recorder/webcam/TRWebcamButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace {
// The blue buttons lead on; the dark ones step aside.
bool isBlue(const QString& name)
{
    return name == QLatin1String("snap") || name == QLatin1String("accept") || name == QLatin1String("video");
}

// The button's picture, drawn from the program's resources (no font need have a glyph for it).
QString glyphFile(const QString& name)
{
    return QStringLiteral(":/icons/webcam/%1.svg").arg(name);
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
    QSvgRenderer glyph(glyphFile(m_name));
    if (!glyph.isValid())
        return;
    const int side = std::min({24, width() - 4, height() - 4});
    QRectF place(0, 0, side, side);
    place.moveCenter(QRectF(rect()).center() + QPointF(0, m_state == 2 ? 1 : 0));
    glyph.render(&painter, place);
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
