// Undo and redo of the page image: whole pictures taken before each fill or clear, kept per
// page for the run. They are a convenience, never the child's work: when memory runs short they
// are the first thing given back, and nothing about them is ever reported.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "pages/pages.h"

namespace {

// One picture of the page and its clean mark, in a block of its own.
struct UNDO_STEP {
  HGLOBAL hMem;
  BYTE* lpPixels;
  DWORD dwBytes;
  WORD wCleanMark;
};

// The steps of one page. Undo and redo together never hold more than UNDO_STEP_LIMIT pictures:
// a new step empties redo, and undo or redo only moves a picture from one side to the other.
struct PAGE_HISTORY {
  std::string file;
  std::vector<UNDO_STEP> undo;  // oldest first
  std::vector<UNDO_STEP> redo;  // most recently undone last
};

std::vector<PAGE_HISTORY> aHistories;

void FreeStep(UNDO_STEP& step) {
  if (!step.hMem) return;
  GlobalUnlock(step.hMem);
  GlobalFree(step.hMem);
  step = UNDO_STEP{};
}

void FreeSteps(PAGE_HISTORY& history) {
  for (UNDO_STEP& step : history.undo) FreeStep(step);
  for (UNDO_STEP& step : history.redo) FreeStep(step);
  history.undo.clear();
  history.redo.clear();
}

PAGE_HISTORY* FindHistory(const char* fileName) {
  for (PAGE_HISTORY& history : aHistories)
    if (history.file == fileName) return &history;
  return nullptr;
}

// A block straight from global memory: the retrying allocator would ask the user to close
// programs, and no undo step is worth a box.
int AllocStep(UNDO_STEP& step, DWORD bytes) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!mem) return 0;
  auto* pixels = static_cast<BYTE*>(GlobalLock(mem));
  if (!pixels) {
    GlobalFree(mem);
    return 0;
  }
  step = UNDO_STEP{mem, pixels, bytes, 0};
  return 1;
}

DWORD PageImageBytes() {
  const LONG width = PageInfo.bmiHeader.biWidth;
  const LONG height = PageInfo.bmiHeader.biHeight;
  if (width <= 0 || height <= 0) return 0;
  return static_cast<DWORD>(width) * static_cast<DWORD>(height);
}

// Exchanges the page image with a step's picture, so the step then holds what was shown.
int SwapWithPage(UNDO_STEP& step) {
  if (!lpDib || step.dwBytes != PageImageBytes()) return 0;
  std::swap_ranges(lpDib, lpDib + step.dwBytes, step.lpPixels);
  std::swap(PageHeader.bfReserved1, step.wCleanMark);
  return 1;
}

// Shows the latest picture of `from` and keeps what was shown on `to`.
int MoveStep(std::vector<UNDO_STEP>& from, std::vector<UNDO_STEP>& to) {
  if (from.empty()) return 0;
  UNDO_STEP step = from.back();
  if (!SwapWithPage(step)) return 0;
  from.pop_back();
  to.push_back(step);
  return 1;
}

}  // namespace

int RememberPageStep(const char* fileName) {
  const DWORD bytes = PageImageBytes();
  if (!lpDib || bytes == 0 || !fileName) return 0;
  PAGE_HISTORY* history = FindHistory(fileName);
  if (!history) {
    aHistories.push_back(PAGE_HISTORY{fileName, {}, {}});
    history = &aHistories.back();
  }
  // What was undone cannot come back after a new change.
  for (UNDO_STEP& step : history->redo) FreeStep(step);
  history->redo.clear();

  UNDO_STEP step{};
  if (history->undo.size() >= UNDO_STEP_LIMIT) {
    step = history->undo.front();  // the oldest step's block is reused for the newest
    history->undo.erase(history->undo.begin());
  }
  if (step.hMem && step.dwBytes != bytes) FreeStep(step);
  if (!step.hMem && !AllocStep(step, bytes)) {
    // Short of memory: the other pages' steps go first, then this page's own.
    for (PAGE_HISTORY& other : aHistories)
      if (&other != history) FreeSteps(other);
    if (!AllocStep(step, bytes)) {
      // Without this step an undo would skip the change about to be made: forget them all.
      FreeSteps(*history);
      if (!AllocStep(step, bytes)) return 0;
    }
  }
  std::copy(lpDib, lpDib + bytes, step.lpPixels);
  step.wCleanMark = PageHeader.bfReserved1;
  history->undo.push_back(step);
  return 1;
}

int UndoPageStep(const char* fileName) {
  PAGE_HISTORY* history = fileName ? FindHistory(fileName) : nullptr;
  return history && MoveStep(history->undo, history->redo);
}

int RedoPageStep(const char* fileName) {
  PAGE_HISTORY* history = fileName ? FindHistory(fileName) : nullptr;
  return history && MoveStep(history->redo, history->undo);
}

int HasPageStep(const char* fileName, UNDO_DIRECTION direction) {
  const PAGE_HISTORY* history = fileName ? FindHistory(fileName) : nullptr;
  if (!history) return 0;
  return !(direction == UNDO_BACK ? history->undo : history->redo).empty();
}

int ReleaseUndoSteps() {
  int released = 0;
  for (PAGE_HISTORY& history : aHistories) {
    released |= !history.undo.empty() || !history.redo.empty();
    FreeSteps(history);
  }
  aHistories.clear();
  return released;
}
