#pragma once

#include <memory>

#include "velmora/render/renderers/FrameDamage.h"

namespace velmora {

class IBackLayer;
class IDuplicationLayer;
class IFontChain;
class IFrontLayer;
class IHitLayer;
class IImageFrameRenderer;
class IRenderingLayer;
class IRenderingScenario;
class IScene;
struct OpenGLData;

// What the scene renderer draws with, handed to its scenarios at every frame. The hit and the
// duplication layer are one object seen through two interfaces.
struct OpenGLRendererContext {
  // The parts in a fixed order; logs the first missing or not ready one.
  bool IsReady() const;

  std::shared_ptr<IScene> scene_;
  std::shared_ptr<OpenGLData> opengl_data_;
  std::shared_ptr<IFrontLayer> front_layer_;
  std::shared_ptr<IBackLayer> back_layer_;
  // The back layer composed over the checkerboard, which a frame drawn in part starts its
  // pixels from (one copy instead of the checkerboard and a blend); optional. Kept while the
  // back layer and the view stay, and mended where the back layer is drawn again in part.
  std::shared_ptr<IBackLayer> base_layer_;
  std::shared_ptr<IHitLayer> hit_layer_;
  std::shared_ptr<IDuplicationLayer> duplication_layer_;
  std::shared_ptr<IRenderingLayer> rendering_layer_;
  std::shared_ptr<IRenderingScenario> normal_scenario;
  std::shared_ptr<IRenderingScenario> resize_scenario;
  std::shared_ptr<IFontChain> font_chain;
  std::shared_ptr<IImageFrameRenderer> image_frame_renderer;
  // Debug views: the image frame outlined, and the combined layer shown over the frame.
  bool draw_frame_outline = false;
  bool show_combined_layer = false;
  // Hits are drawn at all (not while a drag is under way).
  bool hits_enabled = true;
  // What the frames drew, for the next frame to draw again only what changed.
  FrameDamage damage;
  // What the last frame changed in the host's framebuffer: everything, or the box.
  bool presented_whole = true;
  PixelBox presented;
};

}  // namespace velmora
