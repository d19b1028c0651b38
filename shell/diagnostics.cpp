// The developer aids: the assertion box, which lets the user go on or end, and the log file,
// which stays off unless the program is built with logging.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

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
  const char* format = Text(IDS_ASSERT_FAILED);
  int length = std::snprintf(nullptr, 0, format, line, file, expression);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  std::snprintf(text.data(), text.size() + 1, format, line, file, expression);

  MessageBeep(MB_OK);
  int answer = MessageBoxA(hWndMain, text.c_str(), Text(IDS_ASSERT_CAPTION),
                           MB_OKCANCEL | MB_ICONSTOP | MB_TASKMODAL);
  if (answer == IDOK) return;
  // Destroying the window runs the shutdown sequence; the loop then ends on the quit message.
  if (hWndMain) DestroyWindow(hWndMain);
}

int AssertHolds(int bHolds, const char* expression, std::source_location where) {
  if (bHolds) return 1;
  // The file as the source tree names it (its folder and name), whatever the build's paths.
  const std::string_view path = where.file_name();
  std::size_t cut = path.rfind('/');
  if (cut != std::string_view::npos && cut > 0) cut = path.rfind('/', cut - 1);
  const std::string file(cut == std::string_view::npos ? path : path.substr(cut + 1));
  AssertFailed(expression, file.c_str(), where.line());
  return 0;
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
