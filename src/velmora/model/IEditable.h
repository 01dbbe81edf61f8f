#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/Point.h"
#include "velmora/ResultCode.h"
#include "velmora/model/TextBuffer.h"

namespace velmora {

class ISceneElement;
class IVisualsFactory;

// Text editing; only the text shape implements it.
class IEditable {
 public:
  virtual ~IEditable() = default;
  virtual bool IsEditable() const = 0;
  // The elements shown while editing (a selection frame round the text).
  virtual std::vector<std::shared_ptr<ISceneElement>> CreateEditMarkers(
      const std::shared_ptr<IVisualsFactory>& visuals_factory) = 0;
  virtual void BeginEdit() = 0;
  virtual void EndEdit() = 0;
  // The caret's two ends in stage coordinates.
  virtual void GetCaret(Point& top, Point& bottom) const = 0;
  virtual ResultCode KeyPressed(std::uint32_t key_code) = 0;
  virtual ResultCode InsertCharacter(std::uint32_t code_point) = 0;
  // Moves the caret to a stage point; true when the point lies in the text.
  virtual bool PlaceCaret(const Point& point) = 0;
  virtual bool IsEmpty() const = 0;
  virtual const TextBuffer& GetText() const = 0;
  // Replaces the text (the caret stays within the new length).
  virtual void SetText(const CodePoints& text) = 0;
};

}  // namespace velmora
