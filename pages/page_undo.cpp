// Undo and redo of the page image, kept per page for the run. A step holds only the pixels a
// fill or a clear changed: the picture is copied aside before the change, and once the change is
// made the copy is compared with the page and the differing stretches are kept, each as runs of
// one value or as bytes as they are. Undo and redo exchange a step's pixels with the page's, so
// the step then holds what was shown, exactly as a whole picture would. Steps are a convenience,
// never the child's work: all pages' together stay within a budget (the oldest steps of other
// pages go first), when memory runs short they are the first thing given back, and nothing
// about them is ever reported.
#include <algorithm>
#include <string>
#include <vector>

#include "pages/pages.h"

namespace {

// Unchanged pixels between two changed stretches shorter than this go into one stretch: each
// stretch costs a few bytes of its own, and a pixel exchanged with its own value stays as it is.
constexpr DWORD kJoinGap = 8;
// Equal bytes from this many on are kept as one run.
constexpr DWORD kMinRun = 4;

// The changed pixels and clean mark of one change, in a block of its own. The encoding, stretch
// after stretch: the unchanged pixels before it and its length (variable-length numbers), then
// chunks that cover it, each a number n * 2 + 1 and one byte (n equal bytes) or n * 2 and n bytes.
struct UNDO_STEP {
  HGLOBAL hMem;
  BYTE* lpData;
  DWORD dwBytes;   // of the encoding
  DWORD dwPixels;  // the size of the page it was made on
  WORD wCleanMark;
  DWORD dwSerial;  // the order in which the steps were made
};

// The steps of one page: undo and redo together never hold more than UNDO_STEP_LIMIT, since a
// new step empties redo and undo or redo only move a step from one side to the other.
struct PAGE_HISTORY {
  std::string file;
  std::vector<UNDO_STEP> undo;  // oldest first
  std::vector<UNDO_STEP> redo;  // most recently undone last
};

// The picture as it was before the change under way.
struct PENDING_STEP {
  HGLOBAL hMem;
  BYTE* lpPixels;
  DWORD dwPixels;
  WORD wCleanMark;
  std::string file;
};

std::vector<PAGE_HISTORY> aHistories;
PENDING_STEP Pending = {};
DWORD dwStepBytes = 0;  // every step's encoding together
DWORD dwNextSerial = 0;

// ---- Blocks --------------------------------------------------------------------------------

// A block straight from global memory: the retrying allocator would ask the user to close
// programs, and no undo step is worth a box.
BYTE* AllocBlock(HGLOBAL& mem, DWORD bytes) {
  mem = GlobalAlloc(GMEM_MOVEABLE, bytes > 0 ? bytes : 1);
  if (!mem) return nullptr;
  auto* data = static_cast<BYTE*>(GlobalLock(mem));
  if (!data) {
    GlobalFree(mem);
    mem = nullptr;
  }
  return data;
}

void FreeBlock(HGLOBAL& mem) {
  if (!mem) return;
  GlobalUnlock(mem);
  GlobalFree(mem);
  mem = nullptr;
}

void FreeStep(UNDO_STEP& step) {
  dwStepBytes -= step.dwBytes;
  FreeBlock(step.hMem);
  step = UNDO_STEP{};
}

void FreeSteps(PAGE_HISTORY& history) {
  for (UNDO_STEP& step : history.undo) FreeStep(step);
  for (UNDO_STEP& step : history.redo) FreeStep(step);
  history.undo.clear();
  history.redo.clear();
}

void FreeOtherPages(const PAGE_HISTORY* keep) {
  for (PAGE_HISTORY& other : aHistories)
    if (&other != keep) FreeSteps(other);
}

void ForgetPending() {
  FreeBlock(Pending.hMem);
  Pending = PENDING_STEP{};
}

// Short of memory: the other pages' steps go first, then this page's own (`keepOwn` 0).
BYTE* AllocGivingBack(HGLOBAL& mem, DWORD bytes, PAGE_HISTORY* history, int keepOwn) {
  if (BYTE* data = AllocBlock(mem, bytes)) return data;
  FreeOtherPages(history);
  if (BYTE* data = AllocBlock(mem, bytes)) return data;
  if (keepOwn || !history) return nullptr;
  FreeSteps(*history);
  return AllocBlock(mem, bytes);
}

// ---- The encoding --------------------------------------------------------------------------

// Writes `value` at `out` (when not null) as 7 bits a byte, lowest first; returns the bytes.
DWORD PutNumber(BYTE* out, DWORD value) {
  DWORD bytes = 0;
  do {
    BYTE part = static_cast<BYTE>(value & 0x7F);
    value >>= 7;
    if (value) part |= 0x80;
    if (out) out[bytes] = part;
    ++bytes;
  } while (value);
  return bytes;
}

DWORD TakeNumber(const BYTE*& in) {
  DWORD value = 0;
  for (int shift = 0;; shift += 7) {
    const BYTE part = *in++;
    value |= static_cast<DWORD>(part & 0x7F) << shift;
    if (!(part & 0x80)) return value;
  }
}

// One stretch: its header, then `values` in chunks. Writes at `out` when not null; returns the
// bytes either way, so the same walk first measures a step and then writes it.
DWORD PutStretch(BYTE* out, DWORD skip, const BYTE* values, DWORD length) {
  auto at = [&](DWORD bytes) { return out ? out + bytes : nullptr; };
  DWORD bytes = PutNumber(at(0), skip);
  bytes += PutNumber(at(bytes), length);
  DWORD literalFrom = 0;
  auto putLiteral = [&](DWORD end) {
    if (end == literalFrom) return;
    bytes += PutNumber(at(bytes), (end - literalFrom) * 2);
    if (out) std::copy(values + literalFrom, values + end, out + bytes);
    bytes += end - literalFrom;
  };
  for (DWORD i = 0; i < length;) {
    DWORD run = 1;
    while (i + run < length && values[i + run] == values[i]) ++run;
    if (run >= kMinRun) {
      putLiteral(i);
      bytes += PutNumber(at(bytes), run * 2 + 1);
      if (out) out[bytes] = values[i];
      ++bytes;
      literalFrom = i + run;
    }
    i += run;
  }
  putLiteral(length);
  return bytes;
}

// Reads one stretch's chunks into `values` (or over them, when null); `in` then stands after
// them.
void TakeStretchValues(const BYTE*& in, BYTE* values, DWORD length) {
  for (DWORD done = 0; done < length;) {
    const DWORD chunk = TakeNumber(in);
    const DWORD n = chunk / 2;
    if (chunk & 1) {
      if (values) std::fill(values + done, values + done + n, *in);
      ++in;
    } else {
      if (values) std::copy(in, in + n, values + done);
      in += n;
    }
    done += n;
  }
}

// The stretches where `before` and `after` differ, as an encoding of `before`'s values: written
// at `out` when not null; returns its bytes.
DWORD EncodeDifference(BYTE* out, const BYTE* before, const BYTE* after, DWORD pixels) {
  DWORD bytes = 0;
  DWORD end = 0;  // of the last stretch
  DWORD i = 0;
  while (i < pixels) {
    while (i < pixels && before[i] == after[i]) ++i;
    if (i == pixels) break;
    const DWORD start = i;
    DWORD last = i;  // the last differing pixel of the stretch
    for (++i; i < pixels && i - last <= kJoinGap; ++i)
      if (before[i] != after[i]) last = i;
    i = last + 1;
    bytes += PutStretch(out ? out + bytes : nullptr, start - end, before + start, i - start);
    end = i;
  }
  return bytes;
}

// The encoding that `step`'s stretches get with the page's values in them: written at `out`
// when not null; returns its bytes. With `exchange`, the step's own values go into the page.
DWORD EncodeExchange(BYTE* out, const UNDO_STEP& step, int exchange) {
  const BYTE* in = step.lpData;
  const BYTE* end = step.lpData + step.dwBytes;
  DWORD bytes = 0;
  DWORD position = 0;
  while (in < end) {
    const DWORD skip = TakeNumber(in);
    const DWORD length = TakeNumber(in);
    position += skip;
    // The page's values are taken before the step's go in.
    bytes += PutStretch(out ? out + bytes : nullptr, skip, lpDib + position, length);
    TakeStretchValues(in, exchange ? lpDib + position : nullptr, length);
    position += length;
  }
  return bytes;
}

// ---- Histories -----------------------------------------------------------------------------

PAGE_HISTORY* FindHistory(const char* fileName) {
  for (PAGE_HISTORY& history : aHistories)
    if (history.file == fileName) return &history;
  return nullptr;
}

DWORD PageImageBytes() {
  const LONG width = PageInfo.bmiHeader.biWidth;
  const LONG height = PageInfo.bmiHeader.biHeight;
  if (width <= 0 || height <= 0) return 0;
  return static_cast<DWORD>(width) * static_cast<DWORD>(height);
}

// Gives back the oldest step there is outside `keep`'s page, or, with none left there, the
// oldest of `keep`'s own other than `protect`. Returns 0 when there is nothing to give.
int DropOldestStep(PAGE_HISTORY* keep, const UNDO_STEP* protect) {
  PAGE_HISTORY* oldest = nullptr;
  for (PAGE_HISTORY& other : aHistories) {
    if (&other == keep || other.undo.empty()) continue;
    if (!oldest || other.undo.front().dwSerial < oldest->undo.front().dwSerial) oldest = &other;
  }
  if (oldest) {
    FreeStep(oldest->undo.front());
    oldest->undo.erase(oldest->undo.begin());
    return 1;
  }
  // Pages with only redo steps left: the change furthest ahead goes.
  for (PAGE_HISTORY& other : aHistories) {
    if (&other == keep || other.redo.empty()) continue;
    FreeStep(other.redo.front());
    other.redo.erase(other.redo.begin());
    return 1;
  }
  if (!keep) return 0;
  for (std::vector<UNDO_STEP>* side : {&keep->undo, &keep->redo}) {
    if (side->empty() || &side->front() == protect) continue;
    FreeStep(side->front());
    side->erase(side->begin());
    return 1;
  }
  return 0;
}

void KeepWithinBudget(PAGE_HISTORY* history, const UNDO_STEP* protect) {
  while (dwStepBytes > UNDO_BYTES_BUDGET && DropOldestStep(history, protect)) {
  }
}

// Keeps what the change under way did as a step of its page. `shownFile`, when given, is the page
// shown now, as the caller names it.
void FinishPending(const char* shownFile = nullptr) {
  if (!Pending.hMem) return;
  const DWORD pixels = Pending.dwPixels;
  PAGE_HISTORY* history = FindHistory(Pending.file.c_str());
  if (!history) {
    aHistories.push_back(PAGE_HISTORY{Pending.file, {}, {}});
    history = &aHistories.back();
  }
  // Another page, or a page of another size, was put in meanwhile: there is no telling what
  // changed, and an undo of the page without this step would skip the change.
  if (!lpDib || pixels != PageImageBytes() || (shownFile && Pending.file != shownFile)) {
    ForgetPending();
    FreeSteps(*history);
    return;
  }
  UNDO_STEP step{};
  step.dwBytes = EncodeDifference(nullptr, Pending.lpPixels, lpDib, pixels);
  step.dwPixels = pixels;
  step.wCleanMark = Pending.wCleanMark;
  step.dwSerial = dwNextSerial++;
  if (history->undo.size() >= UNDO_STEP_LIMIT) {
    FreeStep(history->undo.front());
    history->undo.erase(history->undo.begin());
  }
  dwStepBytes += step.dwBytes;  // counted from now, so the budget makes room for it
  KeepWithinBudget(history, nullptr);
  dwStepBytes -= step.dwBytes;
  step.lpData = AllocGivingBack(step.hMem, step.dwBytes, history, 0);
  if (!step.lpData) {
    // Without this step an undo would skip the change just made: forget them all.
    FreeSteps(*history);
    ForgetPending();
    return;
  }
  EncodeDifference(step.lpData, Pending.lpPixels, lpDib, pixels);
  dwStepBytes += step.dwBytes;
  history->undo.push_back(step);
  ForgetPending();
}

// Exchanges the page's pixels with the latest step of `from` and keeps that step, now holding
// what was shown, on `to`.
int MoveStep(PAGE_HISTORY& history, std::vector<UNDO_STEP>& from, std::vector<UNDO_STEP>& to) {
  if (from.empty() || !lpDib || from.back().dwPixels != PageImageBytes()) return 0;
  UNDO_STEP step = from.back();
  UNDO_STEP swapped = step;
  swapped.dwBytes = EncodeExchange(nullptr, step, 0);
  swapped.lpData = AllocGivingBack(swapped.hMem, swapped.dwBytes, &history, 1);
  if (!swapped.lpData) return 0;
  EncodeExchange(swapped.lpData, step, 1);
  swapped.wCleanMark = PageHeader.bfReserved1;
  PageHeader.bfReserved1 = step.wCleanMark;
  from.pop_back();
  FreeStep(step);
  dwStepBytes += swapped.dwBytes;
  to.push_back(swapped);
  KeepWithinBudget(&history, &to.back());
  return 1;
}

}  // namespace

