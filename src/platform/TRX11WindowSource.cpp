#include "platform/TRX11WindowSource.h"

#include "platform/TRCompositorWatch.h"
#include "platform/TRX11Connection.h"
#include "platform/TRX11Reply.h"

#include <QFile>
#include <QPainter>
#include <QFileInfo>
#include <QSysInfo>

#include <xcb/composite.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <vector>

namespace TRX11WindowSourceDetail {

using PropertyReply = TRX11Reply<xcb_get_property_reply_t>;

xcb_get_property_cookie_t askProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property)
{
    return xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
}

PropertyReply takeProperty(xcb_connection_t* c, xcb_get_property_cookie_t cookie)
{
    PropertyReply reply(xcb_get_property_reply(c, cookie, nullptr));
    if (reply && reply->type == XCB_ATOM_NONE)
        reply.reset();
    return reply;
}

QByteArray propertyBytes(const PropertyReply& reply)
{
    if (!reply || reply->format != 8)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

std::vector<quint32> propertyWords(const PropertyReply& reply)
{
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    return std::vector<quint32>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

struct TopLevel {
    xcb_window_t window = 0;
    xcb_window_t client = 0;
    bool overrideRedirect = false;
    QRect bounds;
};

// The part of each top-level window the user sees. A client that draws its own frame says with
// _GTK_FRAME_EXTENTS (left, right, top, bottom) how wide the transparent margin for its shadow
// is around it; that margin is no part of the window.
std::vector<QRect> visibleBounds(xcb_connection_t* c, xcb_window_t root, const std::vector<TopLevel>& tops,
                                 const std::vector<xcb_get_property_cookie_t>& extentCookies)
{
    std::vector<QRect> result;
    std::vector<std::vector<quint32>> extents(tops.size());
    std::vector<xcb_get_geometry_cookie_t> geometryCookies(tops.size());
    std::vector<xcb_translate_coordinates_cookie_t> placeCookies(tops.size());
    for (std::size_t i = 0; i < tops.size(); ++i) {
        result.push_back(tops[i].bounds);
        extents[i] = propertyWords(takeProperty(c, extentCookies[i]));
        if (extents[i].size() != 4)
            continue;
        // The client's own rectangle: a window manager's frame may lie around it.
        geometryCookies[i] = xcb_get_geometry(c, tops[i].client);
        placeCookies[i] = xcb_translate_coordinates(c, tops[i].client, root, 0, 0);
    }
    for (std::size_t i = 0; i < tops.size(); ++i) {
        if (extents[i].size() != 4)
            continue;
        TRX11Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryCookies[i], nullptr));
        TRX11Reply<xcb_translate_coordinates_reply_t> place(
            xcb_translate_coordinates_reply(c, placeCookies[i], nullptr));
        if (!geometry || !place)
            continue;
        const QRect client(place->dst_x, place->dst_y, geometry->width, geometry->height);
        const QRect shown = client.adjusted(int(extents[i][0]), int(extents[i][2]), -int(extents[i][1]),
                                            -int(extents[i][3]));
        if (shown.isValid())
            result[i] = shown;
    }
    return result;
}

} // namespace TRX11WindowSourceDetail

using namespace TRX11WindowSourceDetail;

TRX11WindowSource::TRX11WindowSource(TRX11Connection& x)
    : m_x(x)
    , m_hostName(QSysInfo::machineHostName().toUtf8())
{
}

QString TRX11WindowSource::processName(qint64 pid)
{
    if (pid <= 0)
        return {};
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (cmdline.open(QIODevice::ReadOnly)) {
        const QByteArray first = cmdline.readAll().split('\0').value(0);
        if (!first.isEmpty())
            return QFileInfo(QString::fromLocal8Bit(first)).fileName();
    }
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (comm.open(QIODevice::ReadOnly))
        return QString::fromLocal8Bit(comm.readAll().trimmed());
    return {};
}

