// Printer DCs and their jobs: StartDocA, StartPage, EndPage, EndDoc, AbortDoc, SetAbortProc.
// The page is drawn into the DC's raster; EndDoc hands it to the destination chosen in the
// print dialog, calling the abort procedure while the destination works.
#include "platform/printing/printer_jobs.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "platform/gdi.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/user.h"
#include "platform/words.h"

namespace platform::printing {
namespace {

constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;  // the abort procedure answered FALSE

std::map<HDC, PrinterJob>& Jobs() {
  static std::map<HDC, PrinterJob> jobs;
  return jobs;
}

// A DC handle can be reused after DeleteDC; a job belongs to the DC only while the DC is a
// printer DC on the surface it was made with.
PrinterJob* LiveJob(HDC hdc) {
  auto it = Jobs().find(hdc);
  if (it == Jobs().end()) return nullptr;
  if (gdi::KindOfDc(hdc) != gdi::DcKind::Printer) {
    Jobs().erase(it);
    return nullptr;
  }
  return &it->second;
}

struct JobCalls {
  std::vector<JobCallRecord> log;
  std::optional<JobCall> fail;
};

JobCalls& Calls() {
  static JobCalls calls;
  return calls;
}

}  // namespace

// Runs `body` unless a test asked this call to fail, and records what the call returned.
template <class Body>
int Logged(JobCall call, Body body) {
  JobCalls& calls = Calls();
  int result = SP_ERROR;
  if (calls.fail == call)
    calls.fail.reset();
  else
    result = body();
  if (calls.log.size() >= 1000) calls.log.erase(calls.log.begin());
  calls.log.push_back({call, result});
  return result;
}

std::vector<JobCallRecord> JobCallLog() {
  return Calls().log;
}
void ClearJobCallLog() {
  Calls().log.clear();
}
void FailNextJobCall(JobCall call) {
  Calls().fail = call;
}

HDC CreatePrinterDcFor(std::unique_ptr<Destination> destination, HWND owner) {
  PageSetup setup = destination->page_setup();
  HDC hdc = gdi::CreatePrinterDc(setup.width, setup.height, setup.dpi, setup.technology);
  if (!hdc) return nullptr;
  PrinterJob& job = Jobs()[hdc];
  job = PrinterJob{};
  job.destination = std::move(destination);
  job.setup = setup;
  job.owner = owner;
  return hdc;
}

PrinterJob* JobOfDc(HDC hdc) {
  return LiveJob(hdc);
}

Destination* DestinationOfDc(HDC hdc) {
  PrinterJob* job = LiveJob(hdc);
  return job ? job->destination.get() : nullptr;
}

}  // namespace platform::printing

namespace platform {

using printing::LiveJob;
using printing::PrinterJob;

int SetAbortProc(HDC hdc, ABORTPROC proc) {
  PrinterJob* job = LiveJob(hdc);
  if (!job) return printing::SP_ERROR;
  job->abort = proc;
  return 1;
}

int StartDocA(HDC hdc, const DOCINFOA* doc) {
  return printing::Logged(printing::JobCall::StartDoc, [&]() -> int {
    PrinterJob* job = LiveJob(hdc);
    if (!job || job->in_document) return printing::SP_ERROR;
    job->in_document = true;
    job->page_done = false;
    job->document.name =
        doc && doc->lpszDocName ? doc->lpszDocName : WordText(Word::DocumentName);
    job->document.output = doc && doc->lpszOutput ? doc->lpszOutput : "";
    static int next_job_id = 0;
    return ++next_job_id;
  });
}

int StartPage(HDC hdc) {
  return printing::Logged(printing::JobCall::StartPage, [&]() -> int {
    PrinterJob* job = LiveJob(hdc);
    if (!job || !job->in_document || job->in_page) return printing::SP_ERROR;
    job->in_page = true;
    // A sheet starts white.
    core::Surface* page = gdi::DcSurface(hdc);
    if (page) std::fill(page->pixels.begin(), page->pixels.end(), 0x00FFFFFFu);
    return 1;
  });
}

int EndPage(HDC hdc) {
  return printing::Logged(printing::JobCall::EndPage, [&]() -> int {
    PrinterJob* job = LiveJob(hdc);
    if (!job || !job->in_page) return printing::SP_ERROR;
    job->in_page = false;
    job->page_done = true;
    return 1;
  });
}

int EndDoc(HDC hdc) {
  return printing::Logged(printing::JobCall::EndDoc, [&]() -> int {
    PrinterJob* job = LiveJob(hdc);
    if (!job || !job->in_document) return printing::SP_ERROR;
    job->in_document = false;
    core::Surface* page = gdi::DcSurface(hdc);
    if (!job->page_done || !page) return printing::SP_ERROR;
    ABORTPROC abort = job->abort;
    bool cancelled = false;
    auto progress = [hdc, abort, &cancelled] {
      if (abort && !abort(hdc, 0)) cancelled = true;
    };
    progress();
    // Cancelled by the program before anything was sent: nothing to tell anyone.
    if (cancelled) return printing::SP_APPABORT;
    std::string error;
    std::string done;
    const bool sent =
        job->destination->submit(*page, job->setup, job->document, progress, error, done);
    // Printing is the parent's business: tell them where the page went, or why it did not.
    if (!sent) {
      std::string text = WordText(Word::PrintFailed);
      if (!error.empty()) text += "\n\n" + error;
      MessageBoxA(job->owner, text.c_str(), WordText(Word::PrintingCaption).c_str(),
                  MB_OK | MB_ICONEXCLAMATION);
    } else if (!done.empty()) {
      MessageBoxA(job->owner, done.c_str(), WordText(Word::PrintingCaption).c_str(), MB_OK);
    }
    return sent ? 1 : printing::SP_ERROR;
  });
}

int AbortDoc(HDC hdc) {
  PrinterJob* job = LiveJob(hdc);
  if (!job) return printing::SP_ERROR;
  job->in_document = job->in_page = job->page_done = false;
  return 1;
}

}  // namespace platform
