#include "platform/core/surface.h"

namespace platform::core {

Screen& screen() {
  // Never destroyed, so windows drawing during shutdown still find it.
  static Screen* s = new Screen;
  return *s;
}

}  // namespace platform::core
