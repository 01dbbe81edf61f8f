#pragma once

#include <memory>
#include <vector>

#include "velmora/model/ConversionsValues.h"
#include "velmora/render/gl/GLTypes.h"

namespace velmora {

class IConversions;
class IRenderable;
class IScene;
class ISceneElement;
class IStageIterator;

// A rectangle of window pixels from the bottom left: [x0, x1) x [y0, y1).
struct PixelBox {
  GLint x0 = 0;
  GLint y0 = 0;
  GLint x1 = 0;
  GLint y1 = 0;

  bool IsEmpty() const { return x1 <= x0 || y1 <= y0; }
  // Grows to cover other too; an empty box adds nothing.
  void Add(const PixelBox& other);
  bool Overlaps(const PixelBox& other) const;
  bool Contains(const PixelBox& other) const;
  PixelBox Intersected(const PixelBox& other) const;
  bool operator==(const PixelBox&) const = default;
};

// Which window pixels a frame must draw again, from what the frames before it drew. The back
// layer is drawn again where elements joined or left the back stage since it was drawn, grown
// over every blur that reads that region; the front layer there and wherever the front stage's
// elements were or are; the hit layer there and wherever the frames since its last drawing
// changed. Anything the elements cannot account for (a view change, an element changed in
// place, an element without bounds, layers lost) has the layer drawn whole.
class FrameDamage {
 public:
  struct Plan {
    bool whole_back = true;
    PixelBox back;
    bool whole_front = true;
    PixelBox front;
    bool whole_hits = true;
    PixelBox hits;
  };

  // How far a blur's samples reach beyond its area, in window pixels.
  static constexpr GLint kBlurReach = 24;

  // The window pixels the element paints: its bounds (shadow included) or its paint area,
  // grown by anti-aliased fringes and, for an element made from what lies beneath it, by the
  // reach of its samples; clipped to the window. False for an element with neither.
  static bool ElementBox(IRenderable& element, const IConversions& conversions, PixelBox& box);

  // What this frame draws. whole asks for everything (debug views, another scenario).
  Plan Make(const IScene& scene, const IConversions& conversions, bool back_valid,
            bool front_valid, bool hits_valid, bool whole);
  // The frame planned last was drawn, the hit layer too when hits_drawn.
  void Drawn(bool hits_drawn);
  // The next frame is drawn whole.
  void Forget();

 private:
  struct Record {
    const ISceneElement* element = nullptr;
    PixelBox box;
    bool boxed = false;
    bool needs_background = false;
  };
  static std::vector<Record> Measure(std::unique_ptr<IStageIterator> stage,
                                     const IConversions& conversions);
  // The back stage's damage since it was measured; false when only a whole redraw is right.
  bool BackDamage(const IScene& scene, const std::vector<Record>& now, PixelBox& damage) const;

  bool known_ = false;
  ConversionsValues view_;
  std::vector<Record> back_;
  std::vector<Record> front_;
  // Hit-layer pixels changed by frames that did not draw hits.
  bool hits_whole_pending_ = true;
  PixelBox hits_pending_;
  // The frame being drawn.
  Plan planned_;
  ConversionsValues next_view_;
  bool back_measured_ = false;
  std::vector<Record> next_back_;
  std::vector<Record> next_front_;
};

}  // namespace velmora
