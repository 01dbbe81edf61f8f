#include "support/GuiTestWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace tavrilen::test {

GuiTestWindow::GuiTestWindow(const QString& title, const QColor& color, const QRect& clientGeometry)
    : m_pixels(clientGeometry.size(), QImage::Format_RGB32)
{
    m_pixels.fill(color);
    setWindowTitle(title);
    setGeometry(clientGeometry);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

GuiTestWindow* GuiTestWindow::gradient(const QString& title, const QRect& clientGeometry)
{
    auto* window = new GuiTestWindow(title, Qt::black, clientGeometry);
    const int w = clientGeometry.width();
    const int h = clientGeometry.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            window->m_pixels.setPixel(x, y, qRgb(x * 255 / std::max(1, w - 1), y * 255 / std::max(1, h - 1), 90));
    return window;
}

QColor GuiTestWindow::expectedColor(const QPoint& clientPixel) const
{
    return m_pixels.pixelColor(clientPixel);
}

void GuiTestWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_pixels);
    m_painted = true;
}

namespace {
xcb_connection_t* toolkitConnection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The window manager's frame around a window as the X server has it (the window's ancestor that
// is a child of the root, border included), on the desktop; empty while no window manager has
// taken the window into a frame of its own.
QRect serverFrame(xcb_connection_t* c, xcb_window_t window)
{
    xcb_window_t current = window;
    for (int depth = 0; depth < 32; ++depth) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr);
        if (!tree)
            return {};
        const xcb_window_t root = tree->root;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE) {
            if (current == window)
                return {};
            xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, current), nullptr);
            if (!g)
                return {};
            const QRect frame(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
            std::free(g);
            return frame;
        }
        current = parent;
    }
    return {};
}

// Where the X server has the window's top-left pixel, on the desktop.
std::optional<QPoint> serverPosition(xcb_connection_t* c, xcb_window_t window)
{
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!g)
        return std::nullopt;
    const xcb_window_t root = g->root;
    std::free(g);
    xcb_translate_coordinates_reply_t* at
        = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr);
    if (!at)
        return std::nullopt;
    const QPoint position(at->dst_x, at->dst_y);
    std::free(at);
    return position;
}
} // namespace

bool GuiTestWindow::showAndWait()
{
    // Framed is what the X server says: the toolkit learns of the frame from events that may
    // come late or not at all on a busy desktop (its frame strut stayed empty there). It must
    // know where the window manager put the client, though: its coordinates are the tests'.
    const auto framed = [this] {
        xcb_connection_t* c = toolkitConnection();
        if (!c)
            return frameGeometry().height() > geometry().height();
        const QRect frame = serverFrame(c, xcb_window_t(winId()));
        const std::optional<QPoint> position = serverPosition(c, xcb_window_t(winId()));
        return frame.height() > height() && position && *position == mapToGlobal(QPoint(0, 0));
    };
    const auto shown
        = [this, framed] { return m_painted && windowHandle() && windowHandle()->isExposed() && framed(); };
    // A loaded desktop may take a while to map, frame and expose a new window; one that still
    // is not there is shown once more (a map or an expose can be lost on a busy server).
    bool ready = false;
    for (int attempt = 0; attempt < 2 && !ready; ++attempt) {
        if (attempt > 0) {
            xcb_connection_t* c = toolkitConnection();
            const std::optional<QPoint> position
                = c ? serverPosition(c, xcb_window_t(winId())) : std::optional<QPoint>();
            qWarning().noquote() << "GuiTestWindow:" << windowTitle() << "not shown after 15 s: painted" << m_painted
                                 << "exposed" << (windowHandle() && windowHandle()->isExposed())
                                 << "frame in the server" << (c ? serverFrame(c, xcb_window_t(winId())) : QRect())
                                 << "client in the server" << position.value_or(QPoint(-1, -1))
                                 << "client in the toolkit" << geometry() << "; shown again";
            hide();
        }
        show();
        raise();
        activateWindow();
        ready = waitUntil(shown, 15000);
    }
    // One more turn lets the toolkit flush what it painted; then the server has it.
    QApplication::processEvents();
    if (ready)
        keepPixelsInServer();
    syncToolkitDisplay();
    return ready;
}

