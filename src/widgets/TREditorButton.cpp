/*
 * Shows a button by copying one of five cached images, and runs the state changes that choose
 * among them. rebuildCache() renders each state through the virtual drawCache(), and paintEvent()
 * copies the one cachedState() names. The mouse handlers change the state and ask for a repaint
 * without rendering anew. Pressed is a latch: entering, leaving and releasing do not alter it.
 */
#include "widgets/TREditorButton.h"

#include "widgets/TRControlArt.h"
#include "widgets/TRMouseTrackerDelegate.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>

namespace {

// Cached and Normal share the empty suffix, so both use the plain slices, such as
// "btnEditor2_left".
QString stateSuffix(int state)
{
    switch (state) {
    case TREditorButton::Hovered:
        return QStringLiteral("Hovered");
    case TREditorButton::Down:
        return QStringLiteral("Down");
    case TREditorButton::Pressed:
        return QStringLiteral("Pressed");
    default:
        return {};
    }
}

// The button that shows the pointing hand while hovered.
constexpr qint64 linkTag = 30;

} // namespace

TREditorButton::TREditorButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover, false);
    setTag(0);
}

TREditorButton::~TREditorButton() = default;

QString TREditorButton::title() const
{
    // Needs the application object to exist. Off its thread the text is returned even when an
    // alternate title is set.
    if (QThread::currentThread() == QCoreApplication::instance()->thread() && !m_alternateTitle.isEmpty())
        return m_alternateTitle;
    return text();
}

void TREditorButton::setTag(qint64 tag)
{
    m_tag = tag;
    // Tag 23 gives place 3 (Last) and style "2"; 30 gives Alone and "3"; 47 gives Alone and "4",
    // as 7 is above 3.
    const qint64 place = tag % 10;
    m_position = place > 3 ? Alone : int(place);
    m_style = tag < 10 ? QString() : QString::number(tag / 10);
}

void TREditorButton::press()
{
    setState(Pressed);
}

void TREditorButton::unpress()
{
    setState(Normal);
}

void TREditorButton::setState(int state)
{
    m_state = state;
    update();
}

QString TREditorButton::sliceName(const QString& part, const QString& style, int state)
{
    return QStringLiteral("btnEditor%1_%2%3").arg(style, part, stateSuffix(state));
}

QImage TREditorButton::renderState(int state, qreal devicePixelRatio)
{
    const QSize points = size();
    if (points.isEmpty())
        return {};
    QImage picture(points * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    const int kept = m_state;
    // Drawing code reads m_state to choose its pictures, so the wanted state is put in for the
    // drawing and the real one restored after it. setState() would not do: it asks for a repaint,
    // and this also runs from within paintEvent().
    m_state = state;
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        drawCache(painter, QRectF(QPointF(0, 0), QSizeF(points)));
    }
    m_state = kept;
    return picture;
}

void TREditorButton::updateCache()
{
    rebuildCache();
    update();
}

void TREditorButton::rebuildCache()
{
    const qreal ratio = devicePixelRatioF();
    // The states are the indices 0 to 4 of m_cache; a further state needs a larger array.
    for (int state = Cached; state <= Pressed; ++state)
        m_cache[state] = renderState(state, ratio);
}

QImage TREditorButton::cacheImage(int state) const
{
    return state >= 0 && state < int(m_cache.size()) ? m_cache[state] : QImage();
}

bool TREditorButton::cacheFits() const
{
    // One image can stand for all five because they are built together. The size test repeats the
    // multiplication of renderState(), so both round alike: 25 points at ratio 1.5 is 38 pixels
    // each time.
    const QImage& any = m_cache[Normal];
    return !any.isNull() && any.devicePixelRatio() == devicePixelRatioF() && any.size() == size() * devicePixelRatioF();
}

void TREditorButton::drawCache(QPainter& painter, const QRectF& rect)
{
    drawBackground(painter, rect);
}

