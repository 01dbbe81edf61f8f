// The engine's GL on Mesa llvmpipe (surfaceless EGL): building the fifteen programs with the GL
// manager, uploading a 3840 x 2160 picture into atlas tiles next to one plain glTexImage2D of
// the same bytes, and a 2,000-character text in three scripts drawn by its renderer, unchanged
// and after each keystroke (layout, both coverage canvases uploaded, drawn). Mesa's on-disk shader cache speeds up repeated builds; run with
// MESA_SHADER_CACHE_DISABLE=true to see a first build.
#include <benchmark/benchmark.h>
#include <glad/gl.h>

#include <memory>
#include <vector>

#include "velmora/IImage.h"
#include "velmora/editing/EventsCollector.h"
#include "velmora/gl/ContextEventsHandler.h"
#include "velmora/gl/EglContext.h"
#include "velmora/model/Conversions.h"
#include "velmora/render/gl/Atlas.h"
#include "velmora/render/gl/IAtlas.h"
#include "velmora/render/gl/OpenGLContextRetriever.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/gl/OpenGLEnvironment.h"
#include "velmora/render/gl/OpenGLManager.h"
#include "velmora/render/gl/IRenderingLayer.h"
#include "velmora/render/gl/StandardOpenGL.h"
#include "velmora/render/renderers/TextRenderer.h"
#include "velmora/text/FontCache.h"
#include "velmora/text/FontCollection.h"
#include "velmora/text/ITypeset.h"

namespace {

using velmora_test::ContextKind;
using velmora_test::EglContext;

// A picture made in memory, four bytes to a pixel and rows packed without padding, so no file or
// decoder enters the measurements. UploadPlainly hands these bytes straight to GL, which works
// only while the stride stays width times 4.
class Picture : public velmora::IImage {
 public:
  Picture(std::uint32_t width, std::uint32_t height)
      : width_(width), height_(height), bytes_(static_cast<std::size_t>(width) * height * 4) {
    // The byte wraps modulo 256: index 9 gives 279 - 256 = 23. Because 31 is odd, the pattern goes
    // through all 256 values and repeats every 64 pixels.
    for (std::size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = static_cast<std::uint8_t>(i * 31);
  }
  std::uint32_t GetFormat() const override { return 0; }
  velmora::Size GetSize() const override { return velmora::Size(width_, height_); }
  std::uint32_t GetStride() const override { return width_ * 4; }
  const std::uint8_t* GetData() const override { return bytes_.data(); }

 private:
  std::uint32_t width_;
  std::uint32_t height_;
  std::vector<std::uint8_t> bytes_;
};

// The GL objects a benchmark starts from. If there is no context, or it cannot be made current,
// the constructor returns early and gl, handler and environment stay null, so a null gl tells the
// caller that there is nothing to draw with.
struct Engine {
  explicit Engine(ContextKind kind) : context(EglContext::Shared(kind)) {
    if (context == nullptr || !context->MakeCurrent()) return;
    gl = velmora::StandardOpenGL::Create(EglContext::Loader());
    handler = std::make_shared<velmora_test::ContextEventsHandler>(context);
    environment = std::make_shared<velmora::OpenGLEnvironment>(gl);
  }

  // Each call makes a separate manager with its own events collector, over the same environment,
  // handler and GL.
  std::shared_ptr<velmora::OpenGLManager> MakeManager() const {
    return std::make_shared<velmora::OpenGLManager>(
        environment, std::make_shared<velmora::EventsCollector>(handler), gl);
  }

