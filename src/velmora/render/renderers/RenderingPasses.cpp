#include "velmora/render/renderers/RenderingPasses.h"

#include <glad/gl.h>

#include <algorithm>
#include <cmath>

#include "velmora/Log.h"
#include "velmora/model/IBound.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/IPaintArea.h"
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

void DrawTextureOverLayer(OpenGLData& data) {
  data.texture_program->Use();
  DrawLayerQuad(data, *data.texture_program);
}

void SetWindowViewport(OpenGLData& data, const IConversions& conversions) {
  const Size window = conversions.GetWindowSize();
  data.gl->Viewport(0, 0, static_cast<GLsizei>(window.GetWidth()),
                    static_cast<GLsizei>(window.GetHeight()));
}

bool HasEveryPart(const OpenGLRendererContext& context) {
  return context.scene_ && context.opengl_data_ && context.opengl_data_->gl &&
         context.opengl_data_->alpha_blending && context.front_layer_ && context.back_layer_ &&
         context.hit_layer_ && context.duplication_layer_ && context.rendering_layer_;
}

}  // namespace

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
  data.gl->Disable(GL_DEPTH_TEST);
  context.front_layer_->Bind();
  // The viewport may still be a tile's, or the window's before a resize.
  SetWindowViewport(data, *conversions);
  if (frame == Frame::kNormal) {
    data.gl->ClearColor(0, 0, 0, 1);
    data.gl->Clear(GL_COLOR_BUFFER_BIT);
  }
  Checkerboard(data, *conversions);
  if (context.scene_->IsBackStageChanged() || !context.back_layer_->IsValid()) {
    BackPass(context, *conversions);
  }
  ComposePass(frame, context, *conversions);
  if (hit_rendering) HitPass(context, *conversions);
  context.front_layer_->Bind();
  context.scene_->ResetBackStageChanged();
  Debug(context, *conversions);
  return result::kDone;
}

void RenderingPasses::Checkerboard(OpenGLData& data, const IConversions& conversions) {
  if (!data.checkers_program) return;
  const Size window = conversions.GetWindowSize();
  const auto width = static_cast<float>(window.GetWidth());
  const auto height = static_cast<float>(window.GetHeight());
  const float quad[16] = {0, 0, 0, 1, width, 0, 0, 1, 0, height, 0, 1, width, height, 0, 1};
  CheckersProgram& program = *data.checkers_program;
  program.Use();
  program.stage.SetMatrix4(conversions.GetWindowMatrix());
  program.checkers_size.SetFloat(20.0f * conversions.GetDisplayScaleFactor());
  program.position.SetPointer(16, quad);
  data.gl->DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  program.position.Disable();
}

void RenderingPasses::BackPass(OpenGLRendererContext& context, const IConversions& conversions) {
  OpenGLData& data = *context.opengl_data_;
  IBackLayer& back = *context.back_layer_;
  back.Bind();
  SetWindowViewport(data, conversions);
  data.gl->ClearColor(0, 0, 0, 0);
  data.gl->Clear(GL_COLOR_BUFFER_BIT);
  DrawStage(context, context.scene_->CreateBackStageIterator(), conversions, back);
  back.Bind();
  Margin(data, conversions);
  back.Validate();
}

void RenderingPasses::ComposePass(Frame frame, OpenGLRendererContext& context,
                                  const IConversions& conversions) {
  OpenGLData& data = *context.opengl_data_;
  IFrontLayer& front = *context.front_layer_;
  front.Bind();
  SetWindowViewport(data, conversions);
  if (frame == Frame::kNormal && data.texture_program) {
    data.alpha_blending->EnableCompositionBlend();
    context.back_layer_->BindTexture();
    DrawTextureOverLayer(data);
    data.alpha_blending->Disable();
  }
  DrawStage(context, context.scene_->CreateFrontStageIterator(), conversions, front);
  front.Validate();
}

void RenderingPasses::DrawStage(OpenGLRendererContext& context,
                                std::unique_ptr<IStageIterator> stage,
                                const IConversions& conversions, IBuffer& target) {
  if (!stage) return;
  for (; stage->HasCurrent(); stage->Next()) {
    ISceneElement* element = stage->GetCurrent();
    if (element == nullptr) continue;
    if (element->NeedsBackground()) {
      PrepareDuplication(context, *context.back_layer_, target);
    }
    ElementPass(context, *element, conversions, target);
  }
}

