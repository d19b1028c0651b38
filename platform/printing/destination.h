// Where a print job can go: the CUPS printers and "Save as PDF". The real entry point installs
// them; tests install their own. The print dialog offers them in this order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/surface.h"
#include "platform/gdi.h"
#include "platform/types.h"

namespace platform::printing {

// The printable area in device pixels, and its resolution.
struct PageSetup {
  int width = 0;
  int height = 0;
  int dpi = 300;
  double paper_width_in = 8.5;  // the whole sheet, for the PDF page
  double paper_height_in = 11.0;
  int technology = DT_RASPRINTER;  // what GetDeviceCaps(TECHNOLOGY) answers for its DC
};

// Paper of `width_in` x `height_in` inches with quarter-inch margins at `dpi`.
PageSetup PageSetupForPaper(double width_in, double height_in, int dpi = 300);

// What the program says of a job at StartDocA: its name, and for a destination that writes a
// file, the file to write (DOCINFO's lpszOutput; "" when the program named none).
struct Document {
  std::string name;
  std::string output;
};

class Destination {
 public:
  virtual ~Destination() = default;
  virtual std::string name() const = 0;
  virtual PageSetup page_setup() const = 0;
  // Whether it writes the page into the file the job names (DEVNAMES says "FILE:").
  virtual bool writes_file() const { return false; }
  // Sends the finished page (the printable area) as `document`. `progress` is called now and
  // then while it works (the job's abort procedure). On failure `error` says why in words a
  // parent understands; on success `done` may say where the page went.
  virtual bool submit(const core::Surface& page, const PageSetup& setup, const Document& document,
                      const std::function<void()>& progress, std::string& error,
                      std::string& done) = 0;
};

// Called each time the print dialog opens, so printers that appear later are offered too.
using DestinationSource = std::function<std::vector<std::unique_ptr<Destination>>()>;
void InstallDestinationSource(DestinationSource source);
std::vector<std::unique_ptr<Destination>> CurrentDestinations();

// The destination the last PrintDlgA chose for a printer DC (owned by the print module).
Destination* DestinationOfDc(HDC hdc);

}  // namespace platform::printing
