#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "velmora/render/gl/IReusableBuffer.h"

namespace velmora {

// Grows when an append would fill it, by the larger of the append and 100 bytes; Reset can
// size it beforehand. It never grows past kCeiling: the renderers draw long strokes in pieces,
// so only a runaway would reach it, and that is refused instead of taking all memory.
class ReusableBuffer : public IReusableBuffer {
 public:
  static constexpr std::size_t kCeiling = 1024 * 1024;

  void Clear() override;
  void Reset(std::size_t bytes) override;
  bool AddVec4(const float* values) override;
  bool AddVec2(const float* values) override;
  const void* GetData() const override;
  std::uint32_t GetCount() const override;
  void FinishFrame() override;

  std::size_t GetCapacity() const;

 private:
  bool Append(std::size_t length, const void* source);
  void Reallocate(std::size_t bytes);

  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
  std::unique_ptr<std::uint8_t[]> data_;
  std::uint32_t count_ = 0;
  // An append was refused since the last Clear: one message per filling is enough.
  bool refused_ = false;
};

}  // namespace velmora
