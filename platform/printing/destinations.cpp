/*
 * Keeps the process-wide source of print destinations and computes a page's printable pixels from
 * its paper.
 */
#include <utility>

#include "platform/printing/destination.h"

namespace platform::printing {
namespace {
DestinationSource& Source() {
  static DestinationSource source;
  return source;
}
}  // namespace

PageSetup PageSetupForPaper(double width_in, double height_in, int dpi) {
  constexpr double kMarginIn = 0.25;
  PageSetup setup;
  setup.dpi = dpi;
  setup.paper_width_in = width_in;
  setup.paper_height_in = height_in;
  // Letter at 300 dpi gives (8.5 - 0.5) * 300 = 2400 pixels; adding 0.5 rounds to the nearest
  // pixel.
  setup.width = int((width_in - 2 * kMarginIn) * dpi + 0.5);
  setup.height = int((height_in - 2 * kMarginIn) * dpi + 0.5);
  return setup;
}

void InstallDestinationSource(DestinationSource source) { Source() = std::move(source); }

std::vector<std::unique_ptr<Destination>> CurrentDestinations() {
  // Calling an empty std::function would throw.
  if (!Source()) return {};
  return Source()();
}

}  // namespace platform::printing
