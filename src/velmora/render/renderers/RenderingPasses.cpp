/*
 * Draws one frame in passes over several layers. DrawFrame plans what changed, draws the back
 * stage into the back layer, composes the front layer from checkerboard, back layer and front
 * stage, and draws the hits when asked or when a copy overwrote them. An element is first drawn
 * alone into the rendering layer and composed from there with its shadow and opacity. A plan can
 * limit the work to boxes, which the passes apply as the scissor. The order is fixed, because
 * later passes read the layers that earlier ones wrote.
 */
#include "velmora/render/renderers/RenderingPasses.h"

#include <glad/gl.h>

#include <algorithm>
#include <cmath>

#include "velmora/Log.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/IRenderable.h"
#include "velmora/model/IScene.h"
#include "velmora/model/ISceneElement.h"
#include "velmora/model/IStageIterator.h"
#include "velmora/render/gl/CheckersProgram.h"
#include "velmora/render/gl/IBackLayer.h"
#include "velmora/render/gl/IDuplicationLayer.h"
#include "velmora/render/gl/IFrontLayer.h"
#include "velmora/render/gl/IHitLayer.h"
#include "velmora/render/gl/IRenderingLayer.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/gl/RenderingCompositionProgram.h"
#include "velmora/render/gl/ShadowProgram.h"
#include "velmora/render/gl/ShadowTextProgram.h"
#include "velmora/render/gl/TextureProgram.h"
#include "velmora/render/renderers/OpenGLRendererContext.h"
#include "velmora/render/renderers/SelectionFrameRenderer.h"

