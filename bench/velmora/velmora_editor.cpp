// Editors as a host makes and exports them, on Mesa llvmpipe (surfaceless EGL, desktop
// compatibility context), over a 3840 x 2160 image, next to what the same work costs without
// the engine. Only the benchmark links Qt; the engine does not.
//   BM_EditorExport          WriteResultImage of the image with 20 shapes (rectangles with a
//                            shadow, arrows, ovals, lines, two blurs) into a MemoryImageWriter,
//                            through a 1280 x 720 window: nine tiles.
//   BM_EditorExportUntouched the same without the shapes: the tiles, the image and the readback.
//   BM_QImageCopy            a deep copy of the same image: the floor of any export.
//   BM_QPainterExport        the copy with the same 20 shapes painted on it anti-aliased.
//   BM_EditorCreation        CreateEditor over the image (every part, its checks, the image
//                            copied into GL textures); the editor is released untimed.
//   BM_EditorCreationSmall   the same over a 64 x 64 image: the editor's own share.
//   BM_BareContextCreation   an EGL context made, made current and destroyed, with nothing in it.
// No heap setting is made: the program makes none.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "velmora/IEditor.h"
#include "velmora/doubles/MemoryImage.h"
#include "velmora/doubles/RecordingEventsHandler.h"
#include "velmora/doubles/ShapeInput.h"
#include "velmora/doubles/TestStatesMaker.h"
#include "velmora/editing/EditorContext.h"
#include "velmora/editing/EditorFactory.h"
#include "velmora/gl/EglContext.h"
#include "velmora/gl/HostFramebuffer.h"
#include "velmora/model/IScene.h"
#include "velmora/model/IShape.h"
#include "velmora/model/IVisualsFactory.h"
#include "velmora/render/gl/ActivationFactory.h"
#include "velmora/render/gl/StandardOpenGL.h"
#include "velmora/MemoryImageWriter.h"
#include "velmora/text/FontChain.h"

namespace {

using velmora::Point;
using velmora::Size;
using velmora_test::ContextKind;
using velmora_test::EglContext;

constexpr std::uint32_t kWidth = 3840;
constexpr std::uint32_t kHeight = 2160;
const Size kWindow(1280, 720);

// The annotations, in image pixels with y up (the stage of an untouched image).
struct Mark {
  enum Kind { kRectangle, kArrow, kOval, kLine, kBlur } kind;
  Point from;
  Point to;
};

std::vector<Mark> Marks() {
  std::vector<Mark> marks;
  for (int i = 0; i < 18; ++i) {
    const float x = 150.0f + 190.0f * static_cast<float>(i);
    const float y = 200.0f + 90.0f * static_cast<float>(i % 9);
    marks.push_back({static_cast<Mark::Kind>(i % 4), Point{x, y}, Point{x + 400, y + 260}});
  }
  marks.push_back({Mark::kBlur, Point{500, 900}, Point{1300, 1500}});
  marks.push_back({Mark::kBlur, Point{2400, 300}, Point{3200, 800}});
  return marks;
}

velmora_test::MemoryImage& Photo() {
  static velmora_test::MemoryImage photo(kWidth, kHeight, [](std::uint32_t x, std::uint32_t y) {
    return ((x * 7 & 255) << 24) | ((y * 5 & 255) << 16) | (((x ^ y) & 255) << 8) | 255u;
  });
  return photo;
}

// One GL context, the engine's fonts and the host's side, kept for the whole run.
struct Host {
  Host() {
    context = EglContext::Shared(ContextKind::kDesktop);
    if (context == nullptr || !context->MakeCurrent()) return;
    gl = velmora::StandardOpenGL::Create(EglContext::Loader());
    fonts->AddFontFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    framebuffer = std::make_shared<velmora_test::HostFramebuffer>(gl, kWindow);
    velmora::ActivationFactory activations(EglContext::Loader(), 0, framebuffer, events);
    activation = activations.CreateActivation();
    factory = std::make_unique<velmora::EditorFactory>(
        activation, kWindow, velmora::EditorProperties(),
        velmora::Tool::kArrow, velmora::ModifierBindings(),
        velmora::TimerIntervals(), fonts, nullptr, states);
  }

  bool Ready() const { return factory != nullptr && context->MakeCurrent(); }

  // An editor over the photo with the marks on it.
  std::shared_ptr<velmora::IEditor> Annotated() {
    auto editor = factory->CreateEditor(&Photo());
    if (!editor) return editor;
    velmora::EditorContext& made = *states->context;
    const velmora::ShapeProperties red{6.0f, velmora::Color(0.9f, 0.1f, 0.1f, 1.0f), true};
    for (const Mark& mark : Marks()) {
      std::shared_ptr<velmora::IShape> shape;
      switch (mark.kind) {
        case Mark::kRectangle:
          shape = made.visuals_factory->CreateRectangle(red);
          break;
        case Mark::kArrow:
          shape = made.visuals_factory->CreateArrow(red);
          break;
        case Mark::kOval:
          shape = made.visuals_factory->CreateOval(red);
          break;
        case Mark::kLine:
          shape = made.visuals_factory->CreateLine(red);
          break;
        case Mark::kBlur:
          shape = made.visuals_factory->CreateBlur(velmora::Rect(0, 0, kWidth, kHeight));
          break;
      }
      velmora_test::DrawByDrag(*shape, mark.from, mark.to);
      made.scene->AddShape(shape);
    }
    return editor;
  }

