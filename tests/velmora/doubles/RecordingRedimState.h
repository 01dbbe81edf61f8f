#pragma once

#include <cstdint>
#include <string>

#include "velmora/doubles/RecordingState.h"
#include "velmora/editing/IRedimState.h"

namespace velmora_test {

// A crop or resize state for tests of the editor's panel operations: it keeps the values it is
// given, pops itself on finish (committed) and cancel, and, like the real ones, empties the
// context's control block when it exits. Finish and cancel note when they return.
class RecordingRedimState : public RecordingState, public velmora::IRedimState {
 public:
  explicit RecordingRedimState(std::string name,
                               std::shared_ptr<Journal> journal = std::make_shared<Journal>());
  // Notes "destroyed", so that a test sees whether it outlived its own finish or cancel.
  ~RecordingRedimState() override;

  std::uint32_t GetRedimWidth() const override { return width; }
  void SetRedimWidth(std::uint32_t value) override { width = value; }
  std::uint32_t GetRedimHeight() const override { return height; }
  void SetRedimHeight(std::uint32_t value) override { height = value; }
  bool GetRedimRegular() const override { return regular; }
  void SetRedimRegular(bool value) override { regular = value; }
  velmora::ScreenPoint GetRedimMinCorner() const override { return min_corner; }
  velmora::ScreenPoint GetRedimMaxCorner() const override { return max_corner; }
  void FinishRedim(velmora::EditorContext& context, velmora::IStatesSwitcher* switcher) override;
  void CancelRedim(velmora::EditorContext& context, velmora::IStatesSwitcher* switcher) override;

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool regular = false;
  velmora::ScreenPoint min_corner;
  velmora::ScreenPoint max_corner;

 protected:
  void OnExit(bool committed, velmora::EditorContext& context) override;
};

}  // namespace velmora_test
