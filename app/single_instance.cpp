// Only one copy runs: a named mutex marks the first copy, and the window it publishes lets a
// later copy bring it forward before ending.
#include "app/app_internal.h"

SINGLE_INSTANCE SingleInstance;
SHARED_HWND hWndFirstInstance;

SINGLE_INSTANCE::~SINGLE_INSTANCE() {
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