  EglContext* context = nullptr;
  std::shared_ptr<velmora::IOpenGL> gl;
  std::shared_ptr<velmora::FontChain> fonts = std::make_shared<velmora::FontChain>();
  std::shared_ptr<velmora_test::RecordingEventsHandler> events =
      std::make_shared<velmora_test::RecordingEventsHandler>();
  std::shared_ptr<velmora_test::TestStatesMaker> states =
      std::make_shared<velmora_test::TestStatesMaker>();
  std::shared_ptr<velmora_test::HostFramebuffer> framebuffer;
  std::shared_ptr<velmora::IActivation> activation;
  std::unique_ptr<velmora::EditorFactory> factory;
};

Host& TheHost() {
  static Host host;
  return host;
}

void BM_EditorExport(benchmark::State& state) {
  Host& host = TheHost();
  if (!host.Ready()) return state.SkipWithError("no GL context or editor factory");
  auto editor = host.Annotated();
  if (!editor) return state.SkipWithError("no editor");
  for (auto _ : state) {
    velmora::MemoryImageWriter writer;
    if (editor->WriteResultImage(&writer, false) != velmora::result::kDone) {
      return state.SkipWithError("export failed");
    }
    benchmark::DoNotOptimize(writer.GetData());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_EditorExport)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EditorExportUntouched(benchmark::State& state) {
  Host& host = TheHost();
  if (!host.Ready()) return state.SkipWithError("no GL context or editor factory");
  auto editor = host.factory->CreateEditor(&Photo());
  if (!editor) return state.SkipWithError("no editor");
  for (auto _ : state) {
    velmora::MemoryImageWriter writer;
    if (editor->WriteResultImage(&writer, false) != velmora::result::kDone) {
      return state.SkipWithError("export failed");
    }
    benchmark::DoNotOptimize(writer.GetData());
  }
}
BENCHMARK(BM_EditorExportUntouched)->Unit(benchmark::kMillisecond)->UseRealTime();

QImage PhotoAsQImage() {
  return QImage(Photo().GetData(), kWidth, kHeight, static_cast<qsizetype>(Photo().GetStride()),
                QImage::Format_RGBA8888);
}

void BM_QImageCopy(benchmark::State& state) {
  const QImage photo = PhotoAsQImage();
  for (auto _ : state) {
    QImage copy = photo.copy();
    benchmark::DoNotOptimize(copy.constBits());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_QImageCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QPainterExport(benchmark::State& state) {
  const QImage photo = PhotoAsQImage();
  const auto marks = Marks();
  // Qt's y grows downward.
  const auto at = [](const Point& p) { return QPointF(p.x, kHeight - p.y); };
  for (auto _ : state) {
    QImage canvas = photo.copy();
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen pen(QColor(230, 26, 26), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen shadow(QColor(0, 0, 0, 128), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (const Mark& mark : marks) {
      const QRectF area = QRectF(at(mark.from), at(mark.to)).normalized();
      switch (mark.kind) {
        case Mark::kRectangle:
          painter.setBrush(Qt::NoBrush);
          painter.setPen(shadow);
          painter.drawRect(area.translated(0, 1));
          painter.setPen(pen);
          painter.drawRect(area);
          break;
        case Mark::kArrow: {
          QPainterPath path(at(mark.from));
          path.lineTo(at(mark.to));
          painter.strokePath(path, QPen(QColor(230, 26, 26), 12));
          break;
        }
        case Mark::kOval:
          painter.setBrush(Qt::NoBrush);
          painter.setPen(pen);
          painter.drawEllipse(area);
          break;
        case Mark::kLine:
          painter.setPen(pen);
          painter.drawLine(at(mark.from), at(mark.to));
          break;
        case Mark::kBlur: {
          // QPainter has no blur: the area shrunk and grown back smoothly is about as much work.
          const QRect whole = area.toRect();
          const QImage blurred =
              canvas.copy(whole)
                  .scaled(whole.size() / 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .scaled(whole.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
          painter.drawImage(whole.topLeft(), blurred);
          break;
        }
      }
    }
    painter.end();
    benchmark::DoNotOptimize(canvas.constBits());
  }
}
BENCHMARK(BM_QPainterExport)->Unit(benchmark::kMillisecond)->UseRealTime();

void CreateEditors(benchmark::State& state, velmora::IImage& image) {
  Host& host = TheHost();
  if (!host.Ready()) return state.SkipWithError("no GL context or editor factory");
  // The first editor pays for loading the driver's shader compiler.
  host.factory->CreateEditor(&image);
  for (auto _ : state) {
    auto editor = host.factory->CreateEditor(&image);
    if (!editor) return state.SkipWithError("no editor");
    state.PauseTiming();
    editor.reset();
    state.ResumeTiming();
  }
}

void BM_EditorCreation(benchmark::State& state) { CreateEditors(state, Photo()); }
BENCHMARK(BM_EditorCreation)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EditorCreationSmall(benchmark::State& state) {
  velmora_test::MemoryImage small(64, 64, [](std::uint32_t, std::uint32_t) { return 0x808080FFu; });
  CreateEditors(state, small);
}
BENCHMARK(BM_EditorCreationSmall)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareContextCreation(benchmark::State& state) {
  Host& host = TheHost();
  if (!host.Ready()) return state.SkipWithError("no GL context");
  EGLDisplay display = eglGetCurrentDisplay();
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                               2,
                               EGL_CONTEXT_MINOR_VERSION,
                               1,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                               EGL_NONE};
  for (auto _ : state) {
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
      return state.SkipWithError("no bare context");
    }
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
  }
  host.context->MakeCurrent();
}
BENCHMARK(BM_BareContextCreation)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