namespace velmora {

namespace {

// The whole target in clip space, as a strip, with its texture coordinates.
constexpr float kLayerQuad[16] = {-1, 1, 0, 1, -1, -1, 0, 1, 1, 1, 0, 1, 1, -1, 0, 1};
constexpr float kLayerQuadCoordinates[8] = {0, 1, 0, 0, 1, 1, 1, 0};

// Draws the bound texture over the whole target with a program of the textured kind; the
// caller has set the program's own uniforms.
template <class TexturedProgram>
void DrawLayerQuad(OpenGLData& data, TexturedProgram& program) {
  program.stage.SetMatrix4(data.identity_matrix);
  program.model.SetMatrix4(data.identity_matrix);
  program.position.SetPointer(16, kLayerQuad);
  program.tex_coord.SetPointer(8, kLayerQuadCoordinates);
  data.gl->DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  program.position.Disable();
  program.tex_coord.Disable();
}

// The caller binds the target and the source texture, chooses the blending and makes sure that
// texture_program exists.
void DrawTextureOverLayer(OpenGLData& data) {
  data.texture_program->Use();
  DrawLayerQuad(data, *data.texture_program);
}

void SetWindowViewport(OpenGLData& data, const IConversions& conversions) {
  const Size window = conversions.GetWindowSize();
  data.gl->Viewport(0, 0, static_cast<GLsizei>(window.GetWidth()),
                    static_cast<GLsizei>(window.GetHeight()));
}

// Tests pointers only. The base layer is left out because frames can do without it, and the GL
// programs are tested separately before they are used.
bool HasEveryPart(const OpenGLRendererContext& context) {
  return context.scene_ && context.opengl_data_ && context.opengl_data_->gl &&
         context.opengl_data_->alpha_blending && context.front_layer_ && context.back_layer_ &&
         context.hit_layer_ && context.duplication_layer_ && context.rendering_layer_;
}

}  // namespace

// Returns before touching a layer when the conversions or a part are missing, logging the caller's
// text in the first case. Otherwise it draws and notes in the context what changed.
ResultCode RenderingPasses::DrawFrame(Frame frame, OpenGLRendererContext& context,
                                      bool hit_rendering,
                                      const std::shared_ptr<IConversions>& conversions,
                                      const char* missing_conversions) {
  if (!conversions) {
    LogCritical(missing_conversions);
    return result::kEmptyComposite;
  }
  if (!HasEveryPart(context)) {
    LogCritical("[OpenGLRenderer] context_ is not ready");
    return result::kExpired;
  }
  OpenGLData& data = *context.opengl_data_;
  IScene& scene = *context.scene_;
  // Read before the passes, because CopyPass can invalidate the hit layer during them; the
  // comparison further down tells whether that happened in this frame.
  const bool hits_valid = context.hit_layer_->IsValid();
  FrameDamage::Plan plan;
  if (frame == Frame::kNormal) {
    plan = context.damage.Make(scene, *conversions, context.back_layer_->IsValid(),
                               context.front_layer_->IsValid(), hits_valid,
                               context.draw_frame_outline || context.show_combined_layer);
  } else {
    // The resize frame keeps the front layer's old content: the next normal one is drawn whole.
    context.damage.Forget();
    plan.whole_back = scene.IsBackStageChanged() || !context.back_layer_->IsValid();
  }
  // Only a normal frame drawn in part says what it changed in the host's framebuffer.
  context.presented_whole = frame != Frame::kNormal || plan.whole_front;
  context.presented = context.presented_whole ? PixelBox{} : plan.front;
  data.gl->Disable(GL_DEPTH_TEST);
  const bool checkered = data.checkers_program && data.checkers_program->IsReady();
  // A frame drawn in part starts its pixels from the back layer over the checkerboard, kept
  // from the frames before; a back layer drawn again whole, or in part under a front drawn
  // whole, leaves that copy behind.
  IBackLayer* base =
      context.base_layer_ && context.base_layer_->IsReady() ? context.base_layer_.get() : nullptr;
  // The copy serves only a normal frame drawn in part. It needs both programs: the checkerboard to
  // build it, the textured one to blend in the back layer and to copy the result.
  const bool from_base = base != nullptr && frame == Frame::kNormal && !plan.whole_front &&
                         checkered && data.texture_program;
  if (base != nullptr &&
      (frame != Frame::kNormal || plan.whole_back || (!from_base && !plan.back.IsEmpty()))) {
    // Done before the passes, so that a BasePass in this frame builds the copy again whole, after
    // BackPass has renewed the back layer. A back layer changed in part with from_base set does
    // not come here: BasePass then mends that box.
    base->Invalidate();
  }
  context.front_layer_->Bind();
  // The viewport may still be a tile's, or the window's before a resize.
  SetWindowViewport(data, *conversions);
  if (!from_base && (plan.whole_front || !plan.front.IsEmpty())) {
    if (!plan.whole_front) Clip(data, plan.front);
    // The checkerboard is opaque and drawn without blending: it covers what a clear would give.
    if (frame == Frame::kNormal && !checkered) {
      data.gl->ClearColor(0, 0, 0, 1);
      data.gl->Clear(GL_COLOR_BUFFER_BIT);
    }
    data.alpha_blending->Disable();
    Checkerboard(data, *conversions);
    if (!plan.whole_front) Unclip(data);
  }
  // The back layer goes first, since the base copy and the front layer are both composed from it.
  if (plan.whole_back) {
    BackPass(context, *conversions);
  } else if (!plan.back.IsEmpty()) {
    BackPass(context, *conversions, &plan.back);
  }
  if (plan.whole_front) {
    ComposePass(frame, context, *conversions);
  } else if (!plan.front.IsEmpty()) {
    // An invalid copy is built over the whole window even for a small front box; a valid one is
    // redrawn only where the back layer was.
    if (from_base && !base->IsValid()) {
      BasePass(context, *conversions);
    } else if (from_base && !plan.back.IsEmpty()) {
      BasePass(context, *conversions, &plan.back);
    }
    ComposePass(frame, context, *conversions, &plan.front, from_base);
  }
  // A blur's copy shares the hit layer's texture: what it overwrote is within the plan's hits.
  const bool hits_overwritten = hits_valid && !context.hit_layer_->IsValid();
  bool hits_drawn = false;
  // Hits are drawn on request, or unasked to mend what a copy overwrote. When the plan wants them
  // whole but nobody asked, they are not drawn, and the damage record is told so through
  // hits_drawn.
  if (hit_rendering ||
      (frame == Frame::kNormal && context.hits_enabled && hits_overwritten && !plan.whole_hits)) {
    HitPass(context, *conversions, plan.whole_hits ? nullptr : &plan.hits);
    hits_drawn = true;
  }
  if (frame == Frame::kNormal) context.damage.Drawn(hits_drawn);
  // The passes leave other targets bound, and Debug draws into the one that is bound.
  context.front_layer_->Bind();
  // Cleared only once the frame is drawn; the early returns leave the flag set for the next frame.
  scene.ResetBackStageChanged();
  Debug(context, *conversions);
  return result::kDone;
}

void RenderingPasses::Clip(OpenGLData& data, const PixelBox& box) {
  data.gl->Enable(GL_SCISSOR_TEST);
  // glScissor takes a corner and a size: x from 10 to 30 becomes x = 10 and width 20. The test
  // limits clears as well as drawing. Each call replaces the box before it, and Unclip switches
  // the test off instead of bringing an earlier box back.
  data.gl->Scissor(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
}

void RenderingPasses::Unclip(OpenGLData& data) { data.gl->Disable(GL_SCISSOR_TEST); }

void RenderingPasses::Checkerboard(OpenGLData& data, const IConversions& conversions) {
  if (!data.checkers_program) return;
  const Size window = conversions.GetWindowSize();
  const auto width = static_cast<float>(window.GetWidth());
  const auto height = static_cast<float>(window.GetHeight());
  const float quad[16] = {0, 0, 0, 1, width, 0, 0, 1, 0, height, 0, 1, width, height, 0, 1};
  CheckersProgram& program = *data.checkers_program;
  program.Use();
  program.stage.SetMatrix4(conversions.GetWindowMatrix());
  // Grows with the display, so a factor of 2 gives 40. Margin uses the same value and matrix,
  // which keeps the two patterns in step.
  program.checkers_size.SetFloat(20.0f * conversions.GetDisplayScaleFactor());
  program.position.SetPointer(16, quad);
  data.gl->DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  program.position.Disable();
}

void RenderingPasses::BackPass(OpenGLRendererContext& context, const IConversions& conversions,
                               const PixelBox* clip) {
  OpenGLData& data = *context.opengl_data_;
  IBackLayer& back = *context.back_layer_;
  back.Bind();
  SetWindowViewport(data, conversions);
  if (clip != nullptr) Clip(data, *clip);
  // Transparent, so that the checkerboard shows through in the composition wherever no element is
  // drawn.
  data.gl->ClearColor(0, 0, 0, 0);
  data.gl->Clear(GL_COLOR_BUFFER_BIT);
  DrawStage(context, context.scene_->CreateBackStageIterator(), conversions, back, clip);
  // Bound again because DrawStage can end with another target, for example when no composition
  // program exists. The margin comes after the elements to cover what they painted outside the
  // frame.
  back.Bind();
  Margin(data, conversions);
  if (clip != nullptr) Unclip(data);
  back.Validate();
}

void RenderingPasses::BasePass(OpenGLRendererContext& context, const IConversions& conversions,
                               const PixelBox* clip) {
  OpenGLData& data = *context.opengl_data_;
  IBackLayer& base = *context.base_layer_;
  base.Bind();
  SetWindowViewport(data, conversions);
  if (clip != nullptr) Clip(data, *clip);
  // The same two passes a front drawn whole starts with, so the copy is exact.
  data.alpha_blending->Disable();
  Checkerboard(data, conversions);
  data.alpha_blending->EnableCompositionBlend();
  context.back_layer_->BindTexture();
  DrawTextureOverLayer(data);
  data.alpha_blending->Disable();
  if (clip != nullptr) Unclip(data);
  // True after a clipped pass as well: DrawFrame passes a clip only while the rest of the copy is
  // valid.
  base.Validate();
}

// Needs a finished back layer and, with from_base, a valid base layer. Without from_base DrawFrame
// has already prepared the front layer's ground, and a normal frame blends the back layer over it
// here; a resize frame skips that blend.
void RenderingPasses::ComposePass(Frame frame, OpenGLRendererContext& context,
                                  const IConversions& conversions, const PixelBox* clip,
                                  bool from_base) {
  OpenGLData& data = *context.opengl_data_;
  IFrontLayer& front = *context.front_layer_;
  front.Bind();
  SetWindowViewport(data, conversions);
  if (clip != nullptr) Clip(data, *clip);
  if (from_base) {
    // One element over the copy (a drag's shape): drawn alone first, so that the front layer is
    // drawn in one go (each change of target has the driver draw what came before).
    ISceneElement* sole = clip != nullptr ? SoleElement(context, conversions, *clip) : nullptr;
    Alone alone;
    const bool drawn =
        sole != nullptr && DrawAlone(context, *sole, conversions, false, clip, alone);
    // DrawAlone has changed both the target and the scissor, so both are set again.
    front.Bind();
    if (clip != nullptr) Clip(data, *clip);
    // Opaque and copied as it is: no blending.
    data.alpha_blending->Disable();
    context.base_layer_->BindTexture();
    DrawTextureOverLayer(data);
    // No other front element touches the clip, so DrawStage can be skipped. If the element's own
    // box misses the clip, the copy alone is the result.
    if (sole != nullptr) {
      if (drawn) ComposeAlone(context, *sole, conversions, front, alone, clip);
      if (clip != nullptr) Unclip(data);
      front.Validate();
      return;
    }
  } else if (frame == Frame::kNormal && data.texture_program) {
    data.alpha_blending->EnableCompositionBlend();
    context.back_layer_->BindTexture();
    DrawTextureOverLayer(data);
    data.alpha_blending->Disable();
  }
  DrawStage(context, context.scene_->CreateFrontStageIterator(), conversions, front, clip);
  if (clip != nullptr) Unclip(data);
  front.Validate();
}

void RenderingPasses::DrawStage(OpenGLRendererContext& context,
                                std::unique_ptr<IStageIterator> stage,
                                const IConversions& conversions, IBuffer& target,
                                const PixelBox* clip) {
  if (!stage) return;
  for (; stage->HasCurrent(); stage->Next()) {
    ISceneElement* element = stage->GetCurrent();
    if (element == nullptr) continue;
    if (clip != nullptr) {
      // Wholly outside the clip: its pixels there are already drawn.
      PixelBox box;
      // An element for which ElementBox returns false is not skipped, since nothing shows that it
      // lies outside.
      if (FrameDamage::ElementBox(*element, conversions, box) && !box.Overlaps(*clip)) continue;
    }
    if (element->NeedsBackground()) {
      // With a clip, only the clip is copied: the element reads no further.
      PrepareDuplication(context, *context.back_layer_, target);
    }
    ElementPass(context, *element, conversions, target, false, clip);
  }
}

void RenderingPasses::ElementPass(OpenGLRendererContext& context, IRenderable& element,
                                  const IConversions& conversions, IBuffer& target,
                                  bool whole_window, const PixelBox* clip) {
  if (element.IsComposite()) {
    // A composite that gives an iterator is not drawn itself: its children, and theirs in turn,
    // each get their own drawing, shadow and opacity. One without an iterator is drawn like a
    // single element.
    if (auto children = element.CreateChildIterator()) {
      for (; children->HasCurrent(); children->Next()) {
        if (ISceneElement* child = children->GetCurrent()) {
          ElementPass(context, *child, conversions, target, whole_window, clip);
        }
      }
      return;
    }
  }
  Alone alone;
  if (!DrawAlone(context, element, conversions, whole_window, clip, alone)) return;
  ComposeAlone(context, element, conversions, target, alone, clip);
}

// Draws the element into the rendering layer and fills alone for the ComposeAlone that follows.
// False means that element and clip do not meet; nothing was bound or drawn then, and nothing may
// be composed. After true the scissor can still be on.
bool RenderingPasses::DrawAlone(OpenGLRendererContext& context, IRenderable& element,
                                const IConversions& conversions, bool whole_window,
                                const PixelBox* clip, Alone& alone) {
  OpenGLData& data = *context.opengl_data_;
  // The clear, the drawing, the shadow and the composition touch only the part of the window
  // the element can paint (and of that, only the clip); the rest of the rendering layer is
  // never composed, whatever it holds.
  PixelBox& box = alone.box;
  bool& bounded = alone.bounded;
  bounded = !whole_window && FrameDamage::ElementBox(element, conversions, box);
  if (clip != nullptr) {
    // A box from 100 to 200 and a clip from 150 to 400 leave 150 to 200. An element without a box
    // takes the whole clip.
    box = bounded ? box.Intersected(*clip) : *clip;
    bounded = true;
    if (box.IsEmpty()) return false;
  }
  // The shadow reads the rendering layer a little above each pixel it draws: that much more of
  // it is cleared and drawn.
  PixelBox drawn = box;
  if (bounded) {
    // At scale 2.5 the reach is 3 + 1 = 4, so a box from x = 100 to 200 is drawn from 96 to 204,
    // as far as the window goes. Below scale 1 the reach stays at 2.
    const auto reach = static_cast<GLint>(std::ceil(std::max(1.0f, conversions.GetScale()))) + 1;
    const Size window = conversions.GetWindowSize();
    drawn = PixelBox{box.x0 - reach, box.y0 - reach, box.x1 + reach, box.y1 + reach}.Intersected(
        PixelBox{0, 0, static_cast<GLint>(window.GetWidth()),
                 static_cast<GLint>(window.GetHeight())});
  }
  context.rendering_layer_->Bind();
  // Set before the clear, which would otherwise empty the whole layer for each small element.
  if (bounded) Clip(data, drawn);
  data.gl->ClearColor(0, 0, 0, 0);
  data.gl->Clear(GL_COLOR_BUFFER_BIT);
  SetWindowViewport(data, conversions);
  element.Render(conversions);
  return true;
}

void RenderingPasses::ComposeAlone(OpenGLRendererContext& context, IRenderable& element,
                                   const IConversions& conversions, IBuffer& target,
                                   const Alone& alone, const PixelBox* clip) {
  OpenGLData& data = *context.opengl_data_;
  // The box itself, not the wider area that was drawn: the extra rim is only a source for the
  // shadow.
  if (alone.bounded) Clip(data, alone.box);
  const int shadow_kind = element.GetShadowKind();
  // The shadow goes first, so that the element covers it.
  if (shadow_kind != 0) ShadowPass(context, shadow_kind, conversions, target);
  float opacity = 1.0f;
  // Set to 1 again in case the call wrote to opacity and still returned false.
  if (!element.GetOpacityOverride(opacity)) opacity = 1.0f;
  CompositionPass(context, opacity, target);
  if (clip != nullptr) {
    // Gives the caller's clip back, because DrawStage goes on to the next element with it.
    Clip(data, *clip);
  } else if (alone.bounded) {
    Unclip(data);
  }
}

// Finds the one front element that can touch the clip; null when there is none or a second one.
// Composites and elements that read the background also give null, since a single drawing into the
// rendering layer is not enough for them.
ISceneElement* RenderingPasses::SoleElement(OpenGLRendererContext& context,
                                            const IConversions& conversions, const PixelBox& clip) {
  ISceneElement* sole = nullptr;
  auto stage = context.scene_->CreateFrontStageIterator();
  if (!stage) return nullptr;
  for (; stage->HasCurrent(); stage->Next()) {
    ISceneElement* element = stage->GetCurrent();
    if (element == nullptr) continue;
    PixelBox box;
    if (FrameDamage::ElementBox(*element, conversions, box) && !box.Overlaps(clip)) continue;
    if (sole != nullptr || element->IsComposite() || element->NeedsBackground()) return nullptr;
    sole = element;
  }
  return sole;
}

void RenderingPasses::ShadowPass(OpenGLRendererContext& context, int kind,
                                 const IConversions& conversions, IBuffer& target) {
  OpenGLData& data = *context.opengl_data_;
  const Size window = conversions.GetWindowSize();
  const auto w = static_cast<float>(window.GetWidth());
  const auto h = static_cast<float>(window.GetHeight());
  // One image pixel (at the zoom) below the element.
  const float s = conversions.GetScale();
  // Moved down by s while the texture coordinates stay: at scale 2 the pixel at y = 50 shows the
  // element's pixel at y = 52. This is why DrawAlone draws beyond the box.
  const float quad[16] = {0, h - s, 0, 1, 0, -s, 0, 1, w, h - s, 0, 1, w, -s, 0, 1};
  const auto draw = [&](auto& program) {
    target.Bind();
    data.alpha_blending->EnableCompositionBlend();
    context.rendering_layer_->BindTexture();
    program.Use();
    program.stage.SetMatrix4(conversions.GetWindowMatrix());
    program.model.SetMatrix4(data.identity_matrix);
    program.shadow_color.SetVector4(data.shadow_color.data());
    program.position.SetPointer(16, quad);
    program.tex_coord.SetPointer(8, kLayerQuadCoordinates);
    data.gl->DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    program.position.Disable();
    program.tex_coord.Disable();
    data.alpha_blending->Disable();
  };
  // Other kinds, or a missing program, draw no shadow.
  if (kind == 1 && data.shadow_program) {
    draw(*data.shadow_program);
  } else if (kind == 2 && data.shadow_text_program) {
    draw(*data.shadow_text_program);
  }
}

void RenderingPasses::CompositionPass(OpenGLRendererContext& context, float opacity,
                                      IBuffer& target) {
  OpenGLData& data = *context.opengl_data_;
  if (!data.rendering_composition_program) return;
  // Needed even after ShadowPass, because an element without a shadow arrives with the rendering
  // layer still bound.
  target.Bind();
  data.alpha_blending->EnableCompositionBlend();
  context.rendering_layer_->BindTexture();
  RenderingCompositionProgram& program = *data.rendering_composition_program;
  program.Use();
  program.alpha.SetFloat(opacity);
  DrawLayerQuad(data, program);
  data.alpha_blending->Disable();
}

void RenderingPasses::PrepareDuplication(OpenGLRendererContext& context, ITexture& source,
                                         IBuffer& target) {
  // An element of the back stage reads the layer it is composed into, and OpenGL leaves reading a
  // texture while drawing into it undefined; hence the copy.
  CopyPass(context, source);
  target.Bind();
  // The size and the bound texture are left for the element that is drawn next.
  context.opengl_data_->duplication_size = context.duplication_layer_->GetSize();
  context.duplication_layer_->BindTexture();
}

void RenderingPasses::CopyPass(OpenGLRendererContext& context, ITexture& source) {
  OpenGLData& data = *context.opengl_data_;
  source.BindTexture();
  context.duplication_layer_->Bind();
  // The copy overwrites the texture the hit layer shares: its hits are gone.
  context.hit_layer_->Invalidate();
  data.alpha_blending->Disable();
  if (data.texture_program) DrawTextureOverLayer(data);
}

void RenderingPasses::HitPass(OpenGLRendererContext& context, const IConversions& conversions,
                              const PixelBox* clip) {
  OpenGLData& data = *context.opengl_data_;
  IHitLayer& hit = *context.hit_layer_;
  hit.Bind();
  SetWindowViewport(data, conversions);
  if (clip != nullptr) Clip(data, *clip);
  data.gl->ClearColor(0, 0, 0, 1);
  data.gl->Clear(GL_COLOR_BUFFER_BIT);
  const auto draw_hits = [&conversions, clip](std::unique_ptr<IStageIterator> stage) {
    if (!stage) return;
    for (; stage->HasCurrent(); stage->Next()) {
      ISceneElement* element = stage->GetCurrent();
      if (element == nullptr) continue;
      PixelBox box;
      if (clip != nullptr && FrameDamage::ElementBox(*element, conversions, box) &&
          !box.Overlaps(*clip)) {
        continue;
      }
      // Straight into the hit layer, with no rendering layer, shadow or opacity in between.
      element->RenderForHit(conversions);
    }
  };
  // Back stage first, so that front elements draw their hits over those beneath them.
  draw_hits(context.scene_->CreateBackStageIterator());
  draw_hits(context.scene_->CreateFrontStageIterator());
  if (clip != nullptr) Unclip(data);
  hit.Validate();
}

void RenderingPasses::Margin(OpenGLData& data, const IConversions& conversions) {
  if (!data.checkers_program) return;
  const Size window = conversions.GetWindowSize();
  const auto width = static_cast<float>(window.GetWidth());
  const auto height = static_cast<float>(window.GetHeight());
  const Rect frame = conversions.GetFrameRect();
  const ScreenPoint low = conversions.StagePointToView(frame.min);
  const ScreenPoint high = conversions.StagePointToView(frame.max);
  // Kept inside the window: at a width of 800 a frame from 100 to 900 gives l = 100 and r = 800,
  // so no margin remains on the right. A frame larger than the window on all sides leaves a ring
  // without area.
  const float l = std::clamp(static_cast<float>(low.x), 0.0f, width);
  const float r = std::clamp(static_cast<float>(high.x), 0.0f, width);
  const float b = std::clamp(static_cast<float>(low.y), 0.0f, height);
  const float t = std::clamp(static_cast<float>(high.y), 0.0f, height);
  const float ring[40] = {0, 0, 0,     1,      l, b, 0, 1, 0, height, 0,     1, l, t,
                          0, 1, width, height, 0, 1, r, t, 0, 1,      width, 0, 0, 1,
                          r, b, 0,     1,      0, 0, 0, 1, l, b,      0,     1};
  // The checkerboard takes the place of what elements painted outside the frame instead of being
  // blended with it.
  data.alpha_blending->EnableReplace();
  CheckersProgram& program = *data.checkers_program;
  program.Use();
  program.stage.SetMatrix4(conversions.GetWindowMatrix());
  program.checkers_size.SetFloat(20.0f * conversions.GetDisplayScaleFactor());
  program.position.SetPointer(16, ring);
  data.gl->DrawArrays(GL_TRIANGLE_STRIP, 0, 10);
  program.position.Disable();
  data.alpha_blending->Disable();
}

// The combined layer fills the whole target, so the outline has to come after it to stay visible.
void RenderingPasses::Debug(OpenGLRendererContext& context, const IConversions& conversions) {
  OpenGLData& data = *context.opengl_data_;
  if (context.show_combined_layer && data.texture_program) {
    context.duplication_layer_->BindTexture();
    DrawTextureOverLayer(data);
  }
  if (context.draw_frame_outline) {
    SelectionFrameRenderer frame_renderer(context.opengl_data_);
    std::uint32_t step = 0;
    frame_renderer.Render(conversions.GetFrameRect(), 0, step, conversions);
  }
}

}  // namespace velmora
