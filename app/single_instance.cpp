// Only one copy runs: a named mutex marks the first copy, and the window it publishes lets a
// later copy bring it forward before ending. The mutex is this user's and this computer's, and
// a stranger can make it look free; the lock on the book folder is what keeps two copies from
// ever colouring the same book, whatever happens to the mutex.
#include "app/app_internal.h"

SINGLE_INSTANCE SingleInstance;
SHARED_HWND hWndFirstInstance;

SINGLE_INSTANCE::~SINGLE_INSTANCE() {
  if (hBookLock) CloseHandle(hBookLock);
  if (hMutex) CloseHandle(hMutex);
}

int SINGLE_INSTANCE::IsFirstInstance(LPCSTR mutexName) {
  hMutex = CreateMutexA(nullptr, TRUE, mutexName);
  DWORD error = GetLastError();
  // The mutex is only a named marker: nobody waits on it, so ownership is given up at once.
  if (hMutex) ReleaseMutex(hMutex);
  if (error != ERROR_ALREADY_EXISTS) return 1;

  // A first copy that has not created its window yet publishes nothing; we simply end.
  HWND first = hWndFirstInstance;
  if (first) {
    if (IsIconic(first)) ShowWindow(first, SW_RESTORE);
    SetForegroundWindow(first);
    EnableWindow(first, TRUE);
  }
  return 0;
}

int SINGLE_INSTANCE::OwnsBook(LPCSTR lockFileName) {
  hBookLock = CreateFolderLockA(lockFileName);
  if (hBookLock) return 1;
  if (GetLastError() != ERROR_LOCK_VIOLATION) {
    // A file system that keeps no locks (some network shares): the mutex alone guards the book,
    // as it guards it on this computer.
    LogMessage("CreateFolderLockA");
    return 1;
  }
  // Another copy colours this book and cannot be reached to come forward (another computer, or
  // a mutex made to look free): this one ends before it reads or writes anything.
  MessageBoxA(nullptr, LoadText(IDS_BOOK_OPEN, 0), LoadText(IDS_CAPTION, 1),
              MB_ICONWARNING | MB_OK);
  return 0;
}
