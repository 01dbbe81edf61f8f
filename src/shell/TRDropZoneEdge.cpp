#include "shell/TRDropZoneEdge.h"

#include "foundation/TRCaptureKeepOut.h"
#include "foundation/ui/TRUnmanagedWindowIcon.h"
#include "platform/TRX11DragWatch.h"
#include "shell/TRDropAreaWindow.h"
#include "shell/TRStatusItemView.h"

#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

TRDropZoneEdge::TRDropZoneEdge(TRDropAreaWindow& zone, TRX11DragWatch* drags)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                           | Qt::X11BypassWindowManagerHint)
    , m_zone(zone)
    , m_drags(drags)
{
    setWindowTitle(QStringLiteral("Drop Zone Edge"));
    // It paints the screen below it, which a Wayland session's X server cannot read.
    TRCaptureKeepOut::markForSnapshots(*this);
    setAcceptDrops(true);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_openTimer.setSingleShot(true);
    m_openTimer.setInterval(openDelayMs);
    connect(&m_openTimer, &QTimer::timeout, this, [this] { m_zone.showForDrag(); });
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(closeDelayMs);
    connect(&m_closeTimer, &QTimer::timeout, this, &TRDropZoneEdge::closeDropWindow);
    // Screens come and go, and change their size.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &TRDropZoneEdge::place);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &TRDropZoneEdge::place);
    // No window manager sees the strip: it carries no icon.
    TRUnmanagedWindowIcon::apply(*this);
    if (m_drags)
        connect(m_drags, &TRX11DragWatch::draggingChanged, this, &TRDropZoneEdge::dragging);
}

TRDropZoneEdge::~TRDropZoneEdge() = default;

QRect TRDropZoneEdge::edgeRect(const QRect& icon, const QRect& screen)
{
    if (!icon.isEmpty() && icon.center().y() > screen.center().y())
        return {screen.left(), screen.bottom() + 1 - thickness, screen.width(), thickness};
    return {screen.left(), screen.top(), screen.width(), thickness};
}

void TRDropZoneEdge::follow(TRStatusItemView* view)
{
    m_view = view;
    m_following = true;
    dragging(m_drags && m_drags->isDragging());
}

void TRDropZoneEdge::dragging(bool running)
{
    if (!running || !m_following) {
        m_openTimer.stop();
        QWidget::hide();
        return;
    }
    // Over whatever came to the edge since the last drag, with what lies there now.
    place();
    show();
    raise();
}

void TRDropZoneEdge::place()
{
    const QRect icon = m_view ? m_view->screenRect() : QRect();
    QScreen* screen = icon.isEmpty() ? nullptr : QGuiApplication::screenAt(icon.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    connect(screen, &QScreen::geometryChanged, this, &TRDropZoneEdge::place, Qt::UniqueConnection);
    const QRect edge = edgeRect(icon, screen->geometry());
    const bool shown = isVisible();
    // Away between drags: the picture is taken when the next one starts.
    if (!shown && !(m_drags && m_drags->isDragging())) {
        setGeometry(edge);
        return;
    }
    // What lies there without the strip.
    if (shown)
        QWidget::hide();
    const QPoint inScreen = edge.topLeft() - screen->geometry().topLeft();
    m_under = screen->grabWindow(0, inScreen.x(), inScreen.y(), edge.width(), edge.height());
    setGeometry(edge);
    if (shown)
        show();
}

void TRDropZoneEdge::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
    m_closeTimer.stop();
    m_openTimer.stop();
    if (!m_zone.isVisible())
        m_openTimer.start();
}

void TRDropZoneEdge::dragMoveEvent(QDragMoveEvent* event)
{
    // Taken in, so that leaving is heard; nothing is dropped here.
    event->accept();
    event->setDropAction(Qt::IgnoreAction);
}

void TRDropZoneEdge::dragLeaveEvent(QDragLeaveEvent*)
{
    m_closeTimer.start();
}

void TRDropZoneEdge::dropEvent(QDropEvent* event)
{
    // A drag that ends here ends the zone too.
    m_openTimer.stop();
    event->ignore();
    if (!m_zone.view()->isMouseIn())
        m_zone.hide();
}

void TRDropZoneEdge::closeDropWindow()
{
    // A drag that left before the zone opened opens nothing.
    if (m_openTimer.isActive()) {
        m_openTimer.stop();
        return;
    }
    if (!m_zone.view()->isMouseIn())
        m_zone.hide();
}

void TRDropZoneEdge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_under.isNull())
        painter.fillRect(rect(), palette().window());
    else
        painter.drawPixmap(rect(), m_under);
}
