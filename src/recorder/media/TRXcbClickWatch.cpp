#include "recorder/media/TRXcbClickWatch.h"

#include "recorder/media/TRClickMarks.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <memory>

#include <poll.h>

extern "C" {
#include <libavutil/time.h>
}

namespace {
template<typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
// How often the thread looks whether it is to end.
constexpr int pollMs = 50;
} // namespace

TRXcbClickWatch::TRXcbClickWatch(const QString& display, const QRect& area, TRClickMarks& marks)
    : m_area(area)
    , m_marks(marks)
{
    const QByteArray name = display.toLocal8Bit();
    int screenNumber = 0;
    m_connection = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        m_why = QStringLiteral("The X display %1 cannot be reached").arg(display);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; screens.rem > 0 && i < screenNumber; ++i)
        xcb_screen_next(&screens);
    if (screens.rem <= 0) {
        m_why = QStringLiteral("The X display has no screen %1").arg(screenNumber);
        return;
    }
    m_root = screens.data->root;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_connection, &xcb_input_id);
    Reply<xcb_input_xi_query_version_reply_t> version(
        extension && extension->present
            ? xcb_input_xi_query_version_reply(m_connection, xcb_input_xi_query_version(m_connection, 2, 2), nullptr)
            : nullptr,
        &std::free);
    // Raw events reach a client that is not the press's own from XInput 2.1 on.
    if (!version || (version->major_version == 2 && version->minor_version < 1)) {
        m_why = QStringLiteral("The X display has no XInput 2.1");
        return;
    }
    m_opcode = extension->major_opcode;
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE};
    Reply<xcb_generic_error_t> failure(
        xcb_request_check(m_connection, xcb_input_xi_select_events_checked(m_connection, m_root, 1, &selection.head)),
        &std::free);
    if (failure) {
        m_why = QStringLiteral("The mouse's buttons cannot be watched (X error %1)").arg(failure->error_code);
        return;
    }
    m_thread = std::thread([this] { run(); });
}

TRXcbClickWatch::~TRXcbClickWatch()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_connection)
        xcb_disconnect(m_connection);
}

void TRXcbClickWatch::run()
{
    pollfd socket{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    while (!m_stop && !xcb_connection_has_error(m_connection)) {
        xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
        if (!event) {
            poll(&socket, 1, pollMs);
            continue;
        }
        // The time first: the mark belongs to the picture captured at the press.
        const std::int64_t at = av_gettime();
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC && generic->extension == m_opcode) {
            const auto* raw = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event);
            // Buttons 4 to 7 are the wheel's turns.
            const int button = int(raw->detail);
            if (button >= 1 && button <= 3) {
                if (generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
                    Reply<xcb_query_pointer_reply_t> pointer(
                        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr),
                        &std::free);
                    const QPoint where = pointer ? QPoint(pointer->root_x, pointer->root_y) : QPoint(-1, -1);
                    if (pointer && m_area.contains(where))
                        m_marks.press(button, at, where - m_area.topLeft());
                } else if (generic->event_type == XCB_INPUT_RAW_BUTTON_RELEASE) {
                    m_marks.release(button, at);
                }
            }
        }
        std::free(event);
    }
}
