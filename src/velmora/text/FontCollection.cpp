/*
 * Wraps one font chain behind a hidden implementation, so users of the header see neither the
 * chain's class nor FreeType. Calls pass from the collection through Impl to the chain, and a
 * failed allocation at either level turns into false or an empty pointer.
 */
#include "velmora/text/FontCollection.h"

#include <new>

#include "velmora/Log.h"
#include "velmora/text/FontChain.h"

namespace velmora {

class FontCollection::Impl {
 public:
  Impl() : font_chain_(new (std::nothrow) FontChain()) {}

  bool AddFont(const void* bytes, std::size_t length) {
    if (!HasChain()) return false;
    return font_chain_->AddFontFromMemory(bytes, length);
  }

  bool AddFontFromFile(const char* path) {
    if (!HasChain()) return false;
    return font_chain_->AddFontFromFile(path);
  }

  std::shared_ptr<IFontChain> GetFontChain() const { return font_chain_; }

 private:
  // Font additions ask this first, because the chain's allocation in the constructor may have
  // failed without an exception.
  bool HasChain() const {
    if (font_chain_) return true;
    LogCritical("[FontCollection::Impl] font_chain_ is nullptr");
    return false;
  }

  std::shared_ptr<IFontChain> font_chain_;
};

FontCollection::FontCollection() : impl_(new (std::nothrow) Impl()) {}

// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
FontCollection::~FontCollection() = default;

bool FontCollection::AddFont(const void* bytes, std::size_t length) {
  return impl_ ? impl_->AddFont(bytes, length) : false;
}

bool FontCollection::AddFontFromFile(const char* path) {
  return impl_ ? impl_->AddFontFromFile(path) : false;
}

std::shared_ptr<IFontChain> FontCollection::GetFontChain() const {
  return impl_ ? impl_->GetFontChain() : std::shared_ptr<IFontChain>();
}

}  // namespace velmora