  EglContext* context;
  std::shared_ptr<velmora::IOpenGL> gl;
  std::shared_ptr<velmora_test::ContextEventsHandler> handler;
  std::shared_ptr<velmora::OpenGLEnvironment> environment;
};

void BM_BuildProgramsAndManager(benchmark::State& state) {
  Engine engine(static_cast<ContextKind>(state.range(0)));
  if (!engine.gl) {
    state.SkipWithError("no GL context");
    return;
  }
  for (auto _ : state) {
    auto manager = engine.MakeManager();
    velmora::OpenGLData data(engine.gl, engine.environment, manager);
    if (!data.IsReady()) state.SkipWithError("programs not ready");
    // GL may only have queued the work, so the wait brings it into this iteration's time. data and
    // then manager are destroyed after it, still inside the timed iteration.
    glFinish();
  }
}
// The context kind travels as an integer argument and is cast back in the benchmark; the report
// shows that number after the name es.
BENCHMARK(BM_BuildProgramsAndManager)
    ->ArgName("es")
    ->Arg(static_cast<int>(ContextKind::kDesktop))
    ->Arg(static_cast<int>(ContextKind::kEmbedded))
    ->Unit(benchmark::kMillisecond);

const Picture& UltraHd() {
  // Filled once, on the first call, and kept until the program ends. The upload benchmarks call
  // this before their loops, so filling 3840 x 2160 x 4 = 33,177,600 bytes is not timed.
  static const Picture picture(3840, 2160);
  return picture;
}

// Makes the atlas through the manager, waits for GL and returns the number of tiles. The local
// atlas pointer is let go on return, so the caller's timing includes that, as it includes the
// texture's deletion in UploadPlainly.
std::size_t UploadIntoTiles(velmora::IOpenGLManager& manager, const Picture& picture) {
  auto atlas = manager.CreateAtlas(picture);
  glFinish();
  return atlas->GetParts().size();
}

void UploadPlainly(velmora::IOpenGL& gl, const Picture& picture) {
  GLuint texture = 0;
  gl.GenTextures(1, &texture);
  gl.BindTexture(GL_TEXTURE_2D, texture);
  // The default minifying filter expects mipmaps, and with level 0 alone the texture would be
  // incomplete; linear filtering needs just that level.
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(picture.GetSize().GetWidth()),
                static_cast<GLsizei>(picture.GetSize().GetHeight()), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                picture.GetData());
  glFinish();
  // Without this every round would leave another texture of about 33 MB behind.
  gl.DeleteTextures(1, &texture);
}

// Each iteration makes both uploads and times one, so that both meet the same heap: llvmpipe
// zero-fills every new texture, and whether that memory is fresh (page faults) or reused depends
// on what was allocated and freed before. A few untimed rounds first let the heap settle.
void WarmUp(velmora::IOpenGL& gl, velmora::IOpenGLManager& manager, const Picture& picture) {
  // Both uploads run in each round because the timed loops also alternate the two.
  for (int i = 0; i < 5; ++i) {
    UploadPlainly(gl, picture);
    UploadIntoTiles(manager, picture);
  }
}

void BM_UploadPictureIntoTiles(benchmark::State& state) {
  Engine engine(ContextKind::kDesktop);
  auto manager = engine.MakeManager();
  const Picture& picture = UltraHd();
  std::size_t tiles = 0;
  WarmUp(*engine.gl, *manager, picture);
  for (auto _ : state) {
    state.PauseTiming();
    // The untimed partner waits with glFinish before it returns, so its upload does not spill into
    // the timed part.
    UploadPlainly(*engine.gl, picture);
    state.ResumeTiming();
    tiles = UploadIntoTiles(*manager, picture);
  }
  state.counters["tiles"] = static_cast<double>(tiles);
  // Counts the timed upload alone, not its partner. The cast comes first so that the product is
  // worked out in 64 bits; the figures repeat UltraHd's size and must change with it.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 3840 * 2160 * 4);
}
BENCHMARK(BM_UploadPictureIntoTiles)->Unit(benchmark::kMillisecond);

// As on a GL whose largest texture is 4096: 2048-pixel tiles, three of the four copied out of
// the picture's rows first.
void BM_UploadPictureIntoSmallTiles(benchmark::State& state) {
  Engine engine(ContextKind::kDesktop);
  auto manager = engine.MakeManager();
  // The atlas below is built directly, to choose its tile size, so it is given a retriever made
  // here; the manager serves only the warm-up.
  auto retriever = std::make_shared<velmora::OpenGLContextRetriever>(
      std::make_shared<velmora::EventsCollector>(engine.handler));
  const Picture& picture = UltraHd();
  WarmUp(*engine.gl, *manager, picture);
  std::size_t tiles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    UploadPlainly(*engine.gl, picture);
    state.ResumeTiming();
    // 3840 and 2160 both lie between 2048 and 4096, which gives two columns and two rows, four
    // tiles. The atlas lives to the end of the iteration, so its destruction is timed too.
    velmora::Atlas atlas(picture, 2048, retriever, engine.gl);
    glFinish();
    tiles = atlas.GetParts().size();
  }
  state.counters["tiles"] = static_cast<double>(tiles);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 3840 * 2160 * 4);
}
BENCHMARK(BM_UploadPictureIntoSmallTiles)->Unit(benchmark::kMillisecond);

