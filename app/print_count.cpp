// Today's prints, kept in the book folder so that a restart does not start the count again:
// one line, the day (YYYY-MM-DD, local time) and how many pages were printed on it.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "app/parents_corner.h"
#include "settings/settings.h"

namespace {

constexpr char kCountFile[] = ".prints-today";
// What this run counted, so that a count file that cannot be written (or is removed) never
// lifts the limit while the book stays open.
std::string g_day;
int g_counted = 0;

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char day[16];
  std::strftime(day, sizeof day, "%Y-%m-%d", &local);
  return day;
}

// The prints counted for today in the file: 0 for another day, no file or a file that says
// nothing sane.
int FiledPrintsToday() {
  HFILE file = _lopen(kCountFile, OF_READ);
  if (file == HFILE_ERROR) return 0;
  char text[64] = {};
  const LONG read = _hread(file, text, sizeof text - 1);
  _lclose(file);
  if (read <= 0) return 0;
  char day[16] = {};
  int count = 0;
  if (std::sscanf(text, "%15s %d", day, &count) != 2 || Today() != day || count < 0) return 0;
  return count;
}

int PrintsToday() {
  const int filed = FiledPrintsToday();
  return g_day == Today() && g_counted > filed ? g_counted : filed;
}

}  // namespace

int PrintAllowed() {
  const SETTINGS& settings = BookSettings();
  if (!settings.bPrint) return 0;
  return settings.nPrintsADay == 0 || PrintsToday() < settings.nPrintsADay ? 1 : 0;
}

void CountPrint() {
  const int count = PrintsToday() + 1;
  g_day = Today();
  g_counted = count;
  const std::string line = g_day + " " + std::to_string(count) + "\n";
  // A count that cannot be written is lost: the limit then counts from what the file holds.
  HFILE file = CreateSaveFileA(kCountFile);
  if (file == HFILE_ERROR) return;
  if (_hwrite(file, line.data(), static_cast<LONG>(line.size())) != static_cast<LONG>(line.size()))
    AbandonSaveFile(file);
  else
    CommitSaveFile(file);
}
