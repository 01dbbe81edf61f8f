#include "velmora/gl/RendererGlTest.h"

#include <glad/gl.h>

#include <cmath>
#include <cstdlib>

#include "velmora/editing/EventsCollector.h"
#include "velmora/render/gl/HitColor.h"
#include "velmora/render/gl/OpenGLEnvironment.h"
#include "velmora/render/gl/RenderingCompositionProgram.h"
#include "velmora/render/gl/TextureProgram.h"

namespace velmora_test {

void RendererGlTest::SetUp() {
  GlTest::SetUp();
  if (HasFatalFailure()) return;
  checked = std::make_shared<VertexCheckingOpenGL>(gl);
  auto environment = std::make_shared<velmora::OpenGLEnvironment>(checked);
  manager = std::make_shared<velmora::OpenGLManager>(
      environment, std::make_shared<velmora::EventsCollector>(handler), checked);
  data = std::make_shared<velmora::OpenGLData>(checked, environment, manager);
  ASSERT_TRUE(data->IsReady());
  target = std::make_shared<HostFramebuffer>(gl, window);
  layer = manager->CreateRenderingLayer(window);
  hit_layer = manager->GetHitLayer(window);
  duplication = manager->GetDuplicationLayer(window);
  ASSERT_TRUE(layer && layer->IsReady());
  ASSERT_NE(duplication, nullptr);
  ASSERT_TRUE(hit_layer && hit_layer->IsReady());
  checked->ResetCounts();
  // What making the layers said is no test's business.
  logger->information.clear();
  logger->critical.clear();
}

void RendererGlTest::TearDown() {
  if (checked) {
    EXPECT_EQ(checked->non_finite_values, 0u) << "values that are not finite reached GL";
  }
  duplication.reset();
  hit_layer.reset();
  layer.reset();
  target.reset();
  data.reset();
  manager.reset();
  GlTest::TearDown();
}

velmora::ConversionsValues RendererGlTest::Values(float zoom, float scale, float backing_scale,
                                                  const velmora::Size& window) {
  velmora::ConversionsValues values;
  values.frame_rect = velmora::Rect(40.0f, 30.0f, 200.0f, 150.0f);
  values.window_size = window;
  values.scale_x = scale;
  values.scale_y = scale;
  values.zoom = zoom;
  values.x_offset = 6.0f;
  values.y_offset = 4.0f;
  values.backing_scale_factor = backing_scale;
  values.display_scale_factor = backing_scale;
  return values;
}

velmora::Conversions RendererGlTest::MakeConversions(float zoom, float scale, float backing_scale) {
  return velmora::Conversions(Values(zoom, scale, backing_scale));
}

velmora::Point RendererGlTest::ToWindow(const velmora::ConversionsValues& values,
                                        const velmora::Point& stage) {
  return OutputToWindow(values,
                        velmora::Point{(stage.x - values.frame_rect.min.x) * values.scale_x,
                                       (stage.y - values.frame_rect.min.y) * values.scale_y});
}

velmora::Point RendererGlTest::OutputToWindow(const velmora::ConversionsValues& values,
                                              const velmora::Point& output) {
  return velmora::Point{output.x * values.zoom + std::round(values.x_offset),
                        output.y * values.zoom + std::round(values.y_offset)};
}

void RendererGlTest::ClearTarget(const velmora::Color& color) {
  gl->BindFramebuffer(GL_FRAMEBUFFER, target->GetFramebuffer());
  gl->Viewport(0, 0, window.GetWidth(), window.GetHeight());
  gl->ClearColor(color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha());
  gl->Clear(GL_COLOR_BUFFER_BIT);
}

void RendererGlTest::DrawElement(const std::function<void()>& draw, float opacity) {
  layer->Bind();
  gl->Viewport(0, 0, window.GetWidth(), window.GetHeight());
  gl->ClearColor(0, 0, 0, 0);
  gl->Clear(GL_COLOR_BUFFER_BIT);
  draw();
  gl->BindFramebuffer(GL_FRAMEBUFFER, target->GetFramebuffer());
  gl->Viewport(0, 0, window.GetWidth(), window.GetHeight());
  data->alpha_blending->EnableCompositionBlend();
  layer->BindTexture();
  velmora::RenderingCompositionProgram& program = *data->rendering_composition_program;
  const float quad[16] = {-1, 1, 0, 1, -1, -1, 0, 1, 1, 1, 0, 1, 1, -1, 0, 1};
  const float coordinates[8] = {0, 1, 0, 0, 1, 1, 1, 0};
  program.Use();
  program.stage.SetMatrix4(data->identity_matrix);
  program.model.SetMatrix4(data->identity_matrix);
  program.alpha.SetFloat(opacity);
  program.position.SetPointer(16, quad);
  program.tex_coord.SetPointer(8, coordinates);
  gl->DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  program.position.Disable();
  program.tex_coord.Disable();
  data->alpha_blending->Disable();
}

void RendererGlTest::DrawOnTarget(const std::function<void()>& draw) {
  gl->BindFramebuffer(GL_FRAMEBUFFER, target->GetFramebuffer());
  gl->Viewport(0, 0, window.GetWidth(), window.GetHeight());
  draw();
}

Pixels RendererGlTest::ReadTarget() {
  gl->BindFramebuffer(GL_FRAMEBUFFER, target->GetFramebuffer());
  return ReadBoundPixels(*gl, window.GetWidth(), window.GetHeight());
}

void RendererGlTest::CopyTargetIntoDuplication() {
  duplication->Bind();
  gl->Viewport(0, 0, window.GetWidth(), window.GetHeight());
  gl->Disable(GL_BLEND);
  gl->BindTexture(GL_TEXTURE_2D, target->GetTexture());
  // The target's texture has no mipmaps: sampled with the default filter it would read black.
  gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  velmora::TextureProgram& program = *data->texture_program;
  const float quad[16] = {-1, 1, 0, 1, -1, -1, 0, 1, 1, 1, 0, 1, 1, -1, 0, 1};
  const float coordinates[8] = {0, 1, 0, 0, 1, 1, 1, 0};
  program.Use();
  program.stage.SetMatrix4(data->identity_matrix);
  program.model.SetMatrix4(data->identity_matrix);
  program.position.SetPointer(16, quad);
  program.tex_coord.SetPointer(8, coordinates);
  gl->DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  program.position.Disable();
  program.tex_coord.Disable();
  data->duplication_size = duplication->GetSize();
  duplication->BindTexture();
}

Pixels RendererGlTest::DrawHit(const std::function<void()>& draw) {
  hit_layer->Bind();
  gl->Viewport(0, 0, window.GetWidth(), window.GetHeight());
  gl->ClearColor(0, 0, 0, 1);
  gl->Clear(GL_COLOR_BUFFER_BIT);
  draw();
  hit_layer->Bind();
  return ReadBoundPixels(*gl, window.GetWidth(), window.GetHeight());
}

DecodedHit RendererGlTest::Decode(const Pixels& hit_pixels, int x, int y) const {
  const Rgba pixel = hit_pixels.At(x, y);
  DecodedHit decoded;
  velmora::ReadHitColor(data->hit_color_codec, pixel.data(), decoded.kind, decoded.id,
                        decoded.sub_id);
  return decoded;
}

Rgba RendererGlTest::ToRgba(const velmora::Color& color) {
  const auto byte = [](float value) { return static_cast<std::uint8_t>(std::lround(value * 255)); };
  return Rgba{byte(color.GetRed()), byte(color.GetGreen()), byte(color.GetBlue()),
              byte(color.GetAlpha())};
}

bool RendererGlTest::Near(const Rgba& pixel, const Rgba& expected, int tolerance) {
  for (int i = 0; i < 4; ++i) {
    if (std::abs(static_cast<int>(pixel[i]) - static_cast<int>(expected[i])) > tolerance) {
      return false;
    }
  }
  return true;
}

std::string Describe(const Rgba& pixel) {
  return "(" + std::to_string(pixel[0]) + ", " + std::to_string(pixel[1]) + ", " +
         std::to_string(pixel[2]) + ", " + std::to_string(pixel[3]) + ")";
}

}  // namespace velmora_test
