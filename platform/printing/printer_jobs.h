// The printer DCs made by the print dialog and the state of the job on each.
#pragma once

#include <memory>
#include <string>

#include "platform/commdlg.h"
#include "platform/printing/destination.h"

namespace platform::printing {

struct PrinterJob {
  std::unique_ptr<Destination> destination;
  PageSetup setup;
  HWND owner = nullptr;  // the print dialog's owner: failures are reported over it
  ABORTPROC abort = nullptr;
  std::string title;
  bool in_document = false;
  bool in_page = false;
  bool page_done = false;
};

HDC CreatePrinterDcFor(std::unique_ptr<Destination> destination, HWND owner);
PrinterJob* JobOfDc(HDC hdc);

}  // namespace platform::printing
