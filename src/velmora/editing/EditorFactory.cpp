#include "velmora/editing/EditorFactory.h"

#include <new>
#include <string>
#include <utility>

#include "velmora/Log.h"
#include "velmora/editing/CursorAdvisor.h"
#include "velmora/editing/Editor.h"
#include "velmora/editing/EditorPropertiesHolder.h"
#include "velmora/editing/ICreationStatesSwitcher.h"
#include "velmora/editing/IEditorStatesMaker.h"
#include "velmora/editing/IEventsCollector.h"
#include "velmora/editing/KeyboardInputBlock.h"
#include "velmora/model/CommandsHolder.h"
#include "velmora/model/Scene.h"
#include "velmora/model/StageMeasures.h"
#include "velmora/model/VisiblePositioning.h"
#include "velmora/model/VisualsFactory.h"
#include "velmora/render/gl/IActivation.h"
#include "velmora/render/renderers/OpenGLRenderer.h"
#include "velmora/text/IFontChain.h"

namespace velmora {

namespace {

// A part made without throwing; empty when its memory could not be had.
template <class Part, class... Args>
std::shared_ptr<Part> MakePart(Args&&... args) {
  return std::shared_ptr<Part>(new (std::nothrow) Part(std::forward<Args>(args)...));
}

}  // namespace

class EditorFactory::Impl {
 public:
  // Every part of one editor's context but its events collector, which the editor has set.
  void BuildContext(EditorContext& context, const std::shared_ptr<IEditorInternal>& internal,
                    const Size& image_size) const;

  Size window_size;
  EditorProperties properties;
  std::shared_ptr<IEventsCollector> events_collector;
  ModifierBindings bindings;
  TimerIntervals intervals;
  Tool tool = Tool::kNone;
  std::shared_ptr<IActivation> activation;
  std::shared_ptr<IFontChain> font_chain;
  std::shared_ptr<ITelemetry> telemetry;
  std::shared_ptr<IEditorStatesMaker> states_maker;
};

void EditorFactory::Impl::BuildContext(EditorContext& context,
                                       const std::shared_ptr<IEditorInternal>& internal,
                                       const Size& image_size) const {
  auto measures = MakePart<StageMeasures>(image_size);
  context.stage_measures = measures;
  auto positioning = measures ? MakePart<VisiblePositioning>(window_size, measures) : nullptr;
  context.visible_positioning = positioning;
  context.properties_holder = MakePart<EditorPropertiesHolder>(properties);
  context.keyboard_input_block = MakePart<KeyboardInputBlock>(bindings);
  auto scene = MakePart<Scene>(measures, positioning);
  context.scene = scene;
  context.commands_holder = MakePart<CommandsHolder>(scene, internal, measures, positioning);
  context.renderer = MakePart<OpenGLRenderer>(activation, positioning, scene, font_chain);
  context.cursor_adviser = MakePart<CursorAdvisor>();
  context.telemetry = telemetry;
  if (states_maker) states_maker->MakeStates(context);
  context.timer_intervals = intervals;
  if (context.renderer) {
    context.visuals_factory = MakePart<VisualsFactory>(
        context.renderer->CreateVisualRenderersFactory(), context.events_collector, intervals);
  }
  if (measures) {
    measures->SetCommandsHolder(context.commands_holder);
    if (positioning) measures->SetFrameRectChangedHandler(positioning.get(), positioning);
  }
  if (states_maker) {
    context.creation_states_factory =
        states_maker->MakeCreationStatesSwitcher(tool, context.visuals_factory);
  }
  if (context.renderer) {
    context.renderer->AddRenderConsiderable(measures);
    context.renderer->AddRenderConsiderable(positioning);
    context.renderer->AddRenderConsiderable(scene);
  }
}

EditorFactory::EditorFactory(const std::shared_ptr<IActivation>& activation,
                             const Size& window_size, const EditorProperties& properties,
                             Tool tool, const ModifierBindings& bindings,
                             const TimerIntervals& intervals,
                             const std::shared_ptr<IFontChain>& font_chain,
                             const std::shared_ptr<ITelemetry>& telemetry,
                             const std::shared_ptr<IEditorStatesMaker>& states_maker)
    : pImpl_(new (std::nothrow) Impl()) {
  if (!pImpl_) return;
  pImpl_->window_size = window_size;
  pImpl_->properties = properties;
  if (activation) pImpl_->events_collector = activation->GetEventsCollector();
  pImpl_->bindings = bindings;
  pImpl_->intervals = intervals;
  pImpl_->tool = tool;
  pImpl_->activation = activation;
  pImpl_->font_chain = font_chain;
  pImpl_->telemetry = telemetry;
  pImpl_->states_maker = states_maker;
}

EditorFactory::~EditorFactory() = default;

std::shared_ptr<IEditor> EditorFactory::CreateEditor(IImage* image) {
  if (!pImpl_) {
    LogCritical("[EditorFactory] pImpl_ is nullptr");
    return {};
  }
  if (image == nullptr) {
    LogCritical("[EditorFactory] image is nullptr");
    return {};
  }
  const Size image_size = image->GetSize();
  // The host's rows must hold its pixels, or every read of the image runs past them.
  const std::uint64_t row_bytes = std::uint64_t{image_size.GetWidth()} * 4;
  if (image->GetStride() < row_bytes) {
    LogCritical("[EditorFactory] Image stride " + std::to_string(image->GetStride()) +
                " is below width x 4 (" + std::to_string(row_bytes) + "): refused");
    return {};
  }
  const Impl& impl = *pImpl_;
  auto editor =
      MakePart<Editor>(impl.events_collector,
                       [&impl, &image_size](EditorContext& context,
                                            const std::shared_ptr<IEditorInternal>& internal) {
                         impl.BuildContext(context, internal, image_size);
                       });
  if (!editor || !editor->IsReady()) {
    LogCritical("[EditorFactory] editor is nullptr or not ready");
    return {};
  }
  if (!editor->SetBackgroundImage(image)) {
    LogCritical("[EditorFactory] Can't set background image");
    return {};
  }
  const Version version = editor->GetVersion();
  LogInformation("Editor created. Version: " + std::to_string(version.major) + "." +
                 std::to_string(version.minor) + "." + std::to_string(version.patch) + " (" +
                 version.code_name + ")\n" + version.description);
  return editor;
}

}  // namespace velmora
