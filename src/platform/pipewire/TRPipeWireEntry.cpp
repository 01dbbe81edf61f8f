// The PipeWire module: a screen cast's stream read through libpipewire-0.3, handed to the
// program with its first cast. Only this module links libpipewire.
#include "platform/TRCastFrameReader.h"

#include <QtGlobal>

#include <pipewire/pipewire.h>
#include <spa/debug/types.h>
#include <spa/param/video/format-utils.h>
#include <spa/param/video/type-info.h>
#include <spa/pod/builder.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace {

// The pixel layouts a frame may come in, as the toolkit's image formats name them (PipeWire
// names bytes in memory order; the toolkit's 32-bit formats are words on a little-endian CPU).
QImage::Format imageFormat(uint32_t format)
{
    switch (format) {
    case SPA_VIDEO_FORMAT_BGRx:
        return QImage::Format_RGB32;
    case SPA_VIDEO_FORMAT_BGRA:
        return QImage::Format_ARGB32;
    case SPA_VIDEO_FORMAT_RGBx:
        return QImage::Format_RGBX8888;
    case SPA_VIDEO_FORMAT_RGBA:
        return QImage::Format_RGBA8888;
    case SPA_VIDEO_FORMAT_RGB:
        return QImage::Format_RGB888;
    case SPA_VIDEO_FORMAT_BGR:
        return QImage::Format_BGR888;
    default:
        return QImage::Format_Invalid;
    }
}

class PipeWireReader final : public TRCastFrameReader {
public:
    PipeWireReader(TRCastFrameReader::Handlers handlers)
        : m_handlers(std::move(handlers))
    {
    }

    ~PipeWireReader() override
    {
        if (m_loop)
            pw_thread_loop_stop(m_loop);
        if (m_stream)
            pw_stream_destroy(m_stream);
        if (m_registry)
            pw_proxy_destroy(reinterpret_cast<pw_proxy*>(m_registry));
        if (m_core)
            pw_core_disconnect(m_core);
        if (m_context)
            pw_context_destroy(m_context);
        if (m_loop)
            pw_thread_loop_destroy(m_loop);
    }

    bool open(int fd, uint32_t node, QString* why, int maxFramerate)
    {
        static std::once_flag initialised;
        std::call_once(initialised, [] { pw_init(nullptr, nullptr); });
        m_loop = pw_thread_loop_new("tavrilen-cast", nullptr);
        if (!m_loop)
            return fail(why, QStringLiteral("no PipeWire loop"), fd);
        m_context = pw_context_new(pw_thread_loop_get_loop(m_loop), nullptr, 0);
        if (!m_context)
            return fail(why, QStringLiteral("no PipeWire context"), fd);
        if (pw_thread_loop_start(m_loop) < 0)
            return fail(why, QStringLiteral("the PipeWire loop did not start"), fd);

        pw_thread_loop_lock(m_loop);
        // The core owns the descriptor from here on.
        m_core = pw_context_connect_fd(m_context, fd, nullptr, 0);
        if (!m_core) {
            pw_thread_loop_unlock(m_loop);
            return fail(why, QStringLiteral("the desktop's PipeWire remote did not connect"), -1);
        }
        m_stream = pw_stream_new(m_core, "tavrilen-cast",
                                 pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                                   PW_KEY_MEDIA_ROLE, "Screen", nullptr));
        if (!m_stream) {
            pw_thread_loop_unlock(m_loop);
            return fail(why, QStringLiteral("no PipeWire stream"), -1);
        }
        static const pw_stream_events events = [] {
            pw_stream_events e{};
            e.version = PW_VERSION_STREAM_EVENTS;
            e.state_changed = &PipeWireReader::stateChanged;
            e.param_changed = &PipeWireReader::paramChanged;
            e.process = &PipeWireReader::process;
            return e;
        }();
        pw_stream_add_listener(m_stream, &m_listener, &events, this);
        // When the desktop stops a cast it removes the stream's node; the stream itself is only
        // left without a peer, so the node's going is what tells the cast has ended.
        m_node = node;
        m_registry = pw_core_get_registry(m_core, PW_VERSION_REGISTRY, 0);
        if (m_registry) {
            static const pw_registry_events registryEvents = [] {
                pw_registry_events e{};
                e.version = PW_VERSION_REGISTRY_EVENTS;
                e.global_remove = &PipeWireReader::globalRemoved;
                return e;
            }();
            pw_registry_add_listener(m_registry, &m_registryListener, &registryEvents, this);
        }

        uint8_t buffer[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
        const spa_rectangle defaultSize{1920, 1080};
        const spa_rectangle minSize{1, 1};
        const spa_rectangle maxSize{16384, 16384};
        const spa_fraction defaultRate{30, 1};
        const spa_fraction minRate{0, 1};
        const spa_fraction maxRate{240, 1};
        // A recording asks for no more frames than it records: the desktop then renders and
        // copies no frame that would be left out.
        const spa_fraction maxFrames{uint32_t(std::max(maxFramerate, 1)), 1};
        const spa_fraction fewestFrames{0, 1};
        spa_pod_frame frame{};
        spa_pod_builder_push_object(&builder, &frame, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat);
        spa_pod_builder_add(&builder, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
                            SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
                            SPA_POD_CHOICE_ENUM_Id(7, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA,
                                                   SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA, SPA_VIDEO_FORMAT_RGB,
                                                   SPA_VIDEO_FORMAT_BGR),
                            SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&defaultSize, &minSize, &maxSize),
                            SPA_FORMAT_VIDEO_framerate,
                            SPA_POD_CHOICE_RANGE_Fraction(&defaultRate, &minRate, &maxRate), 0);
        if (maxFramerate > 0)
            spa_pod_builder_add(&builder, SPA_FORMAT_VIDEO_maxFramerate,
                                SPA_POD_CHOICE_RANGE_Fraction(&maxFrames, &fewestFrames, &maxFrames), 0);
        const spa_pod* params[1];
        params[0] = static_cast<const spa_pod*>(spa_pod_builder_pop(&builder, &frame));
        const int connected = pw_stream_connect(
            m_stream, PW_DIRECTION_INPUT, node,
            static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), params, 1);
        pw_thread_loop_unlock(m_loop);
        if (connected < 0)
            return fail(why, QStringLiteral("the cast's stream %1 could not be connected").arg(node), -1);
        return true;
    }

