#pragma once

#include <cstdint>
#include <memory>

#include "velmora/render/gl/IDuplicationLayer.h"
#include "velmora/render/gl/IHitLayer.h"
#include "velmora/render/gl/IOpenGL.h"
#include "velmora/render/gl/IOpenGLContextRetriever.h"
#include "velmora/render/gl/TexturedBuffer.h"

namespace velmora {

namespace combined_layer_sides {

// The two sides share operation names with different meanings; each side maps its own.
class DuplicationSide : public IDuplicationLayer {
 public:
  bool IsValid() const final { return IsDuplicationValid(); }
  void Invalidate() final { InvalidateDuplication(); }

 protected:
  virtual bool IsDuplicationValid() const = 0;
  virtual void InvalidateDuplication() = 0;
};

class HitSide : public IHitLayer {
 public:
  bool IsValid() const final { return IsHitValid(); }
  void Invalidate() final { InvalidateHit(); }

 protected:
  virtual bool IsHitValid() const = 0;
  virtual void InvalidateHit() = 0;
};

}  // namespace combined_layer_sides

// One window-sized texture that is the duplication layer and the hit layer in turn; each side
// has its own valid flag, and validating one side invalidates the other.
class CombinedLayer : public combined_layer_sides::DuplicationSide,
                      public combined_layer_sides::HitSide {
 public:
  CombinedLayer(const Size& size, const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                const std::shared_ptr<IOpenGL>& gl);
  ~CombinedLayer() override;

  void Delete() override;
  void Recreate() override;
  bool Bind() override;
  // A resize to the current size keeps both sides valid.
  void Resize(const Size& size) override;
  bool IsReady() const override;
  bool BindTexture() override;

  Size GetSize() const override;
  void Validate(std::uint32_t first, std::uint16_t second, std::uint8_t third) override;
  std::uint32_t GetStampFirst() const override;
  std::uint16_t GetStampSecond() const override;
  std::uint8_t GetStampThird() const override;

  void Validate() override;
  bool ReadHit(std::uint32_t x, std::uint32_t y, const OpenGLData& data, int& kind,
               std::uint16_t& id, std::uint8_t& sub_id) override;

 protected:
  bool IsDuplicationValid() const override;
  void InvalidateDuplication() override;
  bool IsHitValid() const override;
  void InvalidateHit() override;

 private:
  bool duplication_valid_ = false;
  std::uint32_t stamp_first_ = 0;
  std::uint16_t stamp_second_ = 0;
  std::uint8_t stamp_third_ = 0;
  bool hit_valid_ = false;
  bool deleted_ = false;
  std::shared_ptr<IOpenGLContextRetriever> context_retriever_;
  std::shared_ptr<IOpenGL> gl_;
  TexturedBuffer buffer_;
};

}  // namespace velmora
