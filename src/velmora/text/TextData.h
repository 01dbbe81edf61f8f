#pragma once

#include <cstddef>
#include <cstdint>

#include "velmora/model/TextBuffer.h"

namespace velmora {

// The characters of a text (code points; 10 breaks a line) and the cursor, an insertion
// index kept within 0..count.
class TextData {
 public:
  // At the cursor; the cursor moves past it.
  void Insert(std::uint32_t code_point);
  void InsertNewLine();
  // The character at the cursor, if any.
  void DeleteForward();
  // The character before the cursor, if any; the cursor steps back.
  void DeleteBackward();
  std::size_t GetCursor() const { return buffer_.caret; }
  // Clamped into 0..count.
  void SetCursor(std::int64_t index);
  // Takes the characters; the cursor stays, clamped into the new count.
  void Assign(const CodePoints& characters);
  const CodePoints& GetCharacters() const { return buffer_.text; }
  // Characters and cursor, as the text shape hands them out.
  const TextBuffer& GetBuffer() const { return buffer_; }

 private:
  TextBuffer buffer_;
};

}  // namespace velmora
