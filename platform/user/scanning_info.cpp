// The switch access setting, handed from the entry point to the program.
#include "platform/user.h"

namespace platform {
namespace {

SCANNING_INFO& Info() {
  static SCANNING_INFO info;
  return info;
}

}  // namespace

void SetScanningInfo(const SCANNING_INFO& info) {
  Info() = info;
}

SCANNING_INFO GetScanningInfo() {
  return Info();
}

}  // namespace platform
