// The printer DCs made by the print dialog and the state of the job on each.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/commdlg.h"
#include "platform/printing/destination.h"

namespace platform::printing {

struct PrinterJob {
  std::unique_ptr<Destination> destination;
  PageSetup setup;
  HWND owner = nullptr;  // the print dialog's owner: failures are reported over it
  ABORTPROC abort = nullptr;
  Document document;
  bool in_document = false;
  bool in_page = false;
  bool page_done = false;
};

HDC CreatePrinterDcFor(std::unique_ptr<Destination> destination, HWND owner);
PrinterJob* JobOfDc(HDC hdc);

// For tests: the job calls made on printer DCs, in order, with what each returned (the latest
// 1000), and the next call of one kind made to fail, as a printer or a spooler can: it returns
// SP_ERROR (-1) and changes nothing.
enum class JobCall { StartDoc, StartPage, EndPage, EndDoc };
struct JobCallRecord {
  JobCall call;
  int result;
};
std::vector<JobCallRecord> JobCallLog();
void ClearJobCallLog();
void FailNextJobCall(JobCall call);

}  // namespace platform::printing
