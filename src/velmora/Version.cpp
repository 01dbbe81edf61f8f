#include "velmora/Version.h"

namespace velmora {

Version Version::Current() {
  return Version{1, 3, 10, "velmora, the image editing engine of Tavrilen", "Orvane"};
}

}  // namespace velmora
