#pragma once

// The engine as a host sees it: this header is the one a host includes. It brings the editor
// interface and the values that cross it (points, colours, properties, tools, key codes,
// modifier bits, cursor and visual kinds, result codes), what the host implements for the
// engine (events handler with its timers, framebuffer, image, logger, telemetry) and how an
// editor is made. Everything below the engine's subfolders is its own business.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/Color.h"
#include "velmora/CursorKind.h"
#include "velmora/EditorProperties.h"
#include "velmora/GLProcAddressLoader.h"
#include "velmora/IEditor.h"
#include "velmora/IEventsHandler.h"
#include "velmora/IHostFramebuffer.h"
#include "velmora/IImage.h"
#include "velmora/IImageWriter.h"
#include "velmora/ILogger.h"
#include "velmora/ITelemetry.h"
#include "velmora/ITimer.h"
#include "velmora/KeyCode.h"
#include "velmora/LineWidth.h"
#include "velmora/Log.h"
#include "velmora/Measures.h"
#include "velmora/MemoryImageWriter.h"
#include "velmora/ModifierBindings.h"
#include "velmora/ModifierMask.h"
#include "velmora/ResultCode.h"
#include "velmora/ScreenPoint.h"
#include "velmora/ScreenshotPlacement.h"
#include "velmora/Size.h"
#include "velmora/TimerIntervals.h"
#include "velmora/Tool.h"
#include "velmora/UndoRedoState.h"
#include "velmora/VisualKind.h"

namespace velmora {

class IEditorStatesMaker;

// One font file's bytes as the host read them; they are copied while the editor is made.
struct FontBytes {
  const void* data = nullptr;
  std::size_t length = 0;
};

// Everything a host hands over to make one editor. The GL context the loader belongs to must be
// current while the editor is made.
struct HostParameters {
  // Finds the GL functions of the host's context.
  GLProcAddressLoader gl_loader;
  // The framebuffer the editor draws into, asked at every frame.
  std::shared_ptr<IHostFramebuffer> framebuffer;
  // Redraw requests, timers and the editor's notifications.
  std::shared_ptr<IEventsHandler> events_handler;
  // The view's size in device pixels.
  Size window_size;
  // What new shapes take, and the tool selected at the start.
  EditorProperties properties;
  Tool tool = Tool::kArrow;
  ModifierBindings bindings;
  TimerIntervals intervals;
  // The fonts of the editor's texts, main font first; at least one must load.
  std::vector<FontBytes> fonts;
  // May be empty.
  std::shared_ptr<ITelemetry> telemetry;
  // The editing states; empty for the engine's own. Tests and viewers hand in others.
  std::shared_ptr<IEditorStatesMaker> states_maker;
};

// Why no editor was made.
enum class CreationFailure : std::uint32_t {
  kNone = 0,
  // The drawing could not be set up over the host's GL.
  kActivation = 1,
  // None of the fonts could be read.
  kFonts = 2,
  // The image is missing or unusable, or a part of the editor could not be made.
  kEditor = 3,
};

struct CreatedEditor {
  std::shared_ptr<IEditor> editor;
  CreationFailure failure = CreationFailure::kNone;
};

// Makes a complete editor over the host's image, which becomes the document's background (its
// pixels are copied during the call). An editor that is not whole is never handed out: the
// editor is empty and the failure says which part failed, after critical logs naming why.
// replaced, when given, is the host's editor this one replaces: it is let go once the drawing and
// the fonts are ready, before the new document is made, and kept when they fail.
CreatedEditor CreateEditor(const HostParameters& parameters, IImage* image,
                           std::shared_ptr<IEditor>* replaced = nullptr);

}  // namespace velmora
