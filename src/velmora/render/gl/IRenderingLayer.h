#pragma once

#include "velmora/ICheckable.h"
#include "velmora/render/gl/IBuffer.h"
#include "velmora/render/gl/ITexture.h"

namespace velmora {

// The scratch target each element is drawn into alone before it is composed.
class IRenderingLayer : public IBuffer, public ITexture, public ICheckable {};

}  // namespace velmora
