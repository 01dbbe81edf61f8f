// What a user of the editor feels, on Mesa llvmpipe (surfaceless EGL): a real editor, made as
// the host makes it with the host's own states, over a 1920 x 1080 photo in a 1920 x 1080
// window, annotated by drags with 200 mixed shapes (arrows, rectangles, ovals, lines, pencil
// strokes and two blurs), next to QPainter drawing the same shapes anti-aliased over the same
// photo in one run. Only the benchmark links Qt; the engine does not.
//   BM_QPainterFullRedraw            QPainter: the photo and every shape.
//   BM_EditorFrameAfterOneChange     one change to the document (the last shape, a blur, undone
//                                    or redone), then the engine's frame through IEditor::Render:
//                                    what the change touched, and the hits there.
//   BM_EditorUnchangedFrame          IEditor::Render when nothing changed, hit layer included;
//                                    the host keeps its framebuffer between paints, as the
//                                    program's canvas does, so the engine has nothing to draw.
//   BM_EditorDragFrames              an arrow drawn by a drag as a 60 Hz mouse gives it (a press,
//                                    20 moves of 8 x 5 pixels, a release), a frame after each
//                                    and the changed pixels read back as the program's canvas
//                                    does; then undone, untimed. Time per drag, CPU of the process.
//   BM_EditorClickToSelectionFrame   a click on a shape, then the frame that shows it selected
//                                    (the selection is left untimed); the argument is the number
//                                    of shapes (10 or 200).
// The engine's side and QPainter's run on the thread count llvmpipe is given: run with
// LP_NUM_THREADS set (1 compares one thread with QPainter's one); the label shows it. No heap
// setting: the program itself makes none.
#include <benchmark/benchmark.h>
#include <glad/gl.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "velmora/Color.h"
#include "velmora/IEditor.h"
#include "velmora/IImage.h"
#include "BenchPhoto.h"
#include "velmora/KeyCode.h"
#include "velmora/LineWidth.h"
#include "velmora/Tool.h"
#include "velmora/editing/EditorContext.h"
#include "velmora/editing/EditorFactory.h"
#include "velmora/editing/EditorStatesMaker.h"
#include "velmora/editing/EventsCollector.h"
#include "velmora/gl/ContextEventsHandler.h"
#include "velmora/gl/EglContext.h"
#include "velmora/gl/HostFramebuffer.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/IVisiblePositioning.h"
#include "velmora/render/gl/ActivationFactory.h"
#include "velmora/render/gl/StandardOpenGL.h"
#include "velmora/text/FontChain.h"

