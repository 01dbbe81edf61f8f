/*
 * Edits the code points at the caret and moves the caret along, keeping it within 0..count after
 * each change. Insert and erase rely on that range, since they turn the caret straight into an
 * iterator.
 */
#include "velmora/text/TextData.h"

#include <algorithm>

namespace velmora {

void TextData::Insert(std::uint32_t code_point) {
  buffer_.text.insert(buffer_.text.begin() + static_cast<std::ptrdiff_t>(buffer_.caret),
                      code_point);
  ++buffer_.caret;
}

void TextData::InsertNewLine() { Insert(10); }

void TextData::DeleteForward() {
  // At the end there is no character to erase, and erasing end() is undefined.
  if (buffer_.caret >= buffer_.text.size()) return;
  buffer_.text.erase(buffer_.text.begin() + static_cast<std::ptrdiff_t>(buffer_.caret));
}

void TextData::DeleteBackward() {
  if (buffer_.caret == 0) return;
  // Stepping back first makes the caret index the doomed character: from 2 in "abc" it becomes 1
  // and b goes.
  --buffer_.caret;
  buffer_.text.erase(buffer_.text.begin() + static_cast<std::ptrdiff_t>(buffer_.caret));
}

void TextData::SetCursor(std::int64_t index) {
  // Compared as signed, so a negative index becomes 0 instead of wrapping.
  const auto count = static_cast<std::int64_t>(buffer_.text.size());
  buffer_.caret = static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, count));
}

void TextData::Assign(const CodePoints& characters) {
  buffer_.text = characters;
  buffer_.caret = std::min(buffer_.caret, buffer_.text.size());
}

}  // namespace velmora