int RememberPageStep(const char* fileName) {
  FinishPending(fileName);
  const DWORD pixels = PageImageBytes();
  if (!lpDib || pixels == 0 || !fileName) return 0;
  PAGE_HISTORY* history = FindHistory(fileName);
  // What was undone cannot come back after a new change.
  if (history) {
    for (UNDO_STEP& step : history->redo) FreeStep(step);
    history->redo.clear();
  }
  BYTE* copy = AllocGivingBack(Pending.hMem, pixels, history, 0);
  if (!copy) return 0;
  std::copy(lpDib, lpDib + pixels, copy);
  Pending.lpPixels = copy;
  Pending.dwPixels = pixels;
  Pending.wCleanMark = PageHeader.bfReserved1;
  Pending.file = fileName;
  return 1;
}

void FinishPageStep() {
  FinishPending();
}

int UndoPageStep(const char* fileName) {
  FinishPending(fileName);
  PAGE_HISTORY* history = fileName ? FindHistory(fileName) : nullptr;
  return history && MoveStep(*history, history->undo, history->redo);
}

int RedoPageStep(const char* fileName) {
  FinishPending(fileName);
  PAGE_HISTORY* history = fileName ? FindHistory(fileName) : nullptr;
  return history && MoveStep(*history, history->redo, history->undo);
}

DWORD UndoStepBytes() {
  return dwStepBytes;
}

int HasPageStep(const char* fileName, UNDO_DIRECTION direction) {
  if (!fileName) return 0;
  // The change under way is undone first, once it is finished.
  if (direction == UNDO_BACK && Pending.hMem && Pending.file == fileName) return 1;
  const PAGE_HISTORY* history = FindHistory(fileName);
  if (!history) return 0;
  return !(direction == UNDO_BACK ? history->undo : history->redo).empty();
}

int ReleaseUndoSteps() {
  int released = Pending.hMem != nullptr;
  ForgetPending();
  for (PAGE_HISTORY& history : aHistories) {
    released |= !history.undo.empty() || !history.redo.empty();
    FreeSteps(history);
  }
  aHistories.clear();
  return released;
}
