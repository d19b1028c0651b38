/*
 * Turns the settings file on disk into fields of a SETTINGS plus a list of warnings. LoadSettings
 * takes a user's file through two steps: ReadSettingsFile fetches a capped amount of text,
 * creating the default file first if there is none, and ParseSettingsText applies it line by line.
 * The user's and the system-wide form share one parser, told apart by which lock list is passed:
 * one to obey or one to fill. System text therefore has to be parsed before the user's for its
 * locks to count. Values are written over what the caller's SETTINGS already holds, so keys a file
 * leaves out keep their earlier value.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "settings/settings_internal.h"

// Written out as the first settings file, so its values must stay equal to those of a
// default-constructed SETTINGS. Its length is taken with strlen, so it cannot hold a zero byte.
const char szDefaultSettings[] =
    "# Paintwick settings. Lines starting with # are comments; a key that is left out keeps its\n"
    "# default. The command line can override each of them (paintwick --help).\n"
    "\n"
    "# Background music while the book is in front: on or off (--no-music), and how loud, in per\n"
    "# cent from 0 to 100.\n"
    "music = on\n"
    "music volume = 100\n"
    "\n"
    "# The sounds of colouring, clearing and the buttons: on or off (--no-sounds), and how loud.\n"
    "sounds = on\n"
    "sounds volume = 100\n"
    "\n"
    "# fullscreen fills the screen; window is an 800 x 600 window, or the largest whole multiple\n"
    "# of it that fits on the screen (--window).\n"
    "display = fullscreen\n"
    "\n"
    "# How full screen enlarges the book: smooth fills the screen's height or width; sharp uses\n"
    "# whole multiples only, so every pixel stays crisp, with black bars around.\n"
    "scaling = smooth\n"
    "\n"
    "# Switch access for a child who uses one or two switches: with areas the book offers the\n"
    "# page's areas, then the colour families, then the shades in turn by itself, and Space,\n"
    "# Enter or a gamepad's A chooses; off waits for the keys, the mouse or a touch.\n"
    "scanning = off\n"
    "\n"
    "# With one switch the offers move on by themselves; with two, Tab moves them on and the\n"
    "# other switch chooses.\n"
    "switches = one\n"
    "\n"
    "# Seconds each offer stays before the next one, from 0.5 to 10.\n"
    "scanning speed = 1.5\n"
    "\n"
    "# The book's language: a code such as de, fr, es, pt_BR, pl, ar, zh_CN or it, or nothing\n"
    "# for the desktop's language (--language).\n"
    "language =\n"
    "\n"
    "# What the child may do: quit the book with its Quit button (off: the book ends only from\n"
    "# the parent's corner), print, and how many prints a day (any, or 1 to 99); and whether\n"
    "# pictures may be added to the book as pages of its own (import).\n"
    "quit = on\n"
    "print = on\n"
    "prints a day = any\n"
    "import = on\n"
    "\n"
    "# The page chooser's tabs of the age bands (Ages 3 to 4, 5 to 6, 7 to 8): on, or off to\n"
    "# offer all pages together and the own pages.\n"
    "age bands = on\n";

namespace {

// Bounds both the buffer and the parsing: of a longer file only the first 65536 bytes count, and
// the last line among them may be cut short.
constexpr std::size_t kMaxBytes = 64 * 1024;
constexpr int kMaxWarnings = 5;  // a damaged file is not listed line by line

}  // namespace

namespace {

// A null list locks nothing.
bool Holds(const LOCKED_KEYS* keys, const std::string& key) {
  return keys && std::find(keys->begin(), keys->end(), key) != keys->end();
}

// The lines of a user's file (`locking` null: a heading is no setting) or of a system-wide
// file (headings switch between defaults and locks, the locked keys go to `locking`).
void ParseLines(const std::string& text, const std::string& file, SETTINGS& settings,
                std::vector<std::string>& warnings, const LOCKED_KEYS* locked,
                LOCKED_KEYS* locking) {
  int problems = 0;
  // Counts each problem but lists only the first ones: with seven bad lines, five are described,
  // the sixth adds the closing message and the seventh adds nothing.
  auto warn = [&](int line, const std::string& what) {
    if (++problems <= kMaxWarnings)
      warnings.push_back("paintwick: " +
                         TextWith(IDS_SETTINGS_LINE, {file, std::to_string(line), what}));
    else if (problems == kMaxWarnings + 1)
      warnings.push_back("paintwick: " + TextWith(IDS_SETTINGS_FURTHER_LINES, {file}));
  };
  // Lines above the first heading are defaults, so a system-wide file without headings locks
  // nothing.
  bool locking_now = false;
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  std::size_t at = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;  // a byte-order mark
  int number = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    // A last line without a newline ends with the text; `at` then passes the size and the loop
    // stops.
    if (end == std::string::npos) end = text.size();
    const SETTING_LINE line = SplitSettingLine(text.substr(at, end - at));
    at = end + 1;
    ++number;
    if (line.nKind == LINE_NOTHING) continue;
    if (line.nKind == LINE_NOT_SETTING) {
      std::string heading = line.text;
      // std::tolower is undefined for negative values, hence the cast for bytes above 0x7F.
      for (char& c : heading) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // With `locking` null a heading falls through to the warning, so a user's file cannot lock
      // anything.
      if (locking && (heading == LOCKED_SECTION || heading == DEFAULTS_SECTION)) {
        locking_now = heading == LOCKED_SECTION;
        continue;
      }
      warn(number, TextWith(IDS_SETTINGS_NOT_A_SETTING, {ShownOnTerminal(line.text)}));
      continue;
    }
    // VolumeOf needs a SETTINGS to point into; this scratch one lets the key be tested without
    // touching the real values.
    SETTINGS unused;
    const bool known = line.key == SCAN_SPEED_KEY || line.key == PRINTS_A_DAY_KEY ||
                       line.key == LANGUAGE_KEY || VolumeOf(line.key, unused) ||
                       FindSettingChoice(line.key);
    // Comes before the value is looked at, so even a malformed value cannot reset a locked key to
    // its default.
    if (known && Holds(locked, line.key)) {
      warn(number, TextWith(IDS_SETTINGS_LOCKED_LINE, {ShownOnTerminal(line.key)}));
      continue;
    }
    // The key is locked even if its value is refused below: [locked] with "music = loud" locks
    // music at its default. `locking_now` becomes true only when `locking` is not null.
    if (known && locking_now && !Holds(locking, line.key)) locking->push_back(line.key);
    if (line.key == SCAN_SPEED_KEY) {
      if (!ParseScanSeconds(line.value, settings.dScanSeconds)) {
        // A refused value also discards an earlier good one: a speed of 2 followed by "fast" ends
        // at the default, not at 2.
        settings.dScanSeconds = SETTINGS{}.dScanSeconds;
        warn(number, TextWith(IDS_SETTINGS_BAD_SCAN_SPEED, {ShownOnTerminal(line.value)}));
      }
      continue;
    }
    if (line.key == LANGUAGE_KEY) {
      if (IsLanguageCodeText(line.value)) {
        settings.language = line.value;
      } else {
        settings.language.clear();
        warn(number, TextWith(IDS_SETTINGS_BAD_LANGUAGE, {ShownOnTerminal(line.value)}));
      }
      continue;
    }
    // The pointer leads into `settings`, so a good number lands there directly; a refused one
    // leaves the field untouched and needs the explicit 100.
    if (int* volume = VolumeOf(line.key, settings)) {
      if (!ParseWholeNumber(line.value, 0, 100, *volume)) {
        *volume = 100;
        warn(number, TextWith(IDS_SETTINGS_BAD_VOLUME, {line.key, ShownOnTerminal(line.value)}));
      }
      continue;
    }
    if (line.key == PRINTS_A_DAY_KEY) {
      if (!ParsePrintsADay(line.value, settings.nPrintsADay)) {
        settings.nPrintsADay = SETTINGS{}.nPrintsADay;
        warn(number, TextWith(IDS_SETTINGS_BAD_PRINTS_A_DAY, {ShownOnTerminal(line.value)}));
      }
      continue;
    }
    const SETTING_CHOICE* choice = FindSettingChoice(line.key);
    if (!choice) {
      warn(number, TextWith(IDS_SETTINGS_UNKNOWN_KEY, {ShownOnTerminal(line.key)}));
      continue;
    }
    if (line.value == choice->yes || line.value == choice->no) {
      choice->set(settings, line.value == choice->yes);
    } else {
      // The yes word is the default, not necessarily "on": for display it is fullscreen.
      choice->set(settings, true);
      warn(number, TextWith(IDS_SETTINGS_BAD_CHOICE, {choice->key, ShownOnTerminal(line.value),
                                                      choice->yes, choice->no, choice->yes}));
    }
  }
}

}  // namespace

void ParseSettingsText(const std::string& text, const std::string& file, SETTINGS& settings,
                       std::vector<std::string>& warnings, const LOCKED_KEYS* locked) {
  ParseLines(text, file, settings, warnings, locked, nullptr);
}

// Adds to the keys already in `locked`, so several system-wide files can share one list; no lock
// is obeyed while reading them.
void ParseSystemSettingsText(const std::string& text, const std::string& file,
                             SETTINGS& settings, LOCKED_KEYS& locked,
                             std::vector<std::string>& warnings) {
  ParseLines(text, file, settings, warnings, nullptr, &locked);
}

std::string SettingsFilePath() {
  char szFolder[4096];
  const DWORD length = GetConfigFolderA(sizeof szFolder, szFolder);
  // A length that does not fit the buffer counts as having no folder; ReadSettingsFile treats the
  // empty path as nothing to read.
  if (length == 0 || length >= sizeof szFolder) return "";
  return std::string(szFolder) + "/paintwick/settings.ini";
}

namespace {

// mkdir -p for the folders above `path`. Returns the first folder that could not be made, with
// errno saying why (empty when they are all there), so that a refusal is told by its real
// cause rather than by the missing folder it leaves.
std::string MakeFoldersFor(const std::string& path) {
  // Starts past the leading slash: for /a/b/settings.ini it makes /a, then /a/b, and leaves the
  // last part alone.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return folder;
  }
  return {};
}

// Writes the default file beside `path` and links it into place, so the file appears whole
// or not at all and a file made meanwhile by someone else is never replaced.
void CreateDefaultSettings(const std::string& path, std::vector<std::string>& warnings) {
  // The message reads errno as mkdir left it, so no other system call may come in between.
  if (const std::string folder = MakeFoldersFor(path); !folder.empty()) {
    warnings.push_back("paintwick: " +
                       TextWith(IDS_SETTINGS_CANNOT_MAKE_FOLDER, {folder, std::strerror(errno)}));
    return;
  }
  // The process id keeps two books starting together apart, and staying in the same folder matters
  // because a hard link cannot cross file systems.
  const std::string temporary = path + ".new-" + std::to_string(::getpid());
  const int fd =
      ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    warnings.push_back("paintwick: " +
                       TextWith(IDS_SETTINGS_CANNOT_CREATE, {path, std::strerror(errno)}));
    return;
  }
  const std::size_t length = std::strlen(szDefaultSettings);
  // A short write counts as failed, so an incomplete file is never linked to `path`.
  const bool written = ::write(fd, szDefaultSettings, length) == static_cast<ssize_t>(length);
  ::close(fd);
  // Unlike rename, link refuses an existing target. EEXIST is no problem here, as the file made
  // meanwhile is the one read next.
  if (written && ::link(temporary.c_str(), path.c_str()) != 0 && errno != EEXIST)
    warnings.push_back("paintwick: " +
                       TextWith(IDS_SETTINGS_CANNOT_CREATE, {path, std::strerror(errno)}));
  ::unlink(temporary.c_str());
}

}  // namespace

int ReadSettingsFile(const std::string& path, std::string& text, bool& whole,
                     std::vector<std::string>& warnings, bool create) {
  text.clear();
  whole = true;
  if (path.empty()) return 0;
  struct stat st {};
  // Only a missing file is created; other errors are left for the open below to report.
  if (create && ::stat(path.c_str(), &st) != 0 && errno == ENOENT)
    CreateDefaultSettings(path, warnings);
  // Without O_NONBLOCK, opening a FIFO would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // A missing file stays silent: it is normal when `create` is false, and a failed creation has
    // been reported already.
    if (errno != ENOENT)
      warnings.push_back("paintwick: " +
                         TextWith(IDS_SETTINGS_CANNOT_READ, {path, std::strerror(errno)}));
    return 0;
  }
  // Checks the opened descriptor rather than the path, so the file examined is the one read. A
  // folder opens without error and is caught here.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    warnings.push_back("paintwick: " + TextWith(IDS_SETTINGS_NOT_A_FILE, {path}));
    return 0;
  }
  text.assign(kMaxBytes, '\0');
  std::size_t have = 0;
  while (have < kMaxBytes) {
    const ssize_t n = ::read(fd, text.data() + have, kMaxBytes - have);
    // A read interrupted by a signal is tried again, not taken as the end.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(have);
  // A full buffer alone does not mean a cut: a file of exactly 65536 bytes is whole, one of 65537
  // is not.
  if (have == kMaxBytes && static_cast<std::size_t>(st.st_size) > kMaxBytes) {
    whole = false;
    warnings.push_back("paintwick: " + TextWith(IDS_SETTINGS_TOO_LARGE, {path}));
  }
  return 1;
}

// With nothing to read, `settings` stays as the caller had it. A file that was cut is still parsed
// as far as it was read.
void LoadSettings(const std::string& path, SETTINGS& settings, std::vector<std::string>& warnings) {
  std::string text;
  bool whole = true;
  if (ReadSettingsFile(path, text, whole, warnings))
    ParseSettingsText(text, path, settings, warnings);
}
