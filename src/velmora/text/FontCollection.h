#pragma once

#include <cstddef>
#include <memory>

namespace velmora {

class IFontChain;

// The host's way in: it adds the font files of its settings, main font first, and hands the
// chain to the editor factory. A file that cannot be read or is no font is refused (false)
// and logged; the fonts added before stay.
class FontCollection {
 public:
  FontCollection();
  ~FontCollection();
  FontCollection(const FontCollection&) = delete;
  FontCollection& operator=(const FontCollection&) = delete;

  // The bytes of one font file; they are copied, the caller may free them afterwards.
  bool AddFont(const void* bytes, std::size_t length);
  bool AddFontFromFile(const char* path);
  // Shared with everyone who asks; empty when the collection could not be made.
  std::shared_ptr<IFontChain> GetFontChain() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace velmora
