#include "velmora/doubles/ModelFixture.h"

namespace velmora_test {

ModelFixture::ModelFixture(velmora::Size image_size, velmora::Size window_size)
    : measures(std::make_shared<velmora::StageMeasures>(image_size)),
      positioning(std::make_shared<velmora::VisiblePositioning>(window_size, measures)),
      scene(std::make_shared<velmora::Scene>(measures, positioning)),
      editor(std::make_shared<CountingEditorInternal>()),
      holder(std::make_shared<velmora::CommandsHolder>(scene, editor, measures, positioning)),
      back_renderer(std::make_shared<FakeBackImageRenderer>()),
      back_image(std::make_shared<velmora::BackImage>(image_size, back_renderer)) {
  measures->SetCommandsHolder(holder);
  measures->SetFrameRectChangedHandler(positioning.get(), positioning);
  scene->SetBackgroundImage(back_image);
}

}  // namespace velmora_test
