#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "velmora/Point.h"
#include "velmora/Rect.h"
#include "velmora/Rotation.h"
#include "velmora/model/RectangleStyle.h"
#include "velmora/model/ShapeProperties.h"
#include "velmora/render/IArrowRenderer.h"
#include "velmora/render/IBlurRenderer.h"
#include "velmora/render/IBrushRenderer.h"
#include "velmora/render/ILineRenderer.h"
#include "velmora/render/IOvalRenderer.h"
#include "velmora/render/IPictureRenderer.h"
#include "velmora/render/IRectangleRenderer.h"

namespace velmora_test {

// The identity a shape draws its hit area with.
struct HitKey {
  // The zero defaults mean no hit drawing has happened yet, unless a shape drew with all zeros.
  int hit_kind = 0;
  std::uint16_t id = 0;
  std::uint8_t sub_id = 0;
  // Compares kind, id and sub_id together, so a test can check a hit against one expected HitKey.
  bool operator==(const HitKey&) const = default;
};

// Each fake keeps what it was last asked to draw (as typed fields and as exact text, so that
// whole documents can be compared), how often it drew, and the last hit drawing.

class FakeLineRenderer : public velmora::ILineRenderer {
 public:
  bool IsReady() const override { return ready; }
  void Render(const velmora::Point& start, const velmora::Point& end,
              const velmora::ShapeProperties& properties, const velmora::IConversions&) override;
  void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const velmora::Point& start,
                 const velmora::Point& end, const velmora::ShapeProperties& properties,
                 const velmora::IConversions&) override;

  bool ready = true;
  int renders = 0;
  velmora::Point start;
  velmora::Point end;
  // Kept as a field besides the text, so a test can check a single property.
  velmora::ShapeProperties properties;
  HitKey hit;
  // Empty until the first Render, then the word line, both points and the properties.
  std::string last;
};

// Its outline box is the box of tail and head with the head grown by 3 on every side, so tests
// can tell which end carries the head.
class FakeArrowRenderer : public velmora::IArrowRenderer {
 public:
  bool IsReady() const override { return ready; }
  void Render(const velmora::Point& tail, const velmora::Point& head,
              const velmora::ShapeProperties& properties, const velmora::IConversions&) override;
  void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const velmora::Point& tail,
                 const velmora::Point& head, const velmora::ShapeProperties& properties,
                 const velmora::IConversions&) override;
  // Plain arithmetic on the two ends: properties and conversions play no part, so the line width
  // does not widen the box.
  velmora::Rect GetBounds(const velmora::Point& tail, const velmora::Point& head,
                          const velmora::ShapeProperties& properties,
                          const velmora::IConversions&) override;

  bool ready = true;
  int renders = 0;
  velmora::Point tail;
  velmora::Point head;
  HitKey hit;
  std::string last;
};

// Measures the box of the points, (0, 0)-(0, 0) without points.
class FakeBrushRenderer : public velmora::IBrushRenderer {
 public:
  bool IsReady() const override { return ready; }
  void Render(const std::vector<velmora::Point>& points, const velmora::Point& move_offset,
              bool highlighter, const velmora::ShapeProperties& properties, bool being_drawn,
              const velmora::IConversions&) override;
  void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id,
                 const std::vector<velmora::Point>& points, const velmora::Point& move_offset,
                 bool highlighter, const velmora::ShapeProperties& properties,
                 const velmora::IConversions&) override;
  // Takes no offset, so the box is that of the points as passed, before move_offset.
  velmora::Rect GetBounds(const std::vector<velmora::Point>& points) override;

  bool ready = true;
  int renders = 0;
  // Counts GetBounds calls, so a test can see whether a caller measures again or reuses an earlier
  // box.
  int measures = 0;
  // The whole stroke as passed to the latest Render, not a collection over several calls.
  std::vector<velmora::Point> points;
  velmora::Point move_offset;
  bool highlighter = false;
  // Not part of last, so check it here.
  bool being_drawn = false;
  HitKey hit;
  std::string last;
};

// Keeps the rectangle and style as given, with the properties in the text alone.
class FakeRectangleRenderer : public velmora::IRectangleRenderer {
 public:
  bool IsReady() const override { return ready; }
  void Render(const velmora::Rect& rect, velmora::RectangleStyle style,
              const velmora::ShapeProperties& properties, const velmora::IConversions&) override;
  void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const velmora::Rect& rect,
                 velmora::RectangleStyle style, const velmora::ShapeProperties& properties,
                 const velmora::IConversions&) override;

  bool ready = true;
  int renders = 0;
  velmora::Rect rect;
  // Empty until drawn.
  std::optional<velmora::RectangleStyle> style;
  HitKey hit;
  std::string last;
};

// Keeps centre and radii separately, as the oval is described by them and not by a rectangle.
class FakeOvalRenderer : public velmora::IOvalRenderer {
 public:
  bool IsReady() const override { return ready; }
  void Render(const velmora::Point& centre, bool filled, const velmora::ShapeProperties& properties,
              const velmora::IConversions&, float horizontal_radius,
              float vertical_radius) override;
  // The radii come before the properties here but after the conversions in Render; mind both
  // orders when changing a signature.
  void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const velmora::Point& centre,
                 bool filled, float horizontal_radius, float vertical_radius,
                 const velmora::ShapeProperties& properties, const velmora::IConversions&) override;

  bool ready = true;
  int renders = 0;
  velmora::Point centre;
  bool filled = false;
  // Both radii start at -1, so an undrawn oval differs from one drawn with radius 0.
  float horizontal_radius = -1.0f;
  float vertical_radius = -1.0f;
  HitKey hit;
  std::string last;
};

// The rectangle is all a blur is given, so last holds that and the kind alone.
class FakeBlurRenderer : public velmora::IBlurRenderer {
 public:
  bool IsReady() const override { return ready; }
  void Render(const velmora::Rect& rect, const velmora::IConversions&) override;
  void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const velmora::Rect& rect,
                 const velmora::IConversions&) override;

  bool ready = true;
  int renders = 0;
  velmora::Rect rect;
  HitKey hit;
  std::string last;
};

// Keeps the rotation apart from the rectangle, which is stored as passed and not turned.
class FakePictureRenderer : public velmora::IPictureRenderer {
 public:
  bool IsReady() const override { return ready; }
  void Render(const velmora::Rect& rect, const velmora::Rotation& rotation,
              const velmora::IConversions&) override;
  void RenderHit(int hit_kind, std::uint16_t id, std::uint8_t sub_id, const velmora::Rect& rect,
                 const velmora::Rotation& rotation, const velmora::IConversions&) override;

  bool ready = true;
  int renders = 0;
  velmora::Rect rect;
  velmora::Rotation rotation;
  HitKey hit;
  std::string last;
};

}  // namespace velmora_test
