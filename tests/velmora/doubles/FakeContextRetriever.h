#pragma once

#include "velmora/render/gl/IOpenGLContextRetriever.h"

namespace velmora_test {

// A context retriever whose answers the test sets; counts the activations.
class FakeContextRetriever : public velmora::IOpenGLContextRetriever {
 public:
  bool IsReady() const override { return ready; }
  bool ActivateContext() override {
    ++activations;
    return activates;
  }

  bool ready = true;
  bool activates = true;
  int activations = 0;
};

}  // namespace velmora_test
