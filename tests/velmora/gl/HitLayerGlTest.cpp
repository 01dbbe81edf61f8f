#include <glad/gl.h>

#include <cstdint>
#include <vector>

#include "velmora/gl/GlTest.h"
#include "velmora/render/gl/HitColor.h"
#include "velmora/render/gl/IHitLayer.h"
#include "velmora/render/gl/MonochromaticProgram.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/gl/OpenGLEnvironment.h"

namespace {

using velmora::Matrix4;

struct Key {
  int kind;
  std::uint16_t id;
  std::uint8_t sub_id;
};

class HitLayerGlTest : public velmora_test::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    manager = MakeManager();
    data = std::make_unique<velmora::OpenGLData>(
        gl, std::make_shared<velmora::OpenGLEnvironment>(gl), manager);
    layer = manager->GetHitLayer(kSize);
    ASSERT_NE(layer, nullptr);
  }

  // Paints each key's hit colour into one pixel of the layer, row by row, as the renderers'
  // hit passes paint footprints: the monochromatic program, no blending.
  void Paint(const std::vector<Key>& keys) {
    layer->Bind();
    gl->Viewport(0, 0, kSize.GetWidth(), kSize.GetHeight());
    gl->Disable(GL_BLEND);
    gl->ClearColor(0, 0, 0, 1);
    gl->Clear(GL_COLOR_BUFFER_BIT);
    velmora::MonochromaticProgram& program = *data->monochromatic_program;
    program.Use();
    program.stage.SetMatrix4(Matrix4::MakeProjection(kSize));
    program.model.SetMatrix4(Matrix4::Identity());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const float x = static_cast<float>(i % kSize.GetWidth());
      const float y = static_cast<float>(i / kSize.GetWidth());
      const float quad[16] = {x, y + 1, 0, 1, x, y, 0, 1, x + 1, y + 1, 0, 1, x + 1, y, 0, 1};
      program.color.SetVector4(
          velmora::MakeHitColor(data->hit_color_codec, keys[i].kind, keys[i].id, keys[i].sub_id));
      program.position.SetPointer(16, quad);
      gl->DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    program.position.Disable();
    layer->Validate();
  }

  // Reads pixel i of Paint's order through the layer.
  bool Read(std::size_t i, int& kind, std::uint16_t& id, std::uint8_t& sub_id) {
    return layer->ReadHit(static_cast<std::uint32_t>(i % kSize.GetWidth()),
                          static_cast<std::uint32_t>(i / kSize.GetWidth()), *data, kind, id,
                          sub_id);
  }

  static constexpr velmora::Size kSize{192, 128};
  std::shared_ptr<velmora::OpenGLManager> manager;
  std::unique_ptr<velmora::OpenGLData> data;
  std::shared_ptr<velmora::IHitLayer> layer;
};

TEST_P(HitLayerGlTest, EveryIdComesBackFromItsPixel) {
  // Every id the counters hand out, the four kinds and the sub-ids up to 15 in turn (the codec
  // itself is checked for every kind of every id without GL).
  std::vector<Key> keys;
  for (std::uint32_t id = 0; id < 65536; ++id) {
    keys.push_back({static_cast<int>(id % 4), static_cast<std::uint16_t>(id),
                    static_cast<std::uint8_t>(id % 16)});
  }
  // In batches: llvmpipe keeps every draw of a frame until the read.
  const std::size_t per_layer = kSize.GetWidth() * kSize.GetHeight();
  const std::size_t per_batch = 16384;
  for (std::size_t first = 0; first < keys.size(); first += per_batch) {
    const std::vector<Key> batch(keys.begin() + first,
                                 keys.begin() + std::min(keys.size(), first + per_batch));
    Paint(batch);
    // The whole layer at once, decoded as ReadHit decodes; ReadHit itself on a sample.
    std::vector<std::uint8_t> pixels(per_layer * 4);
    layer->Bind();
    gl->PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl->ReadPixels(0, 0, kSize.GetWidth(), kSize.GetHeight(), GL_RGBA, GL_UNSIGNED_BYTE,
                   pixels.data());
    int mismatches = 0;
    for (std::size_t i = 0; i < batch.size(); ++i) {
      int kind = -1;
      std::uint16_t id = 0;
      std::uint8_t sub_id = 0;
      if (i % 61 == 0) {
        ASSERT_TRUE(Read(i, kind, id, sub_id));
      } else {
        velmora::ReadHitColor(data->hit_color_codec, &pixels[i * 4], kind, id, sub_id);
      }
      if (kind != batch[i].kind || id != batch[i].id || sub_id != batch[i].sub_id) {
        if (++mismatches < 5) {
          ADD_FAILURE() << "kind " << batch[i].kind << " id " << batch[i].id << " sub-id "
                        << int(batch[i].sub_id) << " read as " << kind << " " << id << " "
                        << int(sub_id);
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST_P(HitLayerGlTest, AKeyBeyondTheEncodableRangeIsNoHitNeverAnotherElement) {
  std::vector<Key> keys;
  for (std::uint32_t sub_id = 16; sub_id < 256; ++sub_id) {
    keys.push_back({1, 7, static_cast<std::uint8_t>(sub_id)});
  }
  ASSERT_LE(keys.size(), kSize.GetWidth() * kSize.GetHeight());
  Paint(keys);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    int kind = -1;
    std::uint16_t id = 1;
    std::uint8_t sub_id = 1;
    ASSERT_TRUE(Read(i, kind, id, sub_id));
    ASSERT_EQ(kind, 0) << "kind " << keys[i].kind << " id " << keys[i].id << " sub-id "
                       << int(keys[i].sub_id) << " read as id " << id;
    ASSERT_EQ(id, 0);
    ASSERT_EQ(sub_id, 0);
  }
}

TEST_P(HitLayerGlTest, APointOutsideTheLayerIsRefused) {
  Paint({{1, 100, 2}});
  for (auto point : {std::pair<std::uint32_t, std::uint32_t>{kSize.GetWidth(), 0},
                     {0, kSize.GetHeight()},
                     {4000000000u, 5}}) {
    int kind = 9;
    std::uint16_t id = 9;
    std::uint8_t sub_id = 9;
    EXPECT_FALSE(layer->ReadHit(point.first, point.second, *data, kind, id, sub_id));
    EXPECT_EQ(kind, 9);
    EXPECT_EQ(id, 9);
    EXPECT_EQ(sub_id, 9);
  }
  EXPECT_TRUE(logger->HasCritical("[CombinedLayer::ReadHit] Point outside the layer: 192, 0"));
  int kind = 0;
  std::uint16_t id = 0;
  std::uint8_t sub_id = 0;
  EXPECT_TRUE(layer->ReadHit(0, 0, *data, kind, id, sub_id));
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(id, 100);
  EXPECT_EQ(sub_id, 2);
}

TEST_P(HitLayerGlTest, ADeletedLayerReadsNothing) {
  Paint({{1, 100, 2}});
  layer->Delete();
  int kind = 9;
  std::uint16_t id = 9;
  std::uint8_t sub_id = 9;
  EXPECT_FALSE(layer->ReadHit(0, 0, *data, kind, id, sub_id));
  EXPECT_EQ(kind, 9);
  layer->Recreate();
  Paint({{2, 3, 4}});
  EXPECT_TRUE(layer->ReadHit(0, 0, *data, kind, id, sub_id));
  EXPECT_EQ(kind, 2);
}

VELMORA_ON_BOTH_CONTEXTS(HitLayerGlTest);

}  // namespace
