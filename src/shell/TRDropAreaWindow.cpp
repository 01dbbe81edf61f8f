#include "shell/TRDropAreaWindow.h"

#include "foundation/TRCaptureKeepOut.h"
#include "foundation/TRStrings.h"
#include "platform/TRCompositorWatch.h"
#include "shell/TRDropZoneEdge.h"
#include "shell/TRStatusItemView.h"
#include "upload/TRServerManager.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

TRDropAreaWindow::TRDropAreaWindow(Environment environment)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_env(std::move(environment))
{
    setWindowTitle(TRStrings::getSystemLanguage() == 1 ? QStringLiteral("Зона перетаскивания")
                                                       : QStringLiteral("Drop Zone"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    TRCaptureKeepOut::mark(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    TRDropAreaView::Environment view = m_env.view;
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(int(hideAfterLeaveSeconds * 1000));
    connect(&m_hideTimer, &QTimer::timeout, this, &TRDropAreaWindow::hideIfNeeded);
    view.hideIfNeeded = [this] { m_hideTimer.start(); };
    m_view = new TRDropAreaView(view, this);
    layout->addWidget(m_view);
    m_edge = std::make_unique<TRDropZoneEdge>(*this, m_env.drags);
    if (m_env.compositor)
        connect(m_env.compositor, &TRCompositorWatch::compositedChanged, this, &TRDropAreaWindow::shape);
}

TRDropAreaWindow::~TRDropAreaWindow() = default;

void TRDropAreaWindow::setStatusItemView(TRStatusItemView* view)
{
    m_statusItemView = view;
    m_edge->follow(view);
}

QPoint TRDropAreaWindow::placement(const QRect& icon, const QSize& size, const QRect& available)
{
    if (icon.isEmpty())
        return {available.right() + 1 - size.width(), available.top()};
    int x = icon.center().x() - size.width() / 2;
    x = std::clamp(x, available.left(), available.right() + 1 - size.width());
    // Under an icon at the top, over one in a bottom panel.
    const int y = icon.center().y() < available.center().y() ? icon.bottom() + 1 : icon.top() - size.height();
    return {x, y};
}

void TRDropAreaWindow::place()
{
    const QRect icon = m_statusItemView ? m_statusItemView->screenRect() : QRect();
    QScreen* screen = icon.isEmpty() ? QGuiApplication::primaryScreen() : QGuiApplication::screenAt(icon.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    adjustSize();
    const QPoint corner = placement(icon, m_view->size(), screen->availableGeometry());
    // Over a bar at the bottom the panel does not hang from anything: its top is rounded too.
    m_view->setRoundedTop(corner.y() + m_view->height() / 2 > screen->availableGeometry().center().y());
    move(corner);
    shape();
}

void TRDropAreaWindow::shape()
{
    const bool composited = !m_env.compositor || m_env.compositor->isComposited();
    m_view->setDrawsShadow(composited);
    if (composited) {
        clearMask();
        return;
    }
    // The view fills the window (its layout has no margins), whatever place the layout has
    // given it so far.
    setMask(QRegion(m_view->panelPath().toFillPolygon().toPolygon()));
}

void TRDropAreaWindow::show()
{
    open(true);
}

void TRDropAreaWindow::showForDrag()
{
    open(false);
}

void TRDropAreaWindow::open(bool activate)
{
    // A hide still pending from the last drop must not close the panel just opened.
    m_hideTimer.stop();
    // Services and the sign-in may have changed since the last time.
    m_view->setFolders({});
    place();
    QWidget::show();
    raise();
    if (activate)
        activateWindow();
    if (m_env.folders && m_view->isSignedIn())
        m_env.folders->loadFolderList(this);
}

void TRDropAreaWindow::hide()
{
    QWidget::hide();
}

void TRDropAreaWindow::hideIfNeeded()
{
    if (!m_view->isMouseIn())
        hide();
}

void TRDropAreaWindow::foldersLoaded(const QJsonArray& folders)
{
    m_view->setFolders(folders);
    if (isVisible())
        place();
}

void TRDropAreaWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        hide();
    else
        QWidget::keyPressEvent(event);
}
