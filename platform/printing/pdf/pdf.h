// PDF output with cairo: one page holding the printed raster, and the "Save as PDF" destination
// that writes it into the file the program names.
//
// Implements: a PDF page of the paper's size with the raster centred in its margins at the
// raster's resolution (pixels stay sharp: nearest-pixel filtering), written exactly at the
// document's output path as a new file, never replacing one or following a link.
// Leaves out: several pages per document, vector output.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/printing/destination.h"

namespace platform::printing::pdf {

// Writes `page` as a one-page PDF to the open file descriptor `fd` (not closed). False with
// `error` set when cairo fails.
bool WritePdf(const core::Surface& page, const PageSetup& setup, int fd,
              const std::function<void()>& progress, std::string& error);

// The paper of the user's locale (A4 in most places, Letter where that is the custom).
PageSetup LocalePaper(int dpi = 300);

// "Save as PDF": writes the PDF to the file StartDocA's lpszOutput names, and refuses a job that
// names none.
std::unique_ptr<Destination> SaveAsPdf();

}  // namespace platform::printing::pdf
