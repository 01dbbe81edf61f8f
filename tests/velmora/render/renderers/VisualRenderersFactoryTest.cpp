#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "velmora/doubles/FakeFontChain.h"
#include "velmora/doubles/MemoryImage.h"
#include "velmora/doubles/RecordingActivation.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/render/IArrowRenderer.h"
#include "velmora/render/IBackImageRenderer.h"
#include "velmora/render/IBlurRenderer.h"
#include "velmora/render/IBrushRenderer.h"
#include "velmora/render/ICropHighlighterRenderer.h"
#include "velmora/render/ICursorRenderer.h"
#include "velmora/render/IImageFrameRenderer.h"
#include "velmora/render/ILineRenderer.h"
#include "velmora/render/IMarkerRenderer.h"
#include "velmora/render/IOvalRenderer.h"
#include "velmora/render/IPictureRenderer.h"
#include "velmora/render/IRectangleRenderer.h"
#include "velmora/render/IResizePictureRenderer.h"
#include "velmora/render/ISelectionFrameRenderer.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/renderers/VisualRenderersFactory.h"

namespace {

using velmora::VisualRenderersFactory;
using velmora_test::Coordinates;
using velmora_test::MemoryImage;

class VisualRenderersFactoryTest : public testing::Test {
 protected:
  std::shared_ptr<velmora::OpenGLData> MakeData() {
    return std::make_shared<velmora::OpenGLData>(
        activation->GetOpenGL(), activation->GetEnvironment(), activation->GetOpenGLManager());
  }

  velmora_test::ScopedLogger logger;
  std::shared_ptr<velmora_test::RecordingActivation> activation =
      std::make_shared<velmora_test::RecordingActivation>();
  std::shared_ptr<velmora_test::FakeFontChain> fonts =
      std::make_shared<velmora_test::FakeFontChain>();
};

TEST_F(VisualRenderersFactoryTest, SharedRenderersAreMadeOnceAndTheOthersEveryTime) {
  VisualRenderersFactory factory(MakeData(), fonts);
  ASSERT_TRUE(factory.IsReady());
  // Each pair is two requests of one kind; shared kinds answer one object.
  struct Case {
    std::string kind;
    std::shared_ptr<void> first;
    std::shared_ptr<void> second;
    bool shared;
  };
  MemoryImage image(3, 2, Coordinates);
  const std::vector<Case> cases = {
      {"line", factory.GetLineRenderer(), factory.GetLineRenderer(), true},
      {"oval", factory.GetOvalRenderer(), factory.GetOvalRenderer(), true},
      {"rectangle", factory.GetRectangleRenderer(), factory.GetRectangleRenderer(), true},
      {"brush", factory.GetBrushRenderer(), factory.GetBrushRenderer(), true},
      {"arrow", factory.GetArrowRenderer(), factory.GetArrowRenderer(), true},
      {"blur", factory.GetBlurRenderer(), factory.GetBlurRenderer(), true},
      {"marker", factory.GetMarkerRenderer(), factory.GetMarkerRenderer(), true},
      {"selection frame", factory.GetSelectionFrameRenderer(), factory.GetSelectionFrameRenderer(),
       true},
      {"cursor", factory.GetCursorRenderer(), factory.GetCursorRenderer(), true},
      {"picture", factory.CreatePictureRenderer(&image), factory.CreatePictureRenderer(&image),
       false},
      {"back image", factory.CreateBackImageRenderer(&image),
       factory.CreateBackImageRenderer(&image), false},
      {"crop highlighter", factory.CreateCropHighlighterRenderer(),
       factory.CreateCropHighlighterRenderer(), false},
      {"resize picture", factory.CreateResizePictureRenderer(),
       factory.CreateResizePictureRenderer(), false},
      {"image frame", factory.CreateImageFrameRenderer(), factory.CreateImageFrameRenderer(),
       false},
      {"text", factory.CreateTextRenderer(), factory.CreateTextRenderer(), false},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.first, nullptr) << c.kind;
    EXPECT_EQ(c.first == c.second, c.shared) << c.kind;
  }
  // Each picture renderer copies the image into an atlas of its own.
  const std::size_t uploads = activation->gl->uploads.size();
  auto first = factory.CreatePictureRenderer(&image);
  auto second = factory.CreatePictureRenderer(&image);
  EXPECT_TRUE(first->IsReady());
  EXPECT_TRUE(second->IsReady());
  ASSERT_EQ(activation->gl->uploads.size(), uploads + 2);
  EXPECT_EQ(activation->gl->uploads[uploads],
            std::vector<unsigned char>(image.GetData(), image.GetData() + 24));
}

TEST_F(VisualRenderersFactoryTest, ACachedRendererLivesAsLongAsItsLongestHolder) {
  std::weak_ptr<velmora::ILineRenderer> line;
  std::shared_ptr<velmora::ILineRenderer> kept;
  {
    VisualRenderersFactory factory(MakeData(), fonts);
    kept = factory.GetLineRenderer();
    line = kept;
  }
  EXPECT_FALSE(line.expired());
  kept.reset();
  EXPECT_TRUE(line.expired());
}

TEST_F(VisualRenderersFactoryTest, ReadinessNamesTheGLDataFirst) {
  struct Case {
    bool data_ready;
    bool fonts_present;
    std::vector<std::string> messages;
  };
  for (const Case& c :
       {Case{false, false, {"[VisualRenderersFactory] opengl_data_ is nullptr or not ready"}},
        Case{true,
             false,
             {"[FontCache] font_chain_ is nullptr or not ready",
              "[VisualRenderersFactory] font_cache_ is nullptr or not ready"}}}) {
    VisualRenderersFactory factory(c.data_ready ? MakeData() : nullptr,
                                   c.fonts_present ? fonts : nullptr);
    logger->critical.clear();
    EXPECT_FALSE(factory.IsReady());
    EXPECT_EQ(logger->critical, c.messages);
  }
}

TEST_F(VisualRenderersFactoryTest, RenderersAreMadeWithoutReadyGLDataAndSayTheyAreNotReady) {
  VisualRenderersFactory factory(nullptr, fonts);
  auto line = factory.GetLineRenderer();
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(line->IsReady());
  auto frame = factory.CreateImageFrameRenderer();
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->IsReady());
  EXPECT_EQ(factory.GetLineRenderer(), line);
}

}  // namespace
