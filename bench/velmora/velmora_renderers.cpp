// A document of 200 mixed shapes over a 1920 x 1080 image: arrows, rectangles, ovals, pencil
// strokes of 500 points and two blurs, drawn by the engine's renderers on Mesa llvmpipe
// (surfaceless EGL), next to QPainter drawing the same shapes anti-aliased into a QImage of the
// same size. Only the benchmark links Qt; the engine does not. These are the renderers' own
// costs, in loops written here: the editor's real frames, as a user meets them, are measured by
// bench_velmora_frames.
//   BM_QPainterFullRedraw      QPainter: the image and every shape.
//   BM_RenderersFullRedraw     a loop the engine never runs: the image and every shape into one
//                              layer, each blur reading a copy of what was drawn before it (the
//                              floor of what the renderers cost).
//   BM_ElementPassesFullRedraw each element alone into a window-sized layer cleared and composed
//                              whole, as the engine drew before its passes were bounded.
//   BM_CopyPass                one copy of the document layer into the duplication layer, as
//                              the scenario makes before each blur (the full redraw makes two).
//   BM_HitPass                 every element's hit shape into the hit layer.
//   BM_UnchangedFrame          the cached document layer composed onto the window with one quad
//                              (the editor draws no hit pass on such a frame).
// Run with LP_NUM_THREADS set to compare on a known thread count; no heap setting is made, as
// the program makes none.
#include <benchmark/benchmark.h>
#include <glad/gl.h>

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "velmora/IImage.h"
#include "BenchPhoto.h"
#include "velmora/editing/EventsCollector.h"
#include "velmora/gl/ContextEventsHandler.h"
#include "velmora/gl/EglContext.h"
#include "velmora/model/Conversions.h"
#include "velmora/model/RectangleStyle.h"
#include "velmora/model/ShapeProperties.h"
#include "velmora/render/gl/IBackLayer.h"
#include "velmora/render/gl/IDuplicationLayer.h"
#include "velmora/render/gl/IHitLayer.h"
#include "velmora/render/gl/IRenderingLayer.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/gl/OpenGLEnvironment.h"
#include "velmora/render/gl/OpenGLManager.h"
#include "velmora/render/gl/RenderingCompositionProgram.h"
#include "velmora/render/gl/StandardOpenGL.h"
#include "velmora/render/gl/TextureProgram.h"
#include "velmora/render/renderers/ArrowOutline.h"
#include "velmora/render/renderers/ArrowRenderer.h"
#include "velmora/render/renderers/BackImageRenderer.h"
#include "velmora/render/renderers/BlurRenderer.h"
#include "velmora/render/renderers/BrushRenderer.h"
#include "velmora/render/renderers/OvalRenderer.h"
#include "velmora/render/renderers/RectangleRenderer.h"

