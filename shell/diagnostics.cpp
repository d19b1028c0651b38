// The developer aids: the assertion box, which lets the user go on or end, and the log file,
// which stays off unless the program is built with logging.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "shell/shell.h"

#ifndef PW_LOGGING
#define PW_LOGGING 0
#endif
#ifndef PW_LOG_BASE
#define PW_LOG_BASE 0
#endif

int bLogging = PW_LOGGING;
LONG dwLogBase = PW_LOG_BASE;

void AssertFailed(const char* expression, const char* file, unsigned line) {
  const char* format = "at line %u in file %s: \"%s\": OK to continue.";
  int length = std::snprintf(nullptr, 0, format, line, file, expression);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  std::snprintf(text.data(), text.size() + 1, format, line, file, expression);

  MessageBeep(MB_OK);
  int answer = MessageBoxA(hWndMain, text.c_str(), "ASSERTION FAILURE",
                           MB_OKCANCEL | MB_ICONSTOP | MB_TASKMODAL);
  if (answer == IDOK) return;
  // Destroying the window runs the shutdown sequence; the loop then ends on the quit message.
  if (hWndMain) DestroyWindow(hWndMain);
}

int LogMessage(const char* format, ...) {
  char stamp[32];
  LONG tenths = static_cast<LONG>(timeGetTime()) / 100 - dwLogBase;
  std::snprintf(stamp, sizeof stamp, "%i:  ", static_cast<int>(tenths));
  if (!bLogging) return 1;

  std::FILE* log = std::fopen("log.txt", "a+");
  if (!log) return 0;
  std::fputs(stamp, log);
  va_list args;
  va_start(args, format);
  std::vfprintf(log, format, args);
  va_end(args);
  std::fputc('\n', log);
  std::fclose(log);
  return 1;
}