namespace {

using velmora::Point;
using velmora::Size;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

std::string ThreadsLabel() {
  const char* threads = std::getenv("LP_NUM_THREADS");
  return std::string("LP_NUM_THREADS=") + (threads != nullptr ? threads : "unset");
}

// A shape as the user draws it: a tool, its colour and width, and the drag's points (image
// pixels, y up).
struct Mark {
  velmora::Tool tool;
  velmora::Color color;
  std::uint16_t width;
  std::vector<Point> drag;
};

std::vector<Mark> MakeMarks(int count) {
  std::mt19937 random(20);
  const auto uniform = [&](float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
  };
  const velmora::Tool kinds[] = {velmora::Tool::kArrow, velmora::Tool::kRectangle,
                                 velmora::Tool::kOval, velmora::Tool::kLine,
                                 velmora::Tool::kPencil};
  std::vector<Mark> marks;
  for (int i = 0; i < count; ++i) {
    Mark mark;
    // Two blurs among 200, over what was drawn before them.
    const bool blur = count >= 100 && (i == count / 2 || i == count - 1);
    mark.tool = blur ? velmora::Tool::kBlur : kinds[i % 5];
    mark.color = velmora::Color(uniform(0, 1), uniform(0, 1), uniform(0, 1), 1.0f);
    mark.width = static_cast<std::uint16_t>(2 + 2 * (i % 4));
    const Point a{uniform(100, kWidth - 400), uniform(100, kHeight - 300)};
    const Point b{a.x + uniform(60, 300), a.y + uniform(60, 200)};
    if (mark.tool == velmora::Tool::kPencil) {
      Point at = a;
      float heading = uniform(0, 6.28f);
      for (int j = 0; j < 200; ++j) {
        heading += uniform(-0.3f, 0.3f);
        at = Point{std::clamp(at.x + 3 * std::cos(heading), 50.0f, float(kWidth - 50)),
                   std::clamp(at.y + 3 * std::sin(heading), 50.0f, float(kHeight - 50))};
        mark.drag.push_back(at);
      }
    } else {
      for (int j = 0; j <= 4; ++j) {
        const float t = static_cast<float>(j) / 4.0f;
        mark.drag.push_back(Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
      }
    }
    marks.push_back(mark);
  }
  return marks;
}

using bench::Photo;
using bench::PhotoBytes;

// ---- QPainter: the same marks ----

QColor ToQColor(const velmora::Color& color) {
  return QColor::fromRgbF(color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha());
}

QPointF Down(const Point& p) { return QPointF(p.x, kHeight - p.y); }

void PaintMarks(QPainter& painter, QImage& canvas, const QImage& photo,
                const std::vector<Mark>& marks) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.drawImage(0, 0, photo);
  for (const Mark& mark : marks) {
    const QPointF a = Down(mark.drag.front());
    const QPointF b = Down(mark.drag.back());
    const QRectF box = QRectF(a, b).normalized();
    const QPen pen(ToQColor(mark.color), mark.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (mark.tool) {
      case velmora::Tool::kArrow: {
        // A shaft and a filled head, as the arrow's outline is.
        const QLineF shaft(a, b);
        const qreal head = 4.0 * mark.width + 8.0;
        QLineF back(b, a);
        back.setLength(head);
        QLineF left = back;
        left.setAngle(back.angle() + 25);
        QLineF right = back;
        right.setAngle(back.angle() - 25);
        painter.drawLine(shaft);
        painter.setBrush(ToQColor(mark.color));
        painter.drawPolygon(QPolygonF({b, left.p2(), right.p2()}));
        break;
      }
      case velmora::Tool::kRectangle:
        painter.drawRect(box);
        break;
      case velmora::Tool::kOval:
        painter.drawEllipse(box);
        break;
      case velmora::Tool::kLine:
        painter.drawLine(a, b);
        break;
      case velmora::Tool::kPencil: {
        QPainterPath path(Down(mark.drag[0]));
        for (std::size_t i = 1; i + 1 < mark.drag.size(); ++i) {
          const QPointF p = Down(mark.drag[i]);
          const QPointF q = Down(mark.drag[i + 1]);
          path.quadTo(p, (p + q) / 2);
        }
        path.lineTo(Down(mark.drag.back()));
        painter.drawPath(path);
        break;
      }
      case velmora::Tool::kBlur: {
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
      default:
        break;
    }
  }
}

void BM_QPainterFullRedraw(benchmark::State& state) {
  const std::vector<Mark> marks = MakeMarks(static_cast<int>(state.range(0)));
  QImage canvas(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  const QImage photo =
      QImage(PhotoBytes().data(), kWidth, kHeight, kWidth * 4, QImage::Format_RGBA8888)
          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&canvas);
    PaintMarks(painter, canvas, photo, marks);
    painter.end();
    benchmark::DoNotOptimize(canvas.constBits());
  }
  state.SetLabel(ThreadsLabel() + " (QPainter: one thread)");
}
BENCHMARK(BM_QPainterFullRedraw)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The editor ----

class StatesMaker : public velmora::EditorStatesMaker {
 public:
  void MakeStates(velmora::EditorContext& made) override {
    context = &made;
    EditorStatesMaker::MakeStates(made);
  }
  velmora::EditorContext* context = nullptr;
};

// One editor per number of shapes, annotated by drags, kept for the whole run.
struct AnnotatedEditor {
  explicit AnnotatedEditor(int count) : marks(MakeMarks(count)) {
    context = velmora_test::EglContext::Shared(velmora_test::ContextKind::kDesktop);
    if (context == nullptr || !context->MakeCurrent()) return;
    gl = velmora::StandardOpenGL::Create(velmora_test::EglContext::Loader());
    fonts->AddFontFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const Size window(kWidth, kHeight);
    framebuffer = std::make_shared<velmora_test::HostFramebuffer>(gl, window);
    handler = std::make_shared<velmora_test::ContextEventsHandler>(context);
    velmora::ActivationFactory activations(velmora_test::EglContext::Loader(), 0, framebuffer,
                                           handler);
    activation = activations.CreateActivation();
    velmora::EditorFactory factory(activation, window, velmora::EditorProperties(),
                                   velmora::Tool::kArrow,
                                   velmora::ModifierBindings(), velmora::TimerIntervals(), fonts,
                                   nullptr, maker);
    editor = factory.CreateEditor(&photo);
    if (!editor || maker->context == nullptr) return;
    editor->Render();
    for (const Mark& mark : marks) {
      editor->SetTool(mark.tool);
      editor->SetColor(mark.color);
      editor->SetLineWidth(velmora::LineWidth(mark.width));
      editor->BeginDrag(View(mark.drag.front()));
      for (std::size_t i = 1; i < mark.drag.size(); ++i) editor->Drag(View(mark.drag[i]));
      editor->EndDrag(View(mark.drag.back()));
      editor->KeyPressed(static_cast<std::uint32_t>(velmora::KeyCode::kEscape));
      // The host draws a frame after each drag.
      editor->Render();
    }
    glFinish();
  }

  velmora::ScreenPoint View(const Point& stage) const {
    return maker->context->visible_positioning->CreateConversions()->StagePointToView(stage);
  }

  bool Ready() const { return editor != nullptr && context->MakeCurrent(); }

  std::vector<Mark> marks;
  Photo photo;
  velmora_test::EglContext* context = nullptr;
  std::shared_ptr<velmora::IOpenGL> gl;
  std::shared_ptr<velmora::FontChain> fonts = std::make_shared<velmora::FontChain>();
  std::shared_ptr<velmora_test::HostFramebuffer> framebuffer;
  std::shared_ptr<velmora_test::ContextEventsHandler> handler;
  std::shared_ptr<velmora::IActivation> activation;
  std::shared_ptr<StatesMaker> maker = std::make_shared<StatesMaker>();
  std::shared_ptr<velmora::IEditor> editor;
};

AnnotatedEditor& Editor(int count) {
  static std::map<int, std::unique_ptr<AnnotatedEditor>> editors;
  auto& made = editors[count];
  if (!made) made = std::make_unique<AnnotatedEditor>(count);
  return *made;
}

void BM_EditorFrameAfterOneChange(benchmark::State& state) {
  AnnotatedEditor& host = Editor(static_cast<int>(state.range(0)));
  if (!host.Ready()) {
    state.SkipWithError("no editor on GL");
    return;
  }
  bool undone = false;
  for (auto _ : state) {
    if (undone) {
      host.editor->Redo();
    } else {
      host.editor->Undo();
    }
    undone = !undone;
    host.editor->Render();
    glFinish();
  }
  if (undone) host.editor->Redo();
  state.SetLabel(ThreadsLabel());
}
BENCHMARK(BM_EditorFrameAfterOneChange)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EditorUnchangedFrame(benchmark::State& state) {
  AnnotatedEditor& host = Editor(static_cast<int>(state.range(0)));
  if (!host.Ready()) {
    state.SkipWithError("no editor on GL");
    return;
  }
  host.editor->Render();
  glFinish();
  for (auto _ : state) {
    host.editor->Render();
    glFinish();
  }
  state.SetLabel(ThreadsLabel());
}
BENCHMARK(BM_EditorUnchangedFrame)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame, then what it changed read back from the host's framebuffer; false if it changed
// nothing.
bool DragFrame(AnnotatedEditor& host, std::vector<std::uint8_t>& rows) {
  host.editor->Render();
  std::int32_t x = 0, y = 0, w = kWidth, h = kHeight;
  if (!host.editor->GetLastFrameChange(&x, &y, &w, &h)) {
    x = 0;
    y = 0;
    w = kWidth;
    h = kHeight;
  }
  if (w <= 0 || h <= 0) return false;
  rows.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, host.framebuffer->GetFramebuffer());
  glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  benchmark::DoNotOptimize(rows.data());
  return true;
}

void BM_EditorDragFrames(benchmark::State& state) {
  AnnotatedEditor& host = Editor(static_cast<int>(state.range(0)));
  if (!host.Ready()) {
    state.SkipWithError("no editor on GL");
    return;
  }
  host.editor->SetTool(velmora::Tool::kArrow);
  host.editor->Render();
  glFinish();
  std::vector<std::uint8_t> rows;
  int i = 0;
  int unchanged = 0;
  for (auto _ : state) {
    ++i;
    // The places of bench/editor-drags.sh.
    const std::int32_t x = 300 + (i * 37) % 900;
    const std::int32_t y = 260 + (i * 53) % 420;
    host.editor->BeginDrag(velmora::ScreenPoint{x, y});
    DragFrame(host, rows);
    for (std::int32_t step = 1; step <= 20; ++step) {
      host.editor->Drag(velmora::ScreenPoint{x + 8 * step, y + 5 * step});
      DragFrame(host, rows);
    }
    host.editor->EndDrag(velmora::ScreenPoint{x + 160, y + 100});
    if (!DragFrame(host, rows)) ++unchanged;
    glFinish();
    state.PauseTiming();
    host.editor->KeyPressed(static_cast<std::uint32_t>(velmora::KeyCode::kEscape));
    host.editor->Undo();
    host.editor->Render();
    glFinish();
    state.ResumeTiming();
  }
  if (unchanged != 0) state.SkipWithError("a drag drew no arrow");
  state.SetLabel(ThreadsLabel());
}
BENCHMARK(BM_EditorDragFrames)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_EditorClickToSelectionFrame(benchmark::State& state) {
  AnnotatedEditor& host = Editor(static_cast<int>(state.range(0)));
  if (!host.Ready()) {
    state.SkipWithError("no editor on GL");
    return;
  }
  // On the first shape's outline where its drag began: a rectangle or oval's corner is not on
  // the shape, an arrow's and a line's start is. The first mark is an arrow.
  const velmora::ScreenPoint on_shape = host.View(host.marks.front().drag.front());
  host.editor->Render();
  glFinish();
  int selected = 0;
  for (auto _ : state) {
    host.editor->Click(on_shape);
    host.editor->Render();
    glFinish();
    state.PauseTiming();
    std::uint32_t kind = 0;
    host.editor->QueryVisualAt(on_shape, &kind);
    selected += kind != 0 ? 1 : 0;
    host.editor->KeyPressed(static_cast<std::uint32_t>(velmora::KeyCode::kEscape));
    host.editor->Render();
    glFinish();
    state.ResumeTiming();
  }
  if (selected == 0) state.SkipWithError("the click selected nothing");
  state.SetLabel(ThreadsLabel());
}
BENCHMARK(BM_EditorClickToSelectionFrame)
    ->Arg(10)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
