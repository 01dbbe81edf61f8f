#pragma once

#include <memory>

#include "velmora/Size.h"
#include "velmora/doubles/FakeRenderers.h"
#include "velmora/editing/IEditorInternal.h"
#include "velmora/model/BackImage.h"
#include "velmora/model/CommandsHolder.h"
#include "velmora/model/Scene.h"
#include "velmora/model/StageMeasures.h"
#include "velmora/model/VisiblePositioning.h"

namespace velmora_test {

class CountingEditorInternal : public velmora::IEditorInternal {
 public:
  void ResetToPrimary() override { ++resets; }
  int resets = 0;
};

// One editor's document model wired the way the editor builds it: measures from the image size,
// visible positioning from the window size, the scene with the background image at position 1,
// and the commands holder set on the measures.
struct ModelFixture {
  explicit ModelFixture(velmora::Size image_size = velmora::Size(400, 300),
                        velmora::Size window_size = velmora::Size(1000, 1000));

  std::shared_ptr<velmora::StageMeasures> measures;
  std::shared_ptr<velmora::VisiblePositioning> positioning;
  std::shared_ptr<velmora::Scene> scene;
  std::shared_ptr<CountingEditorInternal> editor;
  std::shared_ptr<velmora::CommandsHolder> holder;
  std::shared_ptr<FakeBackImageRenderer> back_renderer;
  std::shared_ptr<velmora::BackImage> back_image;
};

}  // namespace velmora_test
