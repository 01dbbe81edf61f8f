/*
 * Collects vertex floats in one growing block that is handed to GL as client memory. AddVec4 and
 * AddVec2 both copy through Append, and Clear starts a new filling while keeping the block. A
 * growth moves the data, so GetData has to be asked again after the last append.
 */
#include "velmora/render/gl/ReusableBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "velmora/Log.h"

namespace velmora {

void ReusableBuffer::Clear() {
  used_ = 0;
  count_ = 0;
  refused_ = false;
}

void ReusableBuffer::Reset(std::size_t bytes) {
  Clear();
  if (bytes > kCeiling) {
    LogCritical("[ReusableBuffer] Requested " + std::to_string(bytes) +
                " bytes are above the ceiling of " + std::to_string(kCeiling) + " bytes");
    bytes = kCeiling;
  }
  if (capacity_ < bytes) Reallocate(bytes);
}

bool ReusableBuffer::AddVec4(const float* values) { return Append(4 * sizeof(float), values); }

bool ReusableBuffer::AddVec2(const float* values) { return Append(2 * sizeof(float), values); }

const void* ReusableBuffer::GetData() const { return data_.get(); }

// Counts appends, not floats or bytes: three AddVec4 calls give 3.
std::uint32_t ReusableBuffer::GetCount() const { return count_; }

void ReusableBuffer::FinishFrame() {}

std::size_t ReusableBuffer::GetCapacity() const { return capacity_; }

bool ReusableBuffer::Append(std::size_t length, const void* source) {
  // A full block (used equal to capacity) grows too.
  if (used_ + length >= capacity_ && capacity_ < kCeiling) {
    // From empty, a 16-byte append allocates 100 bytes; with 96 used, the next one grows the block
    // to 200.
    Reallocate(std::min(capacity_ + std::max<std::size_t>(length, 100), kCeiling));
  }
  // Still true when the allocation failed or the ceiling is reached; the stored data stays as it
  // was.
  if (used_ + length >= capacity_) {
    if (!refused_) LogCritical("[ReusableBuffer] Can't extend buffer");
    refused_ = true;
    return false;
  }
  std::memcpy(data_.get() + used_, source, length);
  used_ += length;
  ++count_;
  return true;
}

void ReusableBuffer::Reallocate(std::size_t bytes) {
  LogInformation("[ReusableBuffer] Request to allocate: " + std::to_string(bytes) + " bytes.");
  std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[bytes]);
  if (!block) {
    LogCritical("[ReusableBuffer] Can't allocate requested " + std::to_string(bytes) + " bytes");
    // The old block and capacity_ stay in use.
    return;
  }
  if (data_) {
    std::memcpy(block.get(), data_.get(), std::min(used_, bytes));
  } else {
    used_ = 0;
  }
  data_ = std::move(block);
  capacity_ = bytes;
}

}  // namespace velmora