namespace {

using velmora::Point;
using velmora::Rect;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The document, in stage units that are image pixels (frame at the origin, scale 1, zoom 1).
struct Shape {
  enum Kind { kArrow, kFrame, kFilled, kOval, kFilledOval, kStroke, kBlur } kind;
  Point a;
  Point b;
  float width = 2;
  velmora::Color color;
  std::vector<Point> points;
};

std::vector<Shape> MakeDocument() {
  std::mt19937 random(20);
  const auto uniform = [&](float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
  };
  const auto color = [&] {
    return velmora::Color(uniform(0, 1), uniform(0, 1), uniform(0, 1), 1.0f);
  };
  std::vector<Shape> document;
  for (int i = 0; i < 198; ++i) {
    Shape shape;
    shape.kind = static_cast<Shape::Kind>(i % 6);
    shape.color = color();
    shape.width = uniform(2, 8);
    shape.a = Point{uniform(100, kWidth - 400), uniform(100, kHeight - 300)};
    shape.b = Point{shape.a.x + uniform(40, 300), shape.a.y + uniform(40, 200)};
    if (shape.kind == Shape::kStroke) {
      Point at = shape.a;
      float heading = uniform(0, 6.28f);
      for (int j = 0; j < 500; ++j) {
        heading += uniform(-0.3f, 0.3f);
        at = Point{std::clamp(at.x + 3 * std::cos(heading), 0.0f, float(kWidth)),
                   std::clamp(at.y + 3 * std::sin(heading), 0.0f, float(kHeight))};
        shape.points.push_back(at);
      }
    }
    document.push_back(shape);
    // Two blurs among them, over what was drawn before.
    if (i == 99 || i == 197) {
      Shape blur;
      blur.kind = Shape::kBlur;
      blur.a = Point{uniform(100, 1400), uniform(100, 700)};
      blur.b = Point{blur.a.x + 300, blur.a.y + 200};
      document.push_back(blur);
    }
  }
  return document;
}

using bench::Photo;

const std::vector<Shape>& Document() {
  static const std::vector<Shape> document = MakeDocument();
  return document;
}

using bench::PhotoBytes;

// ---- QPainter ----

QColor ToQColor(const velmora::Color& color) {
  return QColor::fromRgbF(color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha());
}

void PaintArrow(QPainter& painter, const Shape& shape) {
  velmora::ArrowOutline outline;
  if (!velmora::ArrowOutline::Build(shape.a, shape.b, shape.width, outline)) return;
  const Point& t = outline.tail;
  const float s = outline.tail_radius;
  QPainterPath path;
  path.moveTo(t.x, t.y + s);
  for (const Point& p : {outline.upper.neck, outline.upper.rear, outline.upper.outer, outline.tip,
                         outline.lower.outer, outline.lower.rear, outline.lower.neck}) {
    path.lineTo(p.x, p.y);
  }
  path.lineTo(t.x, t.y - s);
  path.closeSubpath();
  const float r = outline.barb_radius;
  path.addEllipse(QPointF(outline.upper.barb_centre.x, outline.upper.barb_centre.y), r, r);
  path.addEllipse(QPointF(outline.lower.barb_centre.x, outline.lower.barb_centre.y), r, r);
  path.addEllipse(QPointF(t.x, t.y), s, s);
  QLinearGradient gradient(0, outline.lower.barb_centre.y, 0, outline.upper.barb_centre.y);
  gradient.setColorAt(0.4, ToQColor(shape.color).darker(110));
  gradient.setColorAt(0.6, ToQColor(shape.color));
  QTransform turn;
  turn.translate(t.x, t.y);
  turn.rotateRadians(outline.angle);
  turn.translate(-t.x, -t.y);
  path.setFillRule(Qt::WindingFill);
  painter.save();
  painter.setTransform(turn);
  painter.setPen(Qt::NoPen);
  painter.setBrush(gradient);
  painter.drawPath(path);
  painter.restore();
}

void PaintDocument(QPainter& painter, QImage& canvas, const QImage& photo, int only_kind = -1) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.drawImage(0, 0, photo);
  for (const Shape& shape : Document()) {
    if (only_kind >= 0 && shape.kind != only_kind) continue;
    const QRectF box(QPointF(shape.a.x, shape.a.y), QPointF(shape.b.x, shape.b.y));
    const QPen pen(ToQColor(shape.color), shape.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (shape.kind) {
      case Shape::kArrow:
        PaintArrow(painter, shape);
        break;
      case Shape::kFrame:
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
        break;
      case Shape::kFilled:
        painter.setPen(pen);
        painter.setBrush(ToQColor(shape.color));
        painter.drawRect(box);
        break;
      case Shape::kOval:
      case Shape::kFilledOval:
        painter.setPen(pen);
        painter.setBrush(shape.kind == Shape::kOval ? QBrush() : QBrush(ToQColor(shape.color)));
        painter.drawEllipse(box);
        break;
      case Shape::kStroke: {
        QPainterPath path(QPointF(shape.points[0].x, shape.points[0].y));
        for (std::size_t i = 1; i + 1 < shape.points.size(); ++i) {
          const Point& p = shape.points[i];
          const Point& q = shape.points[i + 1];
          path.quadTo(p.x, p.y, (p.x + q.x) / 2, (p.y + q.y) / 2);
        }
        path.lineTo(shape.points.back().x, shape.points.back().y);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        break;
      }
      case Shape::kBlur: {
        // QPainter has no blur: the area shrunk and grown back smoothly is about as much work.
        const QRect area = box.toRect();
        painter.end();
        const QImage blurred =
            canvas.copy(area)
                .scaled(area.size() / 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.begin(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawImage(area.topLeft(), blurred);
        break;
      }
    }
  }
}

void PaintWithQPainter(benchmark::State& state, int only_kind) {
  QImage canvas(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  const QImage photo =
      QImage(PhotoBytes().data(), kWidth, kHeight, kWidth * 4, QImage::Format_RGBA8888)
          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&canvas);
    PaintDocument(painter, canvas, photo, only_kind);
    painter.end();
    benchmark::DoNotOptimize(canvas.constBits());
  }
}

void BM_QPainterFullRedraw(benchmark::State& state) { PaintWithQPainter(state, -1); }
BENCHMARK(BM_QPainterFullRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// The image and the shapes of one kind only (7: the image alone).
void BM_QPainterByKind(benchmark::State& state) {
  PaintWithQPainter(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_QPainterByKind)
    ->ArgName("kind")
    ->DenseRange(0, 7)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- The engine's renderers ----

struct Engine {
  Engine() {
    context = velmora_test::EglContext::Shared(velmora_test::ContextKind::kDesktop);
    if (context == nullptr || !context->MakeCurrent()) return;
    gl = velmora::StandardOpenGL::Create(velmora_test::EglContext::Loader());
    handler = std::make_shared<velmora_test::ContextEventsHandler>(context);
    auto environment = std::make_shared<velmora::OpenGLEnvironment>(gl);
    manager = std::make_shared<velmora::OpenGLManager>(
        environment, std::make_shared<velmora::EventsCollector>(handler), gl);
    data = std::make_shared<velmora::OpenGLData>(gl, environment, manager);
    const velmora::Size size(kWidth, kHeight);
    back_layer = manager->CreateBackLayer(size);
    front = manager->CreateRenderingLayer(size);
    element_layer = manager->CreateRenderingLayer(size);
    hit_layer = manager->GetHitLayer(size);
    duplication = manager->GetDuplicationLayer(size);
    const Photo photo;
    back = std::make_shared<velmora::BackImageRenderer>(&photo, data);
    arrow = std::make_shared<velmora::ArrowRenderer>(data);
    rectangle = std::make_shared<velmora::RectangleRenderer>(data);
    oval = std::make_shared<velmora::OvalRenderer>(data);
    brush = std::make_shared<velmora::BrushRenderer>(data);
    blur = std::make_shared<velmora::BlurRenderer>(data);
    velmora::ConversionsValues values;
    values.frame_rect = Rect(0, 0, kWidth, kHeight);
    values.window_size = size;
    conversions = std::make_shared<velmora::Conversions>(values);
  }

  bool IsReady() const { return data && data->IsReady() && back && back->IsReady(); }

  void Render(const Shape& shape) {
    velmora::ShapeProperties properties;
    properties.line_width = shape.width;
    properties.color = shape.color;
    const Rect box = Rect::Normalized(shape.a, shape.b);
    const Point centre{(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2};
    switch (shape.kind) {
      case Shape::kArrow:
        arrow->Render(shape.a, shape.b, properties, *conversions);
        break;
      case Shape::kFrame:
      case Shape::kFilled:
        rectangle->Render(box,
                          shape.kind == Shape::kFrame ? velmora::RectangleStyle::Frame
                                                      : velmora::RectangleStyle::Filled,
                          properties, *conversions);
        break;
      case Shape::kOval:
      case Shape::kFilledOval:
        oval->Render(centre, shape.kind == Shape::kFilledOval, properties, *conversions,
                     box.Width() / 2, box.Height() / 2);
        break;
      case Shape::kStroke:
        brush->Render(shape.points, Point{}, false, properties, false, *conversions);
        break;
      case Shape::kBlur:
        blur->Render(box, *conversions);
        break;
    }
  }

  void RenderHit(const Shape& shape, std::uint16_t id) {
    velmora::ShapeProperties properties;
    properties.line_width = shape.width;
    const Rect box = Rect::Normalized(shape.a, shape.b);
    const Point centre{(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2};
    switch (shape.kind) {
      case Shape::kArrow:
        arrow->RenderHit(1, id, 0, shape.a, shape.b, properties, *conversions);
        break;
      case Shape::kFrame:
      case Shape::kFilled:
        rectangle->RenderHit(1, id, 0, box,
                             shape.kind == Shape::kFrame ? velmora::RectangleStyle::Frame
                                                         : velmora::RectangleStyle::Filled,
                             properties, *conversions);
        break;
      case Shape::kOval:
      case Shape::kFilledOval:
        oval->RenderHit(1, id, 0, centre, shape.kind == Shape::kFilledOval, box.Width() / 2,
                        box.Height() / 2, properties, *conversions);
        break;
      case Shape::kStroke:
        brush->RenderHit(1, id, 0, shape.points, Point{}, false, properties, *conversions);
        break;
      case Shape::kBlur:
        blur->RenderHit(1, id, 0, box, *conversions);
        break;
    }
  }

  // A window-sized quad of the bound texture with the given program onto what is bound.
  template <class P>
  void DrawQuad(P& program) {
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
  }

  // The copy pass: the document so far into the duplication layer, its texture bound.
  void CopyForBlur() {
    back_layer->BindTexture();
    duplication->Bind();
    data->alpha_blending->Disable();
    DrawQuad(*data->texture_program);
    data->duplication_size = duplication->GetSize();
  }

  void Compose(velmora::IBuffer& target, velmora::ITexture& source) {
    target.Bind();
    data->alpha_blending->EnableCompositionBlend();
    source.BindTexture();
    data->rendering_composition_program->Use();
    data->rendering_composition_program->alpha.SetFloat(1.0f);
    DrawQuad(*data->rendering_composition_program);
    data->alpha_blending->Disable();
  }

  void ClearBound(float alpha) {
    gl->Viewport(0, 0, kWidth, kHeight);
    gl->ClearColor(0, 0, 0, alpha);
    gl->Clear(GL_COLOR_BUFFER_BIT);
  }

  // Every element straight into the document layer; only those of one kind when given.
  void DrawDocumentDirectly(int only_kind = -1) {
    back_layer->Bind();
    ClearBound(0);
    back->Render(Rect(0, 0, kWidth, kHeight), velmora::Rotation(), *conversions);
    for (const Shape& shape : Document()) {
      if (only_kind >= 0 && shape.kind != only_kind) continue;
      if (shape.kind == Shape::kBlur) {
        CopyForBlur();
        back_layer->Bind();
        duplication->BindTexture();
      }
      Render(shape);
    }
  }

  // Every element alone into the element layer, then composed onto the document layer.
  void DrawDocumentByElements() {
    back_layer->Bind();
    ClearBound(0);
    const auto element = [&](const std::function<void()>& draw) {
      element_layer->Bind();
      ClearBound(0);
      draw();
      Compose(*back_layer, *element_layer);
    };
    element([&] { back->Render(Rect(0, 0, kWidth, kHeight), velmora::Rotation(), *conversions); });
    for (const Shape& shape : Document()) {
      if (shape.kind == Shape::kBlur) CopyForBlur();
      element([&] {
        if (shape.kind == Shape::kBlur) duplication->BindTexture();
        Render(shape);
      });
    }
  }

  velmora_test::EglContext* context = nullptr;
  std::shared_ptr<velmora::IOpenGL> gl;
  std::shared_ptr<velmora_test::ContextEventsHandler> handler;
  std::shared_ptr<velmora::OpenGLManager> manager;
  std::shared_ptr<velmora::OpenGLData> data;
  std::shared_ptr<velmora::IBackLayer> back_layer;
  std::shared_ptr<velmora::IRenderingLayer> front;
  std::shared_ptr<velmora::IRenderingLayer> element_layer;
  std::shared_ptr<velmora::IHitLayer> hit_layer;
  std::shared_ptr<velmora::IDuplicationLayer> duplication;
  std::shared_ptr<velmora::BackImageRenderer> back;
  std::shared_ptr<velmora::ArrowRenderer> arrow;
  std::shared_ptr<velmora::RectangleRenderer> rectangle;
  std::shared_ptr<velmora::OvalRenderer> oval;
  std::shared_ptr<velmora::BrushRenderer> brush;
  std::shared_ptr<velmora::BlurRenderer> blur;
  std::shared_ptr<velmora::Conversions> conversions;
};

// Made once, and one frame drawn, so that every program is built before the timing.
Engine& TheEngine() {
  static Engine engine;
  static const bool warmed_up = [] {
    if (!engine.IsReady()) return false;
    engine.DrawDocumentDirectly();
    engine.DrawDocumentByElements();
    glFinish();
    return true;
  }();
  (void)warmed_up;
  return engine;
}

void BM_RenderersFullRedraw(benchmark::State& state) {
  Engine& engine = TheEngine();
  if (!engine.IsReady()) {
    state.SkipWithError("no GL engine");
    return;
  }
  for (auto _ : state) {
    engine.DrawDocumentDirectly();
    glFinish();
  }
}
BENCHMARK(BM_RenderersFullRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// The image and the shapes of one kind only (7: the image alone): where the time goes.
void BM_RenderersByKind(benchmark::State& state) {
  Engine& engine = TheEngine();
  if (!engine.IsReady()) {
    state.SkipWithError("no GL engine");
    return;
  }
  for (auto _ : state) {
    engine.DrawDocumentDirectly(static_cast<int>(state.range(0)));
    glFinish();
  }
}
BENCHMARK(BM_RenderersByKind)
    ->ArgName("kind")
    ->DenseRange(0, 7)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ElementPassesFullRedraw(benchmark::State& state) {
  Engine& engine = TheEngine();
  if (!engine.IsReady()) {
    state.SkipWithError("no GL engine");
    return;
  }
  for (auto _ : state) {
    engine.DrawDocumentByElements();
    glFinish();
  }
}
BENCHMARK(BM_ElementPassesFullRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyPass(benchmark::State& state) {
  Engine& engine = TheEngine();
  if (!engine.IsReady()) {
    state.SkipWithError("no GL engine");
    return;
  }
  for (auto _ : state) {
    engine.CopyForBlur();
    glFinish();
  }
}
BENCHMARK(BM_CopyPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HitPass(benchmark::State& state) {
  Engine& engine = TheEngine();
  if (!engine.IsReady()) {
    state.SkipWithError("no GL engine");
    return;
  }
  for (auto _ : state) {
    engine.hit_layer->Bind();
    engine.ClearBound(1);
    std::uint16_t id = 1;
    for (const Shape& shape : Document()) engine.RenderHit(shape, id++);
    glFinish();
  }
}
BENCHMARK(BM_HitPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnchangedFrame(benchmark::State& state) {
  Engine& engine = TheEngine();
  if (!engine.IsReady()) {
    state.SkipWithError("no GL engine");
    return;
  }
  engine.DrawDocumentDirectly();
  glFinish();
  for (auto _ : state) {
    engine.front->Bind();
    engine.ClearBound(1);
    engine.Compose(*engine.front, *engine.back_layer);
    glFinish();
  }
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
