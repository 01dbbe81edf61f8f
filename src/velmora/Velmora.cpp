#include "velmora/Velmora.h"

#include "velmora/editing/EditorFactory.h"
#include "velmora/editing/EditorStatesMaker.h"
#include "velmora/render/gl/ActivationFactory.h"
#include "velmora/text/FontCollection.h"

namespace velmora {

CreatedEditor CreateEditor(const HostParameters& parameters, IImage* image,
                           std::shared_ptr<IEditor>* replaced) {
  CreatedEditor created;
  // Framebuffer 0 is the host's until the front layer asks the host at each bind.
  ActivationFactory activations(parameters.gl_loader, 0, parameters.framebuffer,
                                parameters.events_handler);
  const std::shared_ptr<IActivation> activation = activations.CreateActivation();
  if (!activation) {
    LogCritical("[CreateEditor] The activation could not be made");
    created.failure = CreationFailure::kActivation;
    return created;
  }
  FontCollection fonts;
  bool any_font = false;
  for (const FontBytes& font : parameters.fonts) {
    if (font.data != nullptr && fonts.AddFont(font.data, font.length)) any_font = true;
  }
  if (!any_font) {
    LogCritical("[CreateEditor] None of the fonts could be read");
    created.failure = CreationFailure::kFonts;
    return created;
  }
  if (replaced) replaced->reset();
  const std::shared_ptr<IEditorStatesMaker> states =
      parameters.states_maker ? parameters.states_maker : std::make_shared<EditorStatesMaker>();
  EditorFactory factory(activation, parameters.window_size, parameters.properties,
                        parameters.tool, parameters.bindings, parameters.intervals,
                        fonts.GetFontChain(), parameters.telemetry, states);
  created.editor = factory.CreateEditor(image);
  if (!created.editor) created.failure = CreationFailure::kEditor;
  return created;
}

}  // namespace velmora