void TREditorButton::drawBackground(QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const qreal x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const QString left = sliceName(QStringLiteral("left"), m_style, m_state);
    const QString center = sliceName(QStringLiteral("center"), m_style, m_state);
    const QString right = sliceName(QStringLiteral("right"), m_style, m_state);
    const QString border = QStringLiteral("btnEditor_border");
    // Side by side, the buttons of a group read as one bar: caps at the ends, one-point joints.
    switch (m_position) {
    // In a 40-point button the cap covers 0 to 3, the centre 3 to 40 and the joint 39 to 40. The
    // joint overlaps the centre and so must be drawn after it.
    case First:
        TRControlArt::draw(painter, left, QRectF(x, y, 3, h));
        TRControlArt::draw(painter, center, QRectF(x + 3, y, w - 3, h));
        TRControlArt::draw(painter, border, QRectF(x + w - 1, y + 1, 1, h - 2));
        break;
    case Middle:
        TRControlArt::draw(painter, center, QRectF(x, y, w - 1, h));
        TRControlArt::draw(painter, border, QRectF(x + w - 1, y + 1, 1, h - 2));
        break;
    case Last:
        TRControlArt::draw(painter, center, QRectF(x, y, w - 3, h));
        TRControlArt::draw(painter, right, QRectF(x + w - 3, y, 3, h));
        break;
    default:
        TRControlArt::draw(painter, left, QRectF(x, y, 3, h));
        TRControlArt::draw(painter, center, QRectF(x + 3, y, w - 6, h));
        TRControlArt::draw(painter, right, QRectF(x + w - 3, y, 3, h));
        break;
    }
    painter.restore();
}

void TREditorButton::paintEvent(QPaintEvent*)
{
    // Made for another size or screen (or never made): made again before it is shown.
    if (!cacheFits())
        rebuildCache();
    QPainter painter(this);
    // The index is not checked here, so an override of cachedState() must stay within 0 to 4.
    painter.drawImage(rect(), m_cache[cachedState()]);
}

void TREditorButton::mousePressEvent(QMouseEvent* event)
{
    // A latched button with another title than the two below stays latched, and m_checkPressed
    // keeps its earlier value.
    if (event->button() == Qt::LeftButton) {
        if (m_state != Pressed) {
            m_checkPressed = false;
            setState(Down);
        } else if (text() == QLatin1String("btnEditor_thickness") || text() == QLatin1String("btnEditor_eye")) {
            // These toggle their panel: a click while latched closes it.
            m_checkPressed = true;
            setState(Down);
        }
    }
    QAbstractButton::mousePressEvent(event);
}

void TREditorButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The action runs first (a tool's action latches its own button), then the state follows.
    QPointer<TREditorButton> alive(this);
    // The base class emits clicked() in this call, and a slot may delete the button; the guard is
    // tested before any member is used again.
    QAbstractButton::mouseReleaseEvent(event);
    if (alive && event->button() == Qt::LeftButton)
        mouseUpStep();
}

void TREditorButton::mouseUpStep()
{
    // If the action called press(), the latch stays. A latched toggle button became Down on the
    // press, so it ends up unlatched here unless its action latches it again.
    if (m_state != Pressed)
        setState(m_mouseIn ? Hovered : Normal);
}

void TREditorButton::enterEvent(QEnterEvent* event)
{
    // Only Normal turns into Hovered, so a latched button keeps its look under the pointer.
    if (m_state == Normal)
        setState(Hovered);
    if (m_tag == linkTag)
        setCursor(Qt::PointingHandCursor);
    if (m_delegate)
        m_delegate->mouseEntered(this);
    // Set after the delegate has run, while leaveEvent() clears it before: a delegate reading
    // mouseIn() from mouseEntered() still gets the old value.
    m_mouseIn = true;
    QAbstractButton::enterEvent(event);
}

void TREditorButton::leaveEvent(QEvent* event)
{
    if (m_state == Hovered || m_state == Down)
        setState(Normal);
    if (m_tag == linkTag)
        unsetCursor();
    m_mouseIn = false;
    if (m_delegate)
        m_delegate->mouseExited(this);
    QAbstractButton::leaveEvent(event);
}
