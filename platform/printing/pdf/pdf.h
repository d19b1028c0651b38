// PDF output with cairo: one page holding the printed raster, and the "Save as PDF" destination
// that puts it into the user's documents folder.
//
// Implements: a PDF page of the paper's size with the raster centred in its margins at the
// raster's resolution (pixels stay sharp: nearest-pixel filtering); the documents folder from
// XDG_DOCUMENTS_DIR (the environment, then ~/.config/user-dirs.dirs), else ~/Documents; a new
// file name for every page, never replacing a file.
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

// The user's documents folder (created when missing), or "" when there is no home folder.
std::string DocumentsFolder();

// The paper of the user's locale (A4 in most places, Letter where that is the custom).
PageSetup LocalePaper(int dpi = 300);

// "Save as PDF": writes "Paintwick page YYYY-MM-DD HH-MM-SS.pdf" into `folder`.
std::unique_ptr<Destination> SaveAsPdf(std::string folder = {});

}  // namespace platform::printing::pdf
