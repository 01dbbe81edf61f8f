#include "widgets/TRWidthSlider.h"

#include "foundation/TRGeometry.h"
#include "foundation/TRNotificationCenter.h"
#include "widgets/TRControlArt.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>

const QString TRWidthSlider::editorWidthPlus = QStringLiteral("editor width +");
const QString TRWidthSlider::editorWidthMinus = QStringLiteral("editor width -");

namespace {

// The slider that follows the menu's width items. It stops following when it is destroyed, and
// the next slider drawn takes over.
QPointer<TRWidthSlider>& menuFollower()
{
    static QPointer<TRWidthSlider> follower;
    return follower;
}

constexpr int trackStart = 14;
constexpr int trackEnd = 86;
constexpr int trackLength = 72;

} // namespace

TRWidthSlider::TRWidthSlider(TRNotificationCenter* notifications, QWidget* parent)
    : QAbstractSlider(parent)
    , m_notifications(notifications)
{
    setFocusPolicy(Qt::NoFocus);
    setOrientation(Qt::Horizontal);
}

TRWidthSlider::~TRWidthSlider()
{
    if (m_notifications)
        m_notifications->removeObserver(this);
}

int TRWidthSlider::valueAt(int x) const
{
    // Each value owns the stretch of the track around the place its knob is drawn at, so every
    // one of them can be reached with the pointer (ten fixed steps would skip one of twelve).
    const int span = maximum() - minimum();
    if (span <= 0)
        return minimum();
    return minimum() + int(std::lround(double(x - trackStart) * span / trackLength));
}

void TRWidthSlider::sendAction()
{
    emit activated();
}

void TRWidthSlider::widthInc()
{
    setValue(value() + 2);
    sendAction();
    update();
}

void TRWidthSlider::widthDec()
{
    setValue(value() - 2);
    sendAction();
    update();
}

void TRWidthSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int x = int(event->position().x());
    if (x < trackStart || x > trackEnd) {
        setValue(x < trackStart ? minimum() : maximum());
    } else {
        m_isDragStarted = true;
        setValue(valueAt(x));
    }
    sendAction();
    update();
}

void TRWidthSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_isDragStarted)
        return;
    setValue(valueAt(int(event->position().x())));
    sendAction();
    update();
}

void TRWidthSlider::mouseReleaseEvent(QMouseEvent*)
{
    m_isDragStarted = false;
}

void TRWidthSlider::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}

void TRWidthSlider::followMenu()
{
    if (!m_notifications || menuFollower())
        return;
    menuFollower() = this;
    m_notifications->addObserver(editorWidthPlus, this,
                                 [this](const QString&, const QObject*, const QVariantMap&) { widthInc(); });
    m_notifications->addObserver(editorWidthMinus, this,
                                 [this](const QString&, const QObject*, const QVariantMap&) { widthDec(); });
}

void TRWidthSlider::paintEvent(QPaintEvent*)
{
    followMenu();
    m_isCached = true;
    const qreal h = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Places are measured from the bottom edge.
    const auto draw = [&](const char* name, const QRectF& yUp) {
        TRControlArt::draw(painter, QLatin1String(name), TRGeometry::flipped(yUp, h));
    };
    draw("sldrCircleSmall", QRectF(0, std::round((h - 8) / 2), 8, 8));
    draw("sldrLine", QRectF(trackStart, std::round((h - 6) / 2), trackLength, 6));
    const int span = maximum() - minimum();
    const qreal knobX = std::round(span > 0 ? double(value() - minimum()) * trackLength / span + 7 : 7);
    draw("sldrCircleCenter", QRectF(knobX, std::round(h / 2 - 7), 14, 14));
    draw("sldrCircleBig", QRectF(91, std::round((h - 16) / 2), 16, 16));
}
