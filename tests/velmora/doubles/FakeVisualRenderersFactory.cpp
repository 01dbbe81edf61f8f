#include "velmora/doubles/FakeVisualRenderersFactory.h"

namespace velmora_test {

FakeVisualRenderersFactory::FakeVisualRenderersFactory(
    const std::shared_ptr<velmora::IFontCache>& cache)
    : font_cache(cache) {}

bool FakeVisualRenderersFactory::IsReady() const {
  return ready && font_cache && font_cache->IsReady();
}

std::shared_ptr<velmora::IPictureRenderer> FakeVisualRenderersFactory::CreatePictureRenderer(
    velmora::IImage*) {
  pictures.push_back(std::make_shared<FakePictureRenderer>());
  return pictures.back();
}

std::shared_ptr<velmora::IBackImageRenderer> FakeVisualRenderersFactory::CreateBackImageRenderer(
    velmora::IImage*) {
  back_images.push_back(std::make_shared<FakeBackImageRenderer>());
  return back_images.back();
}

std::shared_ptr<velmora::ITextRenderer> FakeVisualRenderersFactory::CreateTextRenderer() {
  texts.push_back(std::make_shared<FakeTextRenderer>(font_cache));
  return texts.back();
}

}  // namespace velmora_test
