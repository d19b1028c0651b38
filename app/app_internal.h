// What the shell's own files share with each other (and with the shell's tests); the rest of the
// program sees app/app.h only.
#pragma once

#include "app/app.h"

// The single-instance guard: the named mutex stays open for the whole life of the process.
class SINGLE_INSTANCE {
 public:
  SINGLE_INSTANCE() = default;
  virtual ~SINGLE_INSTANCE();
  SINGLE_INSTANCE(const SINGLE_INSTANCE&) = delete;
  SINGLE_INSTANCE& operator=(const SINGLE_INSTANCE&) = delete;

  int IsFirstInstance(LPCSTR mutexName);
  // Takes the lock of the book folder (the current directory) for the life of the process;
  // 0, after telling the child, when another copy holds it.
  int OwnsBook(LPCSTR lockFileName);

  HANDLE hMutex = nullptr;
  HANDLE hBookLock = nullptr;
};

extern SINGLE_INSTANCE SingleInstance;
extern SHARED_HWND hWndFirstInstance;
extern UINT uTimerPeriod;  // the window timer's period in milliseconds

inline constexpr char szMainClass[] = "PWICKWIN7";
// Hidden in the book folder; only its lock means anything, never its content.
inline constexpr char szBookLockFile[] = ".paintwick.lock";
inline constexpr UINT_PTR MAIN_TIMER_ID = 1;

// Fills `buffer` (64 characters) with the mutex name and returns it.
char* BuildMutexName(char* buffer);
ATOM RegisterMainClass(HINSTANCE instance);
int InitApplication(HINSTANCE instance, int showCommand);
int SetFullScreenMode();
void RestoreScreenMode();
void UpdatePointerCursor(LPARAM position);

// Set once the page of a close has been written (by Quit, or by the close itself), so a close
// never saves twice.
extern int bSavedForClose;
void SavePageForEnd();  // writes the page once, however the book ends
