#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// The engine's version as the editor reports it to its host.
struct Version {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint16_t patch = 0;
  std::string description;
  std::string code_name;

  // The version of this build of the engine.
  static Version Current();
};

}  // namespace velmora
