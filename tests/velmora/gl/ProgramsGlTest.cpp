#include <glad/gl.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "velmora/gl/GlTest.h"
#include "velmora/render/gl/AAProgram.h"
#include "velmora/render/gl/ArrowAAProgram.h"
#include "velmora/render/gl/ArrowProgram.h"
#include "velmora/render/gl/BlurProgram.h"
#include "velmora/render/gl/CheckersProgram.h"
#include "velmora/render/gl/DashedHorizontalProgram.h"
#include "velmora/render/gl/DashedVerticalProgram.h"
#include "velmora/render/gl/MonochromaticProgram.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/gl/OpenGLEnvironment.h"
#include "velmora/render/gl/RenderingCompositionProgram.h"
#include "velmora/render/gl/ShadowProgram.h"
#include "velmora/render/gl/ShadowTextProgram.h"
#include "velmora/render/gl/TextGlyphProgram.h"
#include "velmora/render/gl/TextureProgram.h"
#include "velmora/render/gl/TextureSingleColorDraftProgram.h"
#include "velmora/render/gl/TextureSingleColorProgram.h"

namespace {

using velmora::Matrix4;
using velmora_test::Rgba;

// The whole 64 x 64 target as a strip in clip coordinates, and its texture coordinates.
constexpr float kClipQuad[16] = {-1, 1, 0, 1, -1, -1, 0, 1, 1, 1, 0, 1, 1, -1, 0, 1};
constexpr float kQuadTexture[8] = {0, 1, 0, 0, 1, 1, 1, 0};
// The same quad in window pixels, for the programs that work in them.
constexpr float kPixelQuad[16] = {0, 64, 0, 1, 0, 0, 0, 1, 64, 64, 0, 1, 64, 0, 0, 1};

class ProgramsGlTest : public velmora_test::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    manager = MakeManager();
    environment = std::make_shared<velmora::OpenGLEnvironment>(gl);
  }

  void TearDown() override {
    for (GLuint texture : textures_) gl->DeleteTextures(1, &texture);
    GlTest::TearDown();
  }

  // Binds the host framebuffer cleared to transparent black, blending off.
  void Target() {
    gl->BindFramebuffer(GL_FRAMEBUFFER, host->GetFramebuffer());
    gl->Viewport(0, 0, 64, 64);
    gl->Disable(GL_BLEND);
    gl->ClearColor(0, 0, 0, 0);
    gl->Clear(GL_COLOR_BUFFER_BIT);
  }

  // A bound texture of one texel value everywhere (RGBA, or coverage for GL_ALPHA).
  void Texture(GLenum format, std::vector<std::uint8_t> texel, int width = 2, int height = 2) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < width * height; ++i)
      pixels.insert(pixels.end(), texel.begin(), texel.end());
    TextureOf(format, pixels, width, height);
  }

  void TextureOf(GLenum format, const std::vector<std::uint8_t>& pixels, int width, int height) {
    GLuint texture = 0;
    gl->GenTextures(1, &texture);
    textures_.push_back(texture);
    gl->BindTexture(GL_TEXTURE_2D, texture);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl->TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format,
                   GL_UNSIGNED_BYTE, pixels.data());
  }

  Rgba Read(int x, int y) { return host->ReadPixel(x, y); }

  void Draw() { gl->DrawArrays(GL_TRIANGLE_STRIP, 0, 4); }

  std::shared_ptr<velmora::OpenGLManager> manager;
  std::shared_ptr<velmora::OpenGLEnvironment> environment;

 private:
  std::vector<GLuint> textures_;
};

void ExpectNear(const Rgba& actual, const Rgba& expected, int tolerance = 1) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_LE(std::abs(int(actual[i]) - int(expected[i])), tolerance)
        << "channel " << i << ": " << int(actual[0]) << "," << int(actual[1]) << ","
        << int(actual[2]) << "," << int(actual[3]) << " instead of " << int(expected[0]) << ","
        << int(expected[1]) << "," << int(expected[2]) << "," << int(expected[3]);
  }
}