void GuiTestWindow::keepPixelsInServer()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    xcb_connection_t* c = x11->connection();
    const xcb_window_t window = xcb_window_t(winId());
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    const int depth = geometry ? geometry->depth : 0;
    std::free(geometry);
    // 24- and 32-bit windows take the picture's 32-bit pixels as they are.
    if (depth != 24 && depth != 32)
        return;
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, quint8(depth), pixmap, window, quint16(m_pixels.width()), quint16(m_pixels.height()));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    // In bands well under the server's request size.
    const int rowsPerBand = std::max(1, 64 * 1024 / int(m_pixels.bytesPerLine()));
    for (int y = 0; y < m_pixels.height(); y += rowsPerBand) {
        const int rows = std::min(rowsPerBand, m_pixels.height() - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, quint16(m_pixels.width()), quint16(rows), 0, qint16(y),
                      0, quint8(depth), quint32(m_pixels.bytesPerLine() * rows), m_pixels.constScanLine(y));
    }
    const quint32 background = pixmap;
    xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXMAP, &background);
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, pixmap);
}

QRect GuiTestWindow::clientRect() const
{
    return QRect(mapToGlobal(QPoint(0, 0)), size());
}

QRect GuiTestWindow::frameRect() const
{
    // The toolkit's frame strut may lag behind the window manager's frame.
    xcb_connection_t* c = toolkitConnection();
    const QRect frame = c ? serverFrame(c, xcb_window_t(winId())) : QRect();
    return frame.isEmpty() ? frameGeometry() : frame;
}

void syncToolkitDisplay()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    xcb_connection_t* c = x11->connection();
    xcb_flush(c);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

namespace {
bool runXrandr(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xrandr"), arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString millimetres(const QRect& r)
{
    // xrandr wants the physical size too; 96 dpi.
    return QStringLiteral("%1/%2x%3/%4+%5+%6")
        .arg(r.width())
        .arg(r.width() * 254 / 960)
        .arg(r.height())
        .arg(r.height() * 254 / 960)
        .arg(r.x())
        .arg(r.y());
}
} // namespace

bool setMonitors(const QList<QPair<QString, QRect>>& monitors)
{
    resetMonitors();
    for (int i = 0; i < monitors.size(); ++i) {
        // The first monitor takes over the display's one output, the others have none.
        // A leading "*" makes the monitor the primary one.
        const QString name = i == 0 ? QStringLiteral("*") + monitors[i].first : monitors[i].first;
        if (!runXrandr({QStringLiteral("--setmonitor"), name, millimetres(monitors[i].second),
                        i == 0 ? QStringLiteral("screen") : QStringLiteral("none")}))
            return false;
    }
    return waitUntil([&] {
        const auto screens = QGuiApplication::screens();
        if (screens.size() != monitors.size())
            return false;
        for (const auto& monitor : monitors) {
            bool found = false;
            for (QScreen* screen : screens)
                found = found || (screen->name() == monitor.first && screen->geometry() == monitor.second);
            if (!found)
                return false;
        }
        return true;
    });
}

bool resetMonitors()
{
    QProcess list;
    list.start(QStringLiteral("xrandr"), {QStringLiteral("--listmonitors")});
    list.waitForFinished(10000);
    const QStringList lines = QString::fromLocal8Bit(list.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines.mid(1)) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        if (fields.size() < 2)
            continue;
        QString name = fields.at(1);
        if (name.startsWith(QLatin1Char('+')))
            continue; // the display's own monitor
        if (name.startsWith(QLatin1Char('*')))
            name.remove(0, 1);
        runXrandr({QStringLiteral("--delmonitor"), name});
    }
    return waitUntil([] { return QGuiApplication::screens().size() == 1; });
}

} // namespace tavrilen::test
