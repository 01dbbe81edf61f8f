#include <glad/gl.h>
#include <gtest/gtest.h>

#include <functional>

#include "velmora/doubles/RecordingOpenGL.h"
#include "velmora/render/gl/AlphaBlending.h"

namespace {

using velmora_test::RecordingOpenGL;

TEST(AlphaBlending, BlendingIsSwitchedOnOnceAndOffOnce) {
  auto gl = std::make_shared<RecordingOpenGL>();
  velmora::AlphaBlending blending(gl);
  blending.EnableVisualBlend();
  blending.EnableVisualBlend();
  blending.Disable();
  blending.Disable();
  EXPECT_EQ(gl->Names(), (std::vector<std::string>{"Enable", "BlendColor", "BlendFuncSeparate",
                                                   "BlendColor", "BlendFuncSeparate", "Disable"}));
  EXPECT_EQ(gl->CallsOf("Enable")[0].args, std::vector<double>{GL_BLEND});
  EXPECT_EQ(gl->CallsOf("Disable")[0].args, std::vector<double>{GL_BLEND});
  EXPECT_EQ(gl->CallsOf("BlendColor")[0].args, (std::vector<double>{1, 1, 1, 1}));
}

TEST(AlphaBlending, EachDrawingStepGetsItsFactors) {
  struct Case {
    std::function<void(velmora::AlphaBlending&)> enable;
    std::vector<double> factors;
  };
  const std::vector<double> composite{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE};
  const std::vector<double> visual{GL_ONE, GL_ZERO, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  const std::vector<Case> cases{
      {[](auto& b) { b.EnableTextureBlend(); }, composite},
      {[](auto& b) { b.EnableDarkening(); },
       {GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_CONSTANT_ALPHA, GL_CONSTANT_ALPHA}},
      {[](auto& b) { b.EnableVisualBlend(); }, visual},
      {[](auto& b) { b.EnableAlphaBlend(); }, composite},
      {[](auto& b) { b.EnableCompositionBlend(); }, composite},
      {[](auto& b) { b.EnableTextShadowBlend(); }, visual},
      {[](auto& b) { b.EnableTextOverShadowBlend(); }, composite},
      {[](auto& b) { b.EnableHitTextBlend(); }, composite},
  };
  for (const Case& mode : cases) {
    auto gl = std::make_shared<RecordingOpenGL>();
    velmora::AlphaBlending blending(gl);
    mode.enable(blending);
    ASSERT_EQ(gl->Count("BlendFuncSeparate"), 1);
    EXPECT_EQ(gl->CallsOf("BlendFuncSeparate")[0].args, mode.factors);
  }
  auto gl = std::make_shared<RecordingOpenGL>();
  velmora::AlphaBlending blending(gl);
  blending.EnableReplace();
  EXPECT_EQ(gl->Names(), (std::vector<std::string>{"Enable", "BlendFunc"}));
  EXPECT_EQ(gl->CallsOf("BlendFunc")[0].args, (std::vector<double>{GL_ONE, GL_ZERO}));
}

}  // namespace
