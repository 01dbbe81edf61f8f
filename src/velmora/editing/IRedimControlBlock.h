#pragma once

#include <cstdint>

#include "velmora/ScreenPoint.h"

namespace velmora {

struct EditorContext;
class IStatesSwitcher;

// The host-facing side of a crop or resize under way: the panel's width, height and
// proportion flag, and where the rectangle lies in the window. Sizes are output pixels.
class IRedimControlBlock {
 public:
  virtual ~IRedimControlBlock() = default;
  virtual std::uint32_t GetRedimWidth() const = 0;
  virtual void SetRedimWidth(std::uint32_t width) = 0;
  virtual std::uint32_t GetRedimHeight() const = 0;
  virtual void SetRedimHeight(std::uint32_t height) = 0;
  // Crop: square; resize: keep the aspect ratio.
  virtual bool GetRedimRegular() const = 0;
  virtual void SetRedimRegular(bool regular) = 0;
  // Window pixels of the corners with the smaller and the larger image coordinates.
  virtual ScreenPoint GetRedimMinCorner() const = 0;
  virtual ScreenPoint GetRedimMaxCorner() const = 0;
  // Accept or drop the crop or resize; both leave the state.
  virtual void FinishRedim(EditorContext& context, IStatesSwitcher* switcher) = 0;
  virtual void CancelRedim(EditorContext& context, IStatesSwitcher* switcher) = 0;
};

}  // namespace velmora
