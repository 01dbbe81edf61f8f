#pragma once

#include <memory>
#include <string>

#include "velmora/IImage.h"
#include "velmora/doubles/MemoryImage.h"

namespace velmora_test {

// PNG files for engine tests: images a test hands the engine as the host would, and results
// kept for people to look at. Pixels are 8-bit RGBA, top row first, as IImage has them.

// Empty, with the reason in error, when the file cannot be read as a PNG.
std::unique_ptr<MemoryImage> ReadPng(const std::string& path, std::string& error);
// False, with the reason in error, when the file cannot be written.
bool WritePng(const std::string& path, const velmora::IImage& image, std::string& error);

}  // namespace velmora_test
