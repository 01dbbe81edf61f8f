/*
 * Implements the move interface for elements that stay put: both queries answer false and the move
 * calls, MoveBy included, do nothing.
 */
#pragma once

#include "velmora/model/IMovable.h"

namespace velmora {

class NotMovable : public virtual IMovable {
 public:
  bool IsMovable() const override { return false; }
  bool IsDraggable() const override { return false; }
  void BeginMove(const Point&) override {}
  void Move(const Point&) override {}
  void EndMove() override {}
  void CancelMove() override {}
  void MoveBy(const Point&) override {}
};

}  // namespace velmora