TEST_P(ProgramsGlTest, TheSharedDataIsReady) {
  velmora::OpenGLData data(gl, environment, manager);
  EXPECT_TRUE(data.IsReady());
  EXPECT_TRUE(logger->critical.empty()) << logger->critical.front();
}

TEST_P(ProgramsGlTest, MonochromaticDrawsExactlyItsColour) {
  auto program = manager->CreateMonochromaticProgram();
  ASSERT_TRUE(program->IsReady());
  Target();
  program->Use();
  program->stage.SetMatrix4(Matrix4::Identity());
  program->model.SetMatrix4(Matrix4::Identity());
  const float color[4] = {0.2f, 0.4f, 0.6f, 0.8f};
  program->color.SetVector4(color);
  ASSERT_TRUE(program->position.SetPointer(16, kClipQuad));
  Draw();
  program->position.Disable();
  EXPECT_EQ(Read(32, 32), (Rgba{51, 102, 153, 204}));
}

TEST_P(ProgramsGlTest, ModelIsAppliedBeforeStage) {
  auto program = manager->CreateMonochromaticProgram();
  Target();
  program->Use();
  // Model: half the size; stage: then a shift right by half the target.
  program->stage.SetMatrix4(Matrix4::MakeTranslation(0.5f, 0, 0));
  program->model.SetMatrix4(Matrix4::MakeScale(0.5f, 0.5f, 1));
  const float color[4] = {1, 1, 1, 1};
  program->color.SetVector4(color);
  program->position.SetPointer(16, kClipQuad);
  Draw();
  program->position.Disable();
  EXPECT_EQ(Read(48, 32), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(Read(20, 32), (Rgba{0, 0, 0, 0}));
}

TEST_P(ProgramsGlTest, TextureCompositionAndShadowsReadTheBoundTexture) {
  auto texture_program = manager->CreateTextureProgram();
  auto composition = manager->CreateRenderingCompositionProgram();
  auto shadow = manager->CreateShadowProgram();
  auto text_shadow = manager->CreateShadowTextProgram();
  ASSERT_TRUE(texture_program->IsReady() && composition->IsReady() && shadow->IsReady() &&
              text_shadow->IsReady());
  const float shadow_color[4] = {0, 0, 0, 0.5f};

  Target();
  Texture(GL_RGBA, {200, 100, 50, 128});
  texture_program->Use();
  texture_program->stage.SetMatrix4(Matrix4::Identity());
  texture_program->model.SetMatrix4(Matrix4::Identity());
  texture_program->position.SetPointer(16, kClipQuad);
  texture_program->tex_coord.SetPointer(8, kQuadTexture);
  Draw();
  texture_program->position.Disable();
  texture_program->tex_coord.Disable();
  EXPECT_EQ(Read(32, 32), (Rgba{200, 100, 50, 128}));

  Target();
  composition->Use();
  composition->stage.SetMatrix4(Matrix4::Identity());
  composition->model.SetMatrix4(Matrix4::Identity());
  composition->alpha.SetFloat(0.5f);
  composition->position.SetPointer(16, kClipQuad);
  composition->tex_coord.SetPointer(8, kQuadTexture);
  Draw();
  composition->position.Disable();
  composition->tex_coord.Disable();
  ExpectNear(Read(32, 32), {200, 100, 50, 64});

  Target();
  shadow->Use();
  shadow->stage.SetMatrix4(Matrix4::Identity());
  shadow->model.SetMatrix4(Matrix4::Identity());
  shadow->shadow_color.SetVector4(shadow_color);
  shadow->position.SetPointer(16, kClipQuad);
  shadow->tex_coord.SetPointer(8, kQuadTexture);
  Draw();
  shadow->position.Disable();
  shadow->tex_coord.Disable();
  ExpectNear(Read(32, 32), {0, 0, 0, 64});

  // A half-covered text pixel already casts the full shadow.
  Target();
  text_shadow->Use();
  text_shadow->stage.SetMatrix4(Matrix4::Identity());
  text_shadow->model.SetMatrix4(Matrix4::Identity());
  text_shadow->shadow_color.SetVector4(shadow_color);
  text_shadow->position.SetPointer(16, kClipQuad);
  text_shadow->tex_coord.SetPointer(8, kQuadTexture);
  Draw();
  text_shadow->position.Disable();
  text_shadow->tex_coord.Disable();
  ExpectNear(Read(32, 32), {0, 0, 0, 128});
}

TEST_P(ProgramsGlTest, SingleColourProgramsTakeTheTexturesShapeOrTheWholeQuad) {
  auto single = manager->CreateTextureSingleColorProgram();
  auto draft = manager->CreateTextureSingleColorDraftProgram();
  ASSERT_TRUE(single->IsReady() && draft->IsReady());
  Texture(GL_RGBA, {10, 20, 30, 128});
  for (velmora::SingleColorProgram* program :
       {static_cast<velmora::SingleColorProgram*>(single.get()),
        static_cast<velmora::SingleColorProgram*>(draft.get())}) {
    Target();
    program->Use();
    program->stage.SetMatrix4(Matrix4::Identity());
    program->model.SetMatrix4(Matrix4::Identity());
    const float color[4] = {1, 0, 0, 1};
    program->color.SetVector4(color);
    program->position.SetPointer(16, kClipQuad);
    program->tex_coord.SetPointer(8, kQuadTexture);
    Draw();
    program->position.Disable();
    program->tex_coord.Disable();
    ExpectNear(Read(32, 32), program == single.get() ? Rgba{255, 0, 0, 128} : Rgba{255, 0, 0, 255});
  }
}

TEST_P(ProgramsGlTest, TextGlyphsTakeTheCoverageOrInDraftExactlyTheColour) {
  auto program = manager->CreateTextGlyphProgram();
  ASSERT_TRUE(program->IsReady());
  const float color[4] = {0, 0, 1, 1};
  struct Case {
    std::uint8_t coverage;
    float draft;
    Rgba expected;
  };
  for (const Case& probe :
       {Case{128, 0, {0, 0, 255, 128}}, Case{128, 1, {0, 0, 255, 255}}, Case{0, 1, {0, 0, 0, 0}}}) {
    Target();
    Texture(GL_ALPHA, {probe.coverage});
    program->Use();
    program->stage.SetMatrix4(Matrix4::Identity());
    program->model.SetMatrix4(Matrix4::Identity());
    program->color.SetVector4(color);
    program->is_draft.SetFloat(probe.draft);
    program->position.SetPointer(16, kClipQuad);
    program->tex_coord.SetPointer(8, kQuadTexture);
    Draw();
    program->position.Disable();
    program->tex_coord.Disable();
    ExpectNear(Read(32, 32), probe.expected);
  }
}

TEST_P(ProgramsGlTest, AntiAliasedProgramsFadeThroughTheRamp) {
  auto aa = manager->CreateAAProgram();
  auto arrow = manager->CreateArrowProgram();
  auto arrow_aa = manager->CreateArrowAAProgram();
  auto ramp = manager->CreateAATexture();
  ASSERT_TRUE(aa->IsReady() && arrow->IsReady() && arrow_aa->IsReady());
  // Halfway between the ramp's two texels: half coverage.
  const float half_ramp[8] = {0, 0.5f, 0, 0.5f, 0, 0.5f, 0, 0.5f};
  const float gradient_middle[8] = {0, 0.5f, 0, 0.5f, 0, 0.5f, 0, 0.5f};
  const float gradient_top[8] = {0, 1, 0, 1, 0, 1, 0, 1};
  const float lower[4] = {1, 0, 0, 1};
  const float upper[4] = {0, 0, 1, 1};

  Target();
  ramp->BindTexture();
  aa->Use();
  aa->stage.SetMatrix4(Matrix4::Identity());
  aa->model.SetMatrix4(Matrix4::Identity());
  const float yellow[4] = {1, 1, 0, 1};
  aa->color.SetVector4(yellow);
  aa->position.SetPointer(16, kClipQuad);
  aa->tex_coord.SetPointer(8, half_ramp);
  Draw();
  aa->position.Disable();
  aa->tex_coord.Disable();
  ExpectNear(Read(32, 32), {255, 255, 0, 128});

  // Between the limits 0.4 and 0.6 the two colours blend; at the middle, evenly.
  Target();
  arrow->Use();
  arrow->stage.SetMatrix4(Matrix4::Identity());
  arrow->model.SetMatrix4(Matrix4::Identity());
  arrow->lower_limit.SetFloat(0.4f);
  arrow->upper_limit.SetFloat(0.6f);
  arrow->lower_color.SetVector4(lower);
  arrow->upper_color.SetVector4(upper);
  arrow->position.SetPointer(16, kClipQuad);
  arrow->gradient_position.SetPointer(8, gradient_middle);
  Draw();
  arrow->position.Disable();
  arrow->gradient_position.Disable();
  ExpectNear(Read(32, 32), {128, 0, 128, 255});

  Target();
  ramp->BindTexture();
  arrow_aa->Use();
  arrow_aa->stage.SetMatrix4(Matrix4::Identity());
  arrow_aa->model.SetMatrix4(Matrix4::Identity());
  arrow_aa->lower_limit.SetFloat(0.4f);
  arrow_aa->upper_limit.SetFloat(0.6f);
  arrow_aa->lower_color.SetVector4(lower);
  arrow_aa->upper_color.SetVector4(upper);
  arrow_aa->position.SetPointer(16, kClipQuad);
  arrow_aa->tex_coord.SetPointer(8, half_ramp);
  arrow_aa->gradient_position.SetPointer(8, gradient_top);
  Draw();
  arrow_aa->position.Disable();
  arrow_aa->tex_coord.Disable();
  arrow_aa->gradient_position.Disable();
  ExpectNear(Read(32, 32), {0, 0, 255, 128});
}

TEST_P(ProgramsGlTest, CheckersAndDashesFollowWindowPixels) {
  auto checkers = manager->CreateCheckersProgram();
  auto horizontal = manager->CreateDashedHorizontalProgram();
  auto vertical = manager->CreateDashedVerticalProgram();
  ASSERT_TRUE(checkers->IsReady() && horizontal->IsReady() && vertical->IsReady());
  const Matrix4 window = Matrix4::MakeProjection(velmora::Size(64, 64));

  Target();
  checkers->Use();
  checkers->stage.SetMatrix4(window);
  checkers->checkers_size.SetFloat(8);
  checkers->position.SetPointer(16, kPixelQuad);
  Draw();
  checkers->position.Disable();
  EXPECT_EQ(Read(4, 4), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(Read(12, 4), (Rgba{204, 204, 204, 255}));
  EXPECT_EQ(Read(12, 12), (Rgba{255, 255, 255, 255}));

  // Dashes of 4 from x_base 2: black on 2..6, white on 6..10.
  Target();
  horizontal->Use();
  horizontal->stage.SetMatrix4(window);
  horizontal->model.SetMatrix4(Matrix4::Identity());
  horizontal->dash_length.SetFloat(4);
  horizontal->x_base.SetFloat(2);
  horizontal->position.SetPointer(16, kPixelQuad);
  Draw();
  horizontal->position.Disable();
  EXPECT_EQ(Read(3, 30), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(Read(7, 30), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(Read(11, 30), (Rgba{0, 0, 0, 255}));

  // Downwards from y_base 60: black on 60..56, white on 56..52.
  Target();
  vertical->Use();
  vertical->stage.SetMatrix4(window);
  vertical->model.SetMatrix4(Matrix4::Identity());
  vertical->dash_length.SetFloat(4);
  vertical->y_base.SetFloat(60);
  vertical->position.SetPointer(16, kPixelQuad);
  Draw();
  vertical->position.Disable();
  EXPECT_EQ(Read(30, 58), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(Read(30, 54), (Rgba{255, 255, 255, 255}));
}

TEST_P(ProgramsGlTest, BlurMixesWhatLiesBeneathWithinTheLimits) {
  auto blur = manager->CreateBlurProgram();
  ASSERT_TRUE(blur->IsReady());
  // Beneath: black on the left half, white on the right.
  std::vector<std::uint8_t> beneath;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const std::uint8_t value = x < 32 ? 0 : 255;
      beneath.insert(beneath.end(), {value, value, value, 255});
    }
  }
  auto draw = [&](float x_max) {
    Target();
    TextureOf(GL_RGBA, beneath, 64, 64);
    blur->Use();
    blur->stage.SetMatrix4(Matrix4::MakeProjection(velmora::Size(64, 64)));
    blur->model.SetMatrix4(Matrix4::Identity());
    blur->buffer_width.SetFloat(64);
    blur->buffer_height.SetFloat(64);
    blur->seed.SetFloat(23.5f);
    blur->x_min.SetFloat(0);
    blur->x_max.SetFloat(x_max);
    blur->y_min.SetFloat(0);
    blur->y_max.SetFloat(64);
    blur->position.SetPointer(16, kPixelQuad);
    Draw();
    blur->position.Disable();
  };
  draw(64);
  const Rgba edge = Read(32, 32);
  EXPECT_GT(edge[0], 40);
  EXPECT_LT(edge[0], 215);
  EXPECT_EQ(edge[3], 255);
  EXPECT_EQ(Read(2, 32)[0], 0);
  EXPECT_EQ(Read(62, 32)[0], 255);
  // With the image ending at x 32, nothing of the white beyond it comes in.
  draw(32);
  EXPECT_EQ(Read(30, 32), (Rgba{0, 0, 0, 255}));
}

TEST_P(ProgramsGlTest, ARebuiltProgramIsDeletedAgainAndItsShadersGoWithIt) {
  auto program = manager->CreateMonochromaticProgram();
  program->Delete();
  program->Recreate();
  ASSERT_TRUE(program->IsReady());
  const GLuint name = program->GetName();
  GLuint shaders[2] = {0, 0};
  GLsizei count = 0;
  glGetAttachedShaders(name, 2, &count, shaders);
  ASSERT_EQ(count, 2);
  program->Delete();
  EXPECT_FALSE(glIsProgram(name));
  EXPECT_FALSE(glIsShader(shaders[0]));
  EXPECT_FALSE(glIsShader(shaders[1]));
}

TEST_P(ProgramsGlTest, ARecreatedProgramDrawsWithFreshLocations) {
  auto program = manager->CreateMonochromaticProgram();
  Target();
  program->Use();
  program->position.SetPointer(16, kClipQuad);
  program->position.Disable();
  program->Delete();
  program->Recreate();
  program->Use();
  program->stage.SetMatrix4(Matrix4::Identity());
  program->model.SetMatrix4(Matrix4::Identity());
  const float color[4] = {0, 1, 0, 1};
  program->color.SetVector4(color);
  ASSERT_TRUE(program->position.SetPointer(16, kClipQuad));
  Draw();
  program->position.Disable();
  EXPECT_EQ(Read(32, 32), (Rgba{0, 255, 0, 255}));
  EXPECT_TRUE(logger->HasInformation("[MonochromaticProgram] Recreate request received"));
}

VELMORA_ON_BOTH_CONTEXTS(ProgramsGlTest);

}  // namespace
