#include "shell/TRStatusItemView.h"

#include "shell/TRAppIconEngine.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QWindow>

#include <algorithm>

using namespace std::chrono_literals;

namespace {
constexpr auto statusItemFrameInterval = 500ms;
constexpr auto statusItemStopDelay = 500ms;

// The camera of our artwork, reduced to its shape: the white lens stays a hole, so the tinted
// icon still reads as a camera. Made when drawn from the pictures the build rendered (they lie in
// the library), so that a waiting program keeps no copy of it.
QImage statusItemShape()
{
    QImage mask = TRAppIconEngine::picture(TRStatusItemView::iconSize).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < mask.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            const QRgb pixel = line[x];
            const int lightest = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            const int alpha = lightest > 200 ? 0 : qAlpha(pixel);
            line[x] = qRgba(0, 0, 0, alpha);
        }
    }
    return mask;
}

QImage statusItemTinted(const QImage& shape, bool white)
{
    QImage tinted = shape.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&tinted);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), white ? Qt::white : Qt::black);
    return tinted;
}
} // namespace

TRStatusItemView::TRStatusItemView(Environment environment, QObject* parent)
    : QObject(parent)
    , m_env(std::move(environment))
{
    // Whoever posts these (the S3 bucket list stops it) reaches the animation.
    m_env.notifications.addObserver(
        TRNotificationName::stopLoadingAnimation, this,
        [this](const QString&, const QObject*, const QVariantMap&) { stopLoadingAnimation(); });
    m_env.notifications.addObserver(
        TRNotificationName::startLoadingAnimation, this,
        [this](const QString&, const QObject*, const QVariantMap&) { startLoadingAnimation(); });
}

TRStatusItemView::~TRStatusItemView()
{
    m_env.notifications.removeObserver(this);
    m_env.scheduler.cancel(m_timer);
}

void TRStatusItemView::setStatusItem(QSystemTrayIcon* statusItem)
{
    m_statusItem = statusItem;
    m_isMenuOpened = false;
    if (m_statusItem) {
        // Both buttons open the menu: the context menu opens on its own, a left click here.
        connect(m_statusItem, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger && m_menu)
                m_menu->popup(QCursor::pos());
        });
    }
    redraw();
}

void TRStatusItemView::setMenu(QMenu* menu)
{
    if (m_menu)
        disconnect(m_menu, nullptr, this, nullptr);
    m_menu = menu;
    if (m_menu) {
        connect(m_menu, &QMenu::aboutToShow, this, &TRStatusItemView::menuWillOpen);
        connect(m_menu, &QMenu::aboutToHide, this, &TRStatusItemView::menuDidClose);
    }
    if (m_statusItem)
        m_statusItem->setContextMenu(menu);
}

void TRStatusItemView::menuWillOpen()
{
    m_isMenuOpened = true;
    redraw();
    m_env.notifications.post(TRNotificationName::newLastUpload);
    m_env.notifications.post(TRNotificationName::checkClipboardForStatusMenu);
}

void TRStatusItemView::menuDidClose()
{
    m_isMenuOpened = false;
    redraw();
}

void TRStatusItemView::subscribeToProgress()
{
    std::call_once(m_progressSubscription, [this] {
        m_env.notifications.addObserver(TRNotificationName::showProgressWithNumber, this,
                                        [this](const QString&, const QObject*, const QVariantMap& info) {
                                            // Observers run on the main thread.
                                            m_progressValue = info.value(progressKey).toDouble();
                                            redraw();
                                        });
    });
}

void TRStatusItemView::startLoadingAnimation()
{
    subscribeToProgress();
    // The scheduler runs this on the main thread, whichever thread asked.
    m_env.scheduler.singleShot(0ms, [this] {
        m_loading = true;
        redraw();
        if (m_timer && m_env.scheduler.isActive(m_timer))
            return;
        m_env.scheduler.cancel(m_timer);
        m_timer = m_env.scheduler.repeating(statusItemFrameInterval, [this] { renewImage(); });
    });
}

void TRStatusItemView::stopLoadingAnimation()
{
    m_env.scheduler.singleShot(statusItemStopDelay, [this] {
        m_progressValue = 0.0;
        m_loading = false;
        redraw();
        m_env.scheduler.cancel(m_timer);
        m_timer = 0;
        m_num = 0;
        renewImage();
    });
}

void TRStatusItemView::renewImage()
{
    ++m_num;
    redraw();
}

QImage TRStatusItemView::trayIcon(bool white)
{
    return statusItemTinted(statusItemShape(), white);
}

QImage TRStatusItemView::loadingFrame(int index, bool white)
{
    // Frame 1 is the camera with its lens open, frame 0 with the lens closed: a blinking shutter.
    QImage shape = statusItemShape();
    if (index == 0) {
        QPainter painter(&shape);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        const qreal scale = shape.width() / 64.0;
        painter.drawEllipse(QPointF(32 * scale, 33 * scale), 12 * scale, 12 * scale);
    }
    return statusItemTinted(shape, white);
}

QImage TRStatusItemView::currentImage() const
{
    const bool white = (m_env.isDarkMode && m_env.isDarkMode()) || m_isMenuOpened;
    // A known positive progress shows the plain icon in place of the frames.
    if (m_loading && !(m_progressValue > 0.0))
        return loadingFrame(m_num % 2 == 0 ? 1 : 0, white);
    return trayIcon(white);
}

QIcon TRStatusItemView::trayIconForPanel() const
{
    // At rest the panel is given the theme's icon by name, so that its theme and scaling apply;
    // the loading frames and the menu's highlight are pictures of their own.
    const bool atRest = !m_loading && !m_isMenuOpened;
    if (atRest && QIcon::hasThemeIcon(QStringLiteral("tavrilen")))
        return QIcon::fromTheme(QStringLiteral("tavrilen"));
    return QIcon(QPixmap::fromImage(currentImage()));
}

QRect TRStatusItemView::screenRect() const
{
    const QRect reported = m_statusItem ? m_statusItem->geometry() : QRect();
    if (reported.isEmpty())
        return reported;
    // An icon embedded in an X panel (XEmbed) reports its place inside the panel; its own window
    // knows where it is on the screen.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QSystemTrayIconSys") && widget->windowHandle() && widget->size() == reported.size())
            return QRect(widget->windowHandle()->mapToGlobal(QPoint(0, 0)), reported.size());
    return reported;
}

void TRStatusItemView::redraw()
{
    if (m_statusItem)
        m_statusItem->setIcon(trayIconForPanel());
    emit imageChanged();
}
