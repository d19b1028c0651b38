// The retrying allocator: page-sized blocks of zero-filled global memory, kept locked, with a
// handler that may ask the user to free memory and try again.
#include "pages/pages.h"
#include "shell/shell.h"

namespace {

ALLOC_FAIL_HANDLER pfnAllocFail = nullptr;
int nHandlerDepth = 0;  // a failure inside the handler's own box must not open another box

}  // namespace

ALLOC_FAIL_HANDLER SetAllocFailHandler(ALLOC_FAIL_HANDLER handler) {
  ALLOC_FAIL_HANDLER previous = pfnAllocFail;
  pfnAllocFail = handler;
  return previous;
}

void* GAlloc(DWORD bytes) {
  for (;;) {
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (mem) {
      if (void* block = GlobalLock(mem)) return block;
      GlobalFree(mem);
    }
    // Undo steps are a convenience: they are given back before the user is troubled.
    if (ReleaseUndoSteps()) continue;
    if (!pfnAllocFail || nHandlerDepth != 0) return nullptr;
    ++nHandlerDepth;
    int retry = pfnAllocFail(bytes);
    --nHandlerDepth;
    if (!retry) return nullptr;
  }
}

void GFree(void* block) {
  if (!block) return;
  GlobalUnlock(GlobalHandle(block));
  GlobalFree(GlobalHandle(block));
}

int OutOfMemoryRetry(DWORD) {
  return MessageBoxA(hWndMain, Text(IDS_OUT_OF_MEMORY_RETRY), Text(IDS_ERROR_CAPTION),
                     MB_RETRYCANCEL) == IDRETRY;
}