void BM_PlainTexImage2D(benchmark::State& state) {
  Engine engine(ContextKind::kDesktop);
  auto manager = engine.MakeManager();
  const Picture& picture = UltraHd();
  WarmUp(*engine.gl, *manager, picture);
  for (auto _ : state) {
    state.PauseTiming();
    // The roles are swapped here: the tiles are the untimed partner and the plain upload is timed.
    UploadIntoTiles(*manager, picture);
    state.ResumeTiming();
    UploadPlainly(*engine.gl, picture);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 3840 * 2160 * 4);
}
BENCHMARK(BM_PlainTexImage2D)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The paragraph of the text benchmark: Latin, Cyrillic and Chinese, a line break every 60
// characters, 2,000 characters in all.
velmora::CodePoints TextParagraph() {
  const velmora::CodePoints words = {'T', 'e', 'x', 't', ' ', 0x422, 0x435, 0x43a, 0x441,
                                     0x442, ' ', 0x6587, 0x5b57, ' '};
  velmora::CodePoints text;
  while (text.size() < 2000) {
    // The index is the text's length so far. At 59 a line break takes the place of words[59 % 14],
    // which is words[3], and 60 goes on with words[4], so a break replaces a character and does
    // not shift the rest.
    text.push_back(text.size() % 60 == 59 ? 10u : words[text.size() % words.size()]);
  }
  return text;
}

// Holds what it takes to draw one paragraph again and again. The constructor needs an Engine whose
// gl is set, and the benchmarks call Draw only once IsReady has returned true.
struct TextScene {
  explicit TextScene(Engine& engine) {
    // DejaVu Sans covers Latin and Cyrillic, and the second font supplies the Chinese characters.
    // Both are added before the font chain goes to the renderer's cache.
    fonts.AddFontFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    fonts.AddFontFromFile("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf");
    manager = engine.MakeManager();
    data = std::make_shared<velmora::OpenGLData>(engine.gl, engine.environment, manager);
    layer = manager->CreateRenderingLayer(velmora::Size(1600, 1000));
    renderer = std::make_shared<velmora::TextRenderer>(
        data, std::make_shared<velmora::FontCache>(fonts.GetFontChain()));
    values.frame_rect = velmora::Rect(0, 0, 1600, 1000);
    values.window_size = velmora::Size(1600, 1000);
    conversions = std::make_unique<velmora::Conversions>(values);
    // Draw passes no text, so the typeset is kept for BM_TextKeystrokeFrame to edit. The 4.0 here
    // matches properties.line_width below, and the two should change together.
    typeset = renderer->GetTypeset(4.0f, velmora::TextPlacement::kBaseline, *conversions);
    if (typeset) typeset->SetTextData(TextParagraph());
    properties.line_width = 4.0f;
    properties.shadow = true;
  }
  bool IsReady() const { return data->IsReady() && layer && renderer->IsReady(); }
  // Binds the layer on every call, does not clear it, and waits, so that a timed frame includes
  // GL's work.
  void Draw() {
    layer->Bind();
    renderer->Render(velmora::Point(10, 980), velmora::Rotation(), properties, *conversions);
    glFinish();
  }

  // Members are destroyed in reverse order, so the typeset and the renderer are let go before the
  // data and the manager they were made from.
  velmora::FontCollection fonts;
  std::shared_ptr<velmora::OpenGLManager> manager;
  std::shared_ptr<velmora::OpenGLData> data;
  std::shared_ptr<velmora::IRenderingLayer> layer;
  std::shared_ptr<velmora::TextRenderer> renderer;
  velmora::ConversionsValues values;
  std::unique_ptr<velmora::Conversions> conversions;
  std::shared_ptr<velmora::ITypeset> typeset;
  velmora::ShapeProperties properties;
};

void BM_TextUnchangedFrame(benchmark::State& state) {
  Engine engine(ContextKind::kDesktop);
  if (!engine.gl) {
    state.SkipWithError("no GL context");
    return;
  }
  TextScene scene(engine);
  if (!scene.IsReady()) {
    state.SkipWithError("text renderer not ready");
    return;
  }
  // The first draw meets the text for the first time and is left untimed; the loop then repeats
  // the frame with no edit between.
  scene.Draw();
  for (auto _ : state) scene.Draw();
}
BENCHMARK(BM_TextUnchangedFrame)->Unit(benchmark::kMillisecond);

void BM_TextKeystrokeFrame(benchmark::State& state) {
  Engine engine(ContextKind::kDesktop);
  if (!engine.gl) {
    state.SkipWithError("no GL context");
    return;
  }
  TextScene scene(engine);
  if (!scene.IsReady()) {
    state.SkipWithError("text renderer not ready");
    return;
  }
  scene.Draw();
  // Insertion comes first, so each deletion has a typed character to remove and the length goes
  // 2,000, 2,001, 2,000.
  bool insert = true;
  for (auto _ : state) {
    // Typing and deleting in turn keeps the text's length.
    if (insert) {
      // This character is already in the paragraph, so typing it brings no new one to the fonts.
      scene.typeset->InsertCharacter(0x5b57);
    } else {
      scene.typeset->DeleteBackward();
    }
    insert = !insert;
    scene.Draw();
  }
}
BENCHMARK(BM_TextKeystrokeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