QList<TRWindowEntry> TRX11WindowSource::onScreenWindows()
{
    QList<TRWindowEntry> result;
    if (!m_x.isOpen())
        return result;
    xcb_connection_t* c = m_x.connection();
    TRX11Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, m_x.root()), nullptr));
    if (!tree)
        return result;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());

    // Every request of a stage is sent before the first reply is read: one round trip per stage.
    std::vector<xcb_get_window_attributes_cookie_t> attributeCookies(count);
    std::vector<xcb_get_geometry_cookie_t> geometryCookies(count);
    for (int i = 0; i < count; ++i) {
        attributeCookies[i] = xcb_get_window_attributes(c, children[i]);
        geometryCookies[i] = xcb_get_geometry(c, children[i]);
    }
    std::vector<TopLevel> tops;
    for (int i = 0; i < count; ++i) {
        TRX11Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, attributeCookies[i], nullptr));
        TRX11Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryCookies[i], nullptr));
        if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE
            || attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            continue;
        TopLevel top;
        top.window = children[i];
        top.overrideRedirect = attributes->override_redirect;
        top.bounds = QRect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                           geometry->height + 2 * geometry->border_width);
        tops.push_back(top);
    }

    // The client of a frame is the window with WM_STATE, the frame itself or a descendant.
    const xcb_atom_t wmState = m_x.atom("WM_STATE");
    std::vector<TopLevel*> searching;
    std::vector<std::vector<xcb_window_t>> candidates;
    for (TopLevel& top : tops) {
        if (top.overrideRedirect) {
            top.client = top.window;
        } else {
            searching.push_back(&top);
            candidates.push_back({top.window});
        }
    }
    for (int depth = 0; depth < 3 && !searching.empty(); ++depth) {
        std::vector<std::vector<xcb_get_property_cookie_t>> stateCookies(searching.size());
        for (std::size_t i = 0; i < searching.size(); ++i)
            for (xcb_window_t w : candidates[i])
                stateCookies[i].push_back(xcb_get_property(c, 0, w, wmState, wmState, 0, 2));
        std::vector<TopLevel*> next;
        std::vector<std::vector<xcb_window_t>> nextCandidates;
        std::vector<xcb_query_tree_cookie_t> treeCookies;
        for (std::size_t i = 0; i < searching.size(); ++i) {
            for (std::size_t k = 0; k < candidates[i].size(); ++k) {
                PropertyReply state = takeProperty(c, stateCookies[i][k]);
                if (state && !searching[i]->client)
                    searching[i]->client = candidates[i][k];
            }
            if (!searching[i]->client) {
                next.push_back(searching[i]);
                nextCandidates.push_back(candidates[i]);
            }
        }
        // One level further down: the children of this level's candidates.
        std::vector<std::vector<xcb_query_tree_cookie_t>> childCookies(next.size());
        for (std::size_t i = 0; i < next.size(); ++i)
            for (xcb_window_t w : nextCandidates[i])
                childCookies[i].push_back(xcb_query_tree(c, w));
        for (std::size_t i = 0; i < next.size(); ++i) {
            std::vector<xcb_window_t> below;
            for (auto cookie : childCookies[i]) {
                TRX11Reply<xcb_query_tree_reply_t> sub(xcb_query_tree_reply(c, cookie, nullptr));
                if (!sub)
                    continue;
                const xcb_window_t* kids = xcb_query_tree_children(sub.get());
                below.insert(below.end(), kids, kids + xcb_query_tree_children_length(sub.get()));
            }
            nextCandidates[i] = below;
        }
        searching = next;
        candidates = nextCandidates;
    }
    // Without a window manager the top-level window is the client.
    for (TopLevel* top : searching)
        top->client = top->window;

    const xcb_atom_t netName = m_x.atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = m_x.atom("UTF8_STRING");
    const xcb_atom_t netPid = m_x.atom("_NET_WM_PID");
    const xcb_atom_t netType = m_x.atom("_NET_WM_WINDOW_TYPE");
    const xcb_atom_t netState = m_x.atom("_NET_WM_STATE");
    const xcb_atom_t netOpacity = m_x.atom("_NET_WM_WINDOW_OPACITY");
    const xcb_atom_t typeDesktop = m_x.atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    const xcb_atom_t typeDock = m_x.atom("_NET_WM_WINDOW_TYPE_DOCK");
    const xcb_atom_t stateAbove = m_x.atom("_NET_WM_STATE_ABOVE");
    const xcb_atom_t frameExtents = m_x.atom("_GTK_FRAME_EXTENTS");
    struct Cookies {
        xcb_get_property_cookie_t netName, wmName, pid, type, state, opacity, frameOpacity, wmClass, machine, extents;
    };
    std::vector<Cookies> cookies(tops.size());
    for (std::size_t i = 0; i < tops.size(); ++i) {
        const xcb_window_t w = tops[i].client;
        cookies[i] = {askProperty(c, w, netName),
                      askProperty(c, w, XCB_ATOM_WM_NAME),
                      askProperty(c, w, netPid),
                      askProperty(c, w, netType),
                      askProperty(c, w, netState),
                      askProperty(c, w, netOpacity),
                      askProperty(c, tops[i].window, netOpacity),
                      askProperty(c, w, XCB_ATOM_WM_CLASS),
                      askProperty(c, w, XCB_ATOM_WM_CLIENT_MACHINE),
                      askProperty(c, w, frameExtents)};
    }
    std::vector<xcb_get_property_cookie_t> extentCookies;
    for (const Cookies& cookie : cookies)
        extentCookies.push_back(cookie.extents);
    const std::vector<QRect> visible = visibleBounds(c, m_x.root(), tops, extentCookies);
    for (std::size_t i = 0; i < tops.size(); ++i) {
        const TopLevel& top = tops[i];
        TRWindowEntry entry;
        entry.number = top.client;
        entry.bounds = visible[i];

        PropertyReply name = takeProperty(c, cookies[i].netName);
        PropertyReply legacyName = takeProperty(c, cookies[i].wmName);
        if (name && name->type == utf8) {
            entry.name = QString::fromUtf8(propertyBytes(name));
            entry.hasName = true;
        } else if (legacyName) {
            const QByteArray bytes = propertyBytes(legacyName);
            entry.name = legacyName->type == utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
            entry.hasName = true;
        }

        const std::vector<quint32> pid = propertyWords(takeProperty(c, cookies[i].pid));
        const QByteArray machine = propertyBytes(takeProperty(c, cookies[i].machine));
        // A process id means something only on the machine the window's program runs on.
        if (!pid.empty() && (machine.isEmpty() || machine == m_hostName)) {
            entry.ownerPid = pid.front();
            entry.ownerName = processName(entry.ownerPid);
        }
        const QList<QByteArray> wmClass = propertyBytes(takeProperty(c, cookies[i].wmClass)).split('\0');
        if (entry.ownerName.isEmpty() && wmClass.size() > 1)
            entry.ownerName = QString::fromLocal8Bit(wmClass.at(1));

        const std::vector<quint32> types = propertyWords(takeProperty(c, cookies[i].type));
        const std::vector<quint32> states = propertyWords(takeProperty(c, cookies[i].state));
        auto has = [](const std::vector<quint32>& list, xcb_atom_t atom) {
            return std::find(list.begin(), list.end(), atom) != list.end();
        };
        if (has(types, typeDesktop)) {
            entry.layer = TRWindowLayer::desktop;
            // The desktop shows no title to the user, and the capture rules know it by having none.
            entry.name.clear();
            entry.hasName = true;
        } else if (has(types, typeDock)) {
            entry.layer = TRWindowLayer::dock;
        } else if (top.overrideRedirect) {
            entry.layer = TRWindowLayer::popUpMenu;
        } else if (has(states, stateAbove)) {
            entry.layer = TRWindowLayer::floating;
        }

        std::vector<quint32> opacity = propertyWords(takeProperty(c, cookies[i].opacity));
        const std::vector<quint32> frameOpacity = propertyWords(takeProperty(c, cookies[i].frameOpacity));
        if (opacity.empty())
            opacity = frameOpacity;
        if (!opacity.empty())
            entry.alpha = double(opacity.front()) / double(0xffffffffu);
        result.append(entry);
    }
    std::reverse(result.begin(), result.end());
    return result;
}

