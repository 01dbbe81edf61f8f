#pragma once

#include <string>

#include "velmora/gl/Pixels.h"

namespace velmora_test {

// Writes the pixels as an 8-bit RGBA PNG, top row first; false when the file cannot be
// written. For pictures kept beside a test run for people to look at.
bool WritePng(const std::string& path, const Pixels& pixels);

// The folder the test programs keep such pictures in (made on first use), or empty when the
// build names none.
std::string ArtifactsFolder();

}  // namespace velmora_test
