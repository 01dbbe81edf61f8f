#pragma once

#include <cstdint>
#include <memory>

#include "velmora/EditorProperties.h"
#include "velmora/IEditor.h"
#include "velmora/IImage.h"
#include "velmora/ITelemetry.h"
#include "velmora/ModifierBindings.h"
#include "velmora/Size.h"
#include "velmora/TimerIntervals.h"
#include "velmora/Tool.h"

namespace velmora {

class IActivation;
class IEditorStatesMaker;
class IFontChain;

// What the host builds editors with: everything that does not depend on the image. Each
// CreateEditor builds a complete editor over one host image, checks every part and sets the
// image as the document's background; an editor that is not whole is never handed out.
class EditorFactory {
 public:
  // The activation's GL context must be current when editors are created. The telemetry may
  // be empty.
  EditorFactory(const std::shared_ptr<IActivation>& activation, const Size& window_size,
                const EditorProperties& properties, Tool tool,
                const ModifierBindings& bindings, const TimerIntervals& intervals,
                const std::shared_ptr<IFontChain>& font_chain,
                const std::shared_ptr<ITelemetry>& telemetry,
                const std::shared_ptr<IEditorStatesMaker>& states_maker);
  ~EditorFactory();
  EditorFactory(const EditorFactory&) = delete;
  EditorFactory& operator=(const EditorFactory&) = delete;

  // Empty, after critical logs naming why, when a part could not be made or is not
  // ready, when the image is missing or its rows are shorter than its pixels, or when the image
  // could not become the background. The image's pixels are copied during the call.
  std::shared_ptr<IEditor> CreateEditor(IImage* image);

 private:
  class Impl;
  std::unique_ptr<Impl> pImpl_;
};

}  // namespace velmora
