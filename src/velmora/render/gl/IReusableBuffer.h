#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

// A growable block of client memory that renderers fill with vertex data before a draw; it
// keeps its largest size, so drawing needs no allocation once it has grown.
class IReusableBuffer {
 public:
  virtual ~IReusableBuffer() = default;
  // Empties it; the block stays.
  virtual void Clear() = 0;
  // Empties it and makes room for at least bytes.
  virtual void Reset(std::size_t bytes) = 0;
  // Appends four floats; false when the block cannot grow (what was written stays).
  virtual bool AddVec4(const float* values) = 0;
  // Appends two floats.
  virtual bool AddVec2(const float* values) = 0;
  // The start of the block; null before anything was allocated.
  virtual const void* GetData() const = 0;
  // Appends since the last Clear or Reset.
  virtual std::uint32_t GetCount() const = 0;
  // Called after each frame.
  virtual void FinishFrame() = 0;
};

}  // namespace velmora