void RenderingPasses::ElementPass(OpenGLRendererContext& context, IRenderable& element,
                                  const IConversions& conversions, IBuffer& target,
                                  bool whole_window) {
  if (element.IsComposite()) {
    if (auto children = element.CreateChildIterator()) {
      for (; children->HasCurrent(); children->Next()) {
        if (ISceneElement* child = children->GetCurrent()) {
          ElementPass(context, *child, conversions, target, whole_window);
        }
      }
      return;
    }
  }
  OpenGLData& data = *context.opengl_data_;
  // The clear, the shadow and the composition touch only the part of the window the element
  // can paint; the rest of the rendering layer is never composed, whatever it holds.
  PixelBox box;
  const bool bounded = !whole_window && ElementBox(element, conversions, box);
  const auto scissor = [&](bool on) {
    if (!bounded) return;
    if (on) {
      data.gl->Enable(GL_SCISSOR_TEST);
      data.gl->Scissor(box.x, box.y, box.width, box.height);
    } else {
      data.gl->Disable(GL_SCISSOR_TEST);
    }
  };
  context.rendering_layer_->Bind();
  scissor(true);
  data.gl->ClearColor(0, 0, 0, 0);
  data.gl->Clear(GL_COLOR_BUFFER_BIT);
  // Renderers may draw into textures of their own: no scissor while the element draws.
  scissor(false);
  SetWindowViewport(data, conversions);
  element.Render(conversions);
  scissor(true);
  const int shadow_kind = element.GetShadowKind();
  if (shadow_kind != 0) ShadowPass(context, shadow_kind, conversions, target);
  float opacity = 1.0f;
  if (!element.GetOpacityOverride(opacity)) opacity = 1.0f;
  CompositionPass(context, opacity, target);
  scissor(false);
}

bool RenderingPasses::ElementBox(IRenderable& element, const IConversions& conversions,
                                 PixelBox& box) {
  Rect bounds;
  float reach = 0.0f;
  if (const auto* bound = dynamic_cast<const IBound*>(&element); bound && bound->IsBound()) {
    bounds = bound->GetBounds(conversions);
  } else if (const auto* area = dynamic_cast<const IPaintArea*>(&element)) {
    bounds = area->GetPaintRect(conversions, reach);
  } else {
    return false;
  }
  const Size window = conversions.GetWindowSize();
  float left = 0;
  float right = 0;
  float bottom = 0;
  float top = 0;
  bool first = true;
  for (const Point& corner : {bounds.min, bounds.max, Point{bounds.min.x, bounds.max.y},
                              Point{bounds.max.x, bounds.min.y}}) {
    const ScreenPoint view = conversions.StagePointToView(corner);
    const auto x = static_cast<float>(view.x);
    const auto y = static_cast<float>(view.y);
    left = first ? x : std::min(left, x);
    right = first ? x : std::max(right, x);
    bottom = first ? y : std::min(bottom, y);
    top = first ? y : std::max(top, y);
    first = false;
  }
  // Anti-aliased edges and the whole-pixel rounding of the view lie a little outside the
  // bounds; the shadow lies one image pixel (at the zoom) below.
  const float margin = reach + 4.0f + 2.0f * std::ceil(std::max(1.0f, conversions.GetScale()));
  const auto clamp_x = [&](float v) {
    return static_cast<GLint>(std::clamp(v, 0.0f, static_cast<float>(window.GetWidth())));
  };
  const auto clamp_y = [&](float v) {
    return static_cast<GLint>(std::clamp(v, 0.0f, static_cast<float>(window.GetHeight())));
  };
  box.x = clamp_x(std::floor(left - margin));
  box.y = clamp_y(std::floor(bottom - margin));
  box.width = clamp_x(std::ceil(right + margin)) - box.x;
  box.height = clamp_y(std::ceil(top + margin)) - box.y;
  return true;
}

void RenderingPasses::ShadowPass(OpenGLRendererContext& context, int kind,
                                 const IConversions& conversions, IBuffer& target) {
  OpenGLData& data = *context.opengl_data_;
  const Size window = conversions.GetWindowSize();
  const auto w = static_cast<float>(window.GetWidth());
  const auto h = static_cast<float>(window.GetHeight());
  // One image pixel (at the zoom) below the element.
  const float s = conversions.GetScale();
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
  CopyPass(context, source);
  target.Bind();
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

void RenderingPasses::HitPass(OpenGLRendererContext& context, const IConversions& conversions) {
  OpenGLData& data = *context.opengl_data_;
  IHitLayer& hit = *context.hit_layer_;
  hit.Bind();
  SetWindowViewport(data, conversions);
  data.gl->ClearColor(0, 0, 0, 1);
  data.gl->Clear(GL_COLOR_BUFFER_BIT);
  const auto draw_hits = [&conversions](std::unique_ptr<IStageIterator> stage) {
    if (!stage) return;
    for (; stage->HasCurrent(); stage->Next()) {
      if (ISceneElement* element = stage->GetCurrent()) element->RenderForHit(conversions);
    }
  };
  draw_hits(context.scene_->CreateBackStageIterator());
  draw_hits(context.scene_->CreateFrontStageIterator());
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
  const float l = std::clamp(static_cast<float>(low.x), 0.0f, width);
  const float r = std::clamp(static_cast<float>(high.x), 0.0f, width);
  const float b = std::clamp(static_cast<float>(low.y), 0.0f, height);
  const float t = std::clamp(static_cast<float>(high.y), 0.0f, height);
  const float ring[40] = {0, 0, 0,     1,      l, b, 0, 1, 0, height, 0,     1, l, t,
                          0, 1, width, height, 0, 1, r, t, 0, 1,      width, 0, 0, 1,
                          r, b, 0,     1,      0, 0, 0, 1, l, b,      0,     1};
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