private:
    bool fail(QString* why, const QString& reason, int fd)
    {
        if (fd >= 0)
            ::close(fd);
        if (why)
            *why = reason;
        return false;
    }

    void end(const QString& reason)
    {
        if (m_ended.exchange(true))
            return;
        if (m_handlers.ended)
            m_handlers.ended(reason);
    }

    static void stateChanged(void* data, pw_stream_state, pw_stream_state state, const char* error)
    {
        auto* self = static_cast<PipeWireReader*>(data);
        if (state == PW_STREAM_STATE_ERROR)
            self->end(QStringLiteral("the cast's stream failed: %1").arg(QString::fromUtf8(error ? error : "")));
        else if (state == PW_STREAM_STATE_UNCONNECTED)
            self->end(QStringLiteral("the desktop ended the cast"));
    }

    static void globalRemoved(void* data, uint32_t id)
    {
        auto* self = static_cast<PipeWireReader*>(data);
        if (id == self->m_node)
            self->end(QStringLiteral("the desktop ended the cast"));
    }

    static void paramChanged(void* data, uint32_t id, const spa_pod* param)
    {
        auto* self = static_cast<PipeWireReader*>(data);
        if (!param || id != SPA_PARAM_Format)
            return;
        uint32_t mediaType = 0;
        uint32_t mediaSubtype = 0;
        if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video
            || mediaSubtype != SPA_MEDIA_SUBTYPE_raw)
            return;
        spa_video_info_raw info{};
        if (spa_format_video_raw_parse(param, &info) < 0)
            return;
        self->m_format = imageFormat(info.format);
        self->m_size = QSize(int(info.size.width), int(info.size.height));
        // Frames in memory the program can read (no GPU buffers), with their header.
        uint8_t buffer[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
        const spa_pod* params[2];
        params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
            SPA_POD_CHOICE_RANGE_Int(4, 2, 8), SPA_PARAM_BUFFERS_dataType,
            SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd))));
        params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
            SPA_PARAM_META_size, SPA_POD_Int(sizeof(struct spa_meta_header))));
        pw_stream_update_params(self->m_stream, params, 2);
    }

    static void process(void* data)
    {
        auto* self = static_cast<PipeWireReader*>(data);
        pw_buffer* held = pw_stream_dequeue_buffer(self->m_stream);
        if (!held)
            return;
        spa_buffer* buffer = held->buffer;
        const auto* header = static_cast<const spa_meta_header*>(
            spa_buffer_find_meta_data(buffer, SPA_META_Header, sizeof(spa_meta_header)));
        const bool corrupted = header && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED);
        if (!corrupted && buffer->n_datas > 0 && self->m_format != QImage::Format_Invalid && !self->m_size.isEmpty()) {
            const spa_data& plane = buffer->datas[0];
            const spa_chunk* chunk = plane.chunk;
            const bool whole = plane.data && chunk && chunk->size > 0 && !(chunk->flags & SPA_CHUNK_FLAG_CORRUPTED);
            if (whole) {
                const int stride
                    = chunk->stride > 0 ? chunk->stride : int(chunk->size / uint32_t(self->m_size.height()));
                const qsizetype needed = qsizetype(stride) * self->m_size.height();
                if (stride > 0 && qsizetype(chunk->offset) + needed <= qsizetype(plane.maxsize)) {
                    const QImage frame(static_cast<const uchar*>(plane.data) + chunk->offset, self->m_size.width(),
                                       self->m_size.height(), stride, self->m_format);
                    if (self->m_handlers.frame && !self->m_ended)
                        self->m_handlers.frame(frame);
                }
            }
        }
        pw_stream_queue_buffer(self->m_stream, held);
    }

    TRCastFrameReader::Handlers m_handlers;
    pw_thread_loop* m_loop = nullptr;
    pw_context* m_context = nullptr;
    pw_core* m_core = nullptr;
    pw_stream* m_stream = nullptr;
    spa_hook m_listener{};
    pw_registry* m_registry = nullptr;
    spa_hook m_registryListener{};
    uint32_t m_node = 0;
    QImage::Format m_format = QImage::Format_Invalid;
    QSize m_size;
    std::atomic<bool> m_ended{false};
};

TRCastFrameReader* openReader(int fd, quint32 node, TRCastFrameReader::Handlers handlers, QString* why,
                              int maxFramerate)
{
    auto reader = std::make_unique<PipeWireReader>(std::move(handlers));
    if (!reader->open(fd, node, why, maxFramerate))
        return nullptr;
    return reader.release();
}

} // namespace

extern "C" Q_DECL_EXPORT const TRPipeWireEntry* tavrilenPipeWire()
{
    static const TRPipeWireEntry entry{&openReader};
    return &entry;
}