std::optional<TRWindowEntry> TRX11WindowSource::window(quint32 number)
{
    for (const TRWindowEntry& entry : onScreenWindows())
        if (entry.number == number)
            return entry;
    return std::nullopt;
}

quint32 TRX11WindowSource::activeWindow()
{
    if (!m_x.isOpen())
        return 0;
    xcb_connection_t* c = m_x.connection();
    const xcb_atom_t active = m_x.atom("_NET_ACTIVE_WINDOW");
    const std::vector<quint32> value = propertyWords(takeProperty(c, askProperty(c, m_x.root(), active)));
    return value.empty() ? 0 : value.front();
}

quint32 TRX11WindowSource::topLevelOf(quint32 window) const
{
    xcb_connection_t* c = m_x.connection();
    xcb_window_t current = window;
    // Frames nest a few levels deep at most; a loop in a broken tree ends here too.
    for (int depth = 0; depth < 16; ++depth) {
        TRX11Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr));
        if (!tree)
            return 0;
        if (tree->parent == m_x.root())
            return current;
        if (tree->parent == XCB_NONE)
            return 0;
        current = tree->parent;
    }
    return 0;
}

std::optional<QImage> TRX11WindowSource::windowPixels(quint32 number, const QRect& bounds)
{
    if (!m_x.isOpen() || bounds.isEmpty() || !TRCompositorWatch::compositingManagerRuns(m_x))
        return std::nullopt;
    xcb_connection_t* c = m_x.connection();
    const xcb_query_extension_reply_t* composite = xcb_get_extension_data(c, &xcb_composite_id);
    if (!composite || !composite->present)
        return std::nullopt;
    TRX11Reply<xcb_composite_query_version_reply_t> version(
        xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 2), nullptr));
    if (!version || (version->major_version == 0 && version->minor_version < 2))
        return std::nullopt;
    const xcb_window_t top = topLevelOf(number);
    if (!top)
        return std::nullopt;
    TRX11Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr));
    TRX11Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, top), nullptr));
    // Only a shown window has a picture of its own.
    if (!geometry || !attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return std::nullopt;
    // The picture covers the window and its border; the bounds are cut out of it.
    const QRect picture(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                        geometry->height + 2 * geometry->border_width);
    const QRect wanted = bounds.intersected(picture);
    if (wanted.isEmpty())
        return std::nullopt;
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    TRX11Reply<xcb_generic_error_t> named(xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, top, pixmap)));
    if (named)
        return std::nullopt; // not redirected after all
    TRX11Reply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, qint16(wanted.x() - picture.x()),
                                          qint16(wanted.y() - picture.y()), quint16(wanted.width()),
                                          quint16(wanted.height()), ~0u),
                            nullptr));
    xcb_free_pixmap(c, pixmap);
    xcb_flush(c);
    if (!image)
        return std::nullopt;
    // Rows of 32-bit pixels are all this reads: the depths of true-colour windows.
    int bitsPerPixel = 0;
    const xcb_setup_t* setup = xcb_get_setup(c);
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it))
        if (it.data->depth == image->depth)
            bitsPerPixel = it.data->bits_per_pixel;
    const qsizetype stride = qsizetype(wanted.width()) * 4;
    if (bitsPerPixel != 32 || (image->depth != 24 && image->depth != 32)
        || xcb_get_image_data_length(image.get()) < stride * wanted.height())
        return std::nullopt;
    // Depth 32 carries the window's own alpha (premultiplied, as compositing managers take it).
    const QImage::Format format = image->depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage pixels(xcb_get_image_data(image.get()), wanted.width(), wanted.height(), stride, format);
    QImage result(bounds.size(), format == QImage::Format_RGB32 ? QImage::Format_RGB32 : format);
    // Parts of the bounds outside the window's picture (there are none normally) stay clear.
    result.fill(Qt::transparent);
    {
        QPainter painter(&result);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(wanted.topLeft() - bounds.topLeft(), pixels);
    }
    return result;
}
