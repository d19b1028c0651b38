// The CUPS printers as print destinations.
//
// Implements: every destination CUPS lists (the default one first), its paper from the
// printer's own media default (the user's lpoptions choice, then the printer's
// media-default), 300 dpi with quarter-inch margins, and the job sent as a one-page PDF under
// the document's name.
// Leaves out: printer options (copies, duplex, colour), job progress after submission.
#pragma once

#include <memory>
#include <vector>

#include "platform/printing/destination.h"

namespace platform::printing::cups {

// The printers of the CUPS server; none when there is no server.
std::vector<std::unique_ptr<Destination>> Printers();

}  // namespace platform::printing::cups
