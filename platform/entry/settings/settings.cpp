/*
 * Gathers the program's settings from an INI-like file and from command-line options, both writing
 * into a Settings the caller owns. LoadSettings creates a commented default file when none exists,
 * reads a bounded amount of it and hands the text to ParseSettings, which looks keys up in one
 * table. Problems with the file become warnings and loading goes on; a bad argument makes
 * ParseCommandLine return Action::Fail. Options override the file only when ParseCommandLine runs
 * after LoadSettings, since the last writer wins.
 */
#include "platform/entry/settings/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::settings {

// Each word set here is the `yes` word of its key in kChoices, so a newly created file parses
// without a warning. A changed default must be changed in both places.
const char kDefaultSettingsText[] =
    "# Paintwick settings. Lines starting with # are comments; a key that is left out keeps its\n"
    "# default. The command line can override each of them (paintwick --help).\n"
    "\n"
    "# Background music while the book is in front: on or off (--no-music).\n"
    "music = on\n"
    "\n"
    "# The sounds of colouring, clearing and the buttons: on or off (--no-sounds).\n"
    "sounds = on\n"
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
    "scanning speed = 1.5\n";

const char kUsageText[] =
    "Usage: paintwick [OPTION]...\n"
    "Paintwick, a colouring book for young children.\n"
    "\n"
    "  --no-music     no background music\n"
    "  --no-sounds    no sounds while colouring\n"
    "  --window       an 800 x 600 window (or a whole multiple of it) instead of full screen\n"
    "  --help         show this help and end\n"
    "  --version      show the version and end\n"
    "\n"
    "The same settings, and the scaling of the full screen, can be kept in\n"
    "$XDG_CONFIG_HOME/paintwick/settings.ini (~/.config/paintwick/settings.ini), which the\n"
    "book creates with an explanation of each setting the first time it starts.\n";

namespace {

// The most LoadSettings reads; a larger file is cut here, possibly in the middle of a line.
constexpr std::size_t kMaxBytes = 64 * 1024;
constexpr int kMaxWarnings = 5;  // a damaged file is not listed line by line

std::string Trim(const std::string& s) {
  // A string of blanks only must return early, because substr throws when it is given npos as its
  // start.
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const std::size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

std::string Lower(std::string s) {
  // The cast matters: std::tolower is undefined for negative values, which bytes above 0x7F give
  // where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// What a line may show of itself on the terminal: printable characters only, not too many.
std::string Shown(const std::string& s) {
  std::string out;
  for (unsigned char c : s.substr(0, 40)) out += (c >= 0x20 && c < 0x7F) ? char(c) : '?';
  return s.size() > 40 ? out + "..." : out;
}

// One key: its name, its two words and where its value goes.
struct Choice {
  const char* key;
  const char* yes;  // the default
  const char* no;
  // `yes` means the key's first word was given, not that something is switched on: "scanning =
  // off" passes true and stores false.
  void (*set)(Settings&, bool yes);
};

const Choice kChoices[] = {
    {"music", "on", "off", [](Settings& s, bool yes) { s.music = yes; }},
    {"sounds", "on", "off", [](Settings& s, bool yes) { s.sounds = yes; }},
    {"display", "fullscreen", "window",
     [](Settings& s, bool yes) { s.display = yes ? Display::FullScreen : Display::Window; }},
    {"scaling", "smooth", "sharp",
     [](Settings& s, bool yes) { s.scaling = yes ? Scaling::Smooth : Scaling::Sharp; }},
    {"scanning", "off", "areas", [](Settings& s, bool yes) { s.scanning = !yes; }},
    {"switches", "one", "two", [](Settings& s, bool yes) { s.twoSwitches = !yes; }},
};

}  // namespace

// Changes only the settings whose keys appear in `text`. When a key is repeated the last line
// wins, even if its value is bad: "music = off" followed by "music = maybe" ends with music on.
void ParseSettings(const std::string& text, const std::string& file, Settings& settings,
                   std::vector<std::string>& warnings) {
  int problems = 0;
  auto warn = [&](int line, const std::string& what) {
    // The first five problems are listed, the sixth adds the closing line, and later ones are only
    // counted.
    if (++problems <= kMaxWarnings)
      warnings.push_back("paintwick: " + file + ", line " + std::to_string(line) + ": " + what);
    else if (problems == kMaxWarnings + 1)
      warnings.push_back("paintwick: " + file + ": further lines not understood, not listed");
  };
  std::size_t at = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;  // a byte-order mark
  int number = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    // A last line without a newline ends at the end of the text; `at` then passes size() and the
    // loop stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    // Files with CRLF line ends leave a '\r' here. It must go before Trim, which strips only
    // spaces and tabs and would stop at it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = Trim(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    // Only the first '=' splits the line, so "music = on = x" has the value "on = x" and is
    // refused.
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
      warn(number, "\"" + Shown(line) + "\" is not a setting (key = value); ignored");
      continue;
    }
    const std::string key = Lower(Trim(line.substr(0, equals)));
    const std::string value = Lower(Trim(line.substr(equals + 1)));
    if (key == "scanning speed") {
      char* rest = nullptr;
      const double seconds = std::strtod(value.c_str(), &rest);
      // The whole value must be a number: "2s" leaves `rest` at the "s". An empty value needs its
      // own test, since there `rest` already points at the terminator. NaN fails both comparisons.
      if (!value.empty() && rest && *rest == '\0' && seconds >= kFastestScan &&
          seconds <= kSlowestScan) {
        settings.scanSeconds = seconds;
      } else {
        settings.scanSeconds = Settings{}.scanSeconds;
        warn(number, "scanning speed cannot be \"" + Shown(value) +
                         "\" (seconds from 0.5 to 10); using the default, 1.5");
      }
      continue;
    }
    const Choice* choice = nullptr;
    for (const Choice& c : kChoices)
      if (key == c.key) choice = &c;
    if (!choice) {
      warn(number, "unknown key \"" + Shown(key) + "\"; ignored");
      continue;
    }
    if (value == choice->yes || value == choice->no) {
      choice->set(settings, value == choice->yes);
    } else {
      // Sets the default explicitly instead of leaving the field alone, so the warning holds
      // whatever an earlier line or the caller had stored.
      choice->set(settings, true);
      warn(number, std::string(choice->key) + " cannot be \"" + Shown(value) + "\" (" +
                       choice->yes + " or " + choice->no + "); using the default, " + choice->yes);
    }
  }
}

std::string SettingsPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored and HOME is used instead. With neither usable the path
  // is empty, and LoadSettings then does nothing.
  if (config && config[0] == '/') return std::string(config) + "/paintwick/settings.ini";
  const char* home = std::getenv("HOME");
  if (!home || !*home) return "";
  return std::string(home) + "/.config/paintwick/settings.ini";
}

namespace {

// mkdir -p for the folders above `path`. Returns the first folder that could not be made, with
// errno saying why (empty when they are all there), so that a refusal is told by its real
// cause rather than by the missing folder it leaves.
std::string MakeFoldersFor(const std::string& path) {
  // The search starts at 1 to skip the root's slash, and the part after the last slash is not
  // made: "/a/b/settings.ini" makes "/a", then "/a/b".
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return folder;
  }
  return {};
}

// Writes the default file beside `path` and links it into place, so the file appears whole
// or not at all and a file made meanwhile by someone else is never replaced.
void CreateDefaultFile(const std::string& path, std::vector<std::string>& warnings) {
  if (const std::string folder = MakeFoldersFor(path); !folder.empty()) {
    warnings.push_back("paintwick: cannot create the folder " + folder + ": " +
                       std::strerror(errno) + "; using the default settings");
    return;
  }
  // The temporary file must be in the same folder, since a hard link cannot cross file systems.
  // The process id keeps two copies starting together from using the same name.
  const std::string temporary = path + ".new-" + std::to_string(::getpid());
  const int fd =
      ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    warnings.push_back("paintwick: cannot create " + path + ": " + std::strerror(errno) +
                       "; using the default settings");
    return;
  }
  const std::size_t length = std::strlen(kDefaultSettingsText);
  // A short write counts as a failure, so a truncated text is never linked into place.
  const bool written = ::write(fd, kDefaultSettingsText, length) == static_cast<ssize_t>(length);
  ::close(fd);
  // EEXIST means another process made the file first; LoadSettings goes on to read that one.
  if (written && ::link(temporary.c_str(), path.c_str()) != 0 && errno != EEXIST)
    warnings.push_back("paintwick: cannot create " + path + ": " + std::strerror(errno) +
                       "; using the default settings");
  ::unlink(temporary.c_str());
}

}  // namespace

void LoadSettings(const std::string& path, Settings& settings, std::vector<std::string>& warnings) {
  if (path.empty()) return;
  struct stat st {};
  // Only a missing file is created; any other stat failure is left for the open below to report.
  if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) CreateDefaultFile(path, warnings);
  // Without O_NONBLOCK, opening a named pipe that has no writer would hang the start; the check
  // after it then refuses the pipe.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // A file still missing here adds no warning, as CreateDefaultFile reports its own failures to
    // make a folder, open or link.
    if (errno != ENOENT)
      warnings.push_back("paintwick: cannot read " + path + ": " + std::strerror(errno) +
                         "; using the default settings");
    return;
  }
  // Asks about the open descriptor, not the path, so the answer is about the very file that will
  // be read. A folder also opens read-only and is refused here.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    warnings.push_back("paintwick: " + path + " is not a file; using the default settings");
    return;
  }
  std::string text(kMaxBytes, '\0');
  std::size_t have = 0;
  while (have < kMaxBytes) {
    // One read may return less than asked, so reading goes on until the end or the limit. An error
    // other than an interruption also stops it, and what was read so far is parsed.
    const ssize_t n = ::read(fd, text.data() + have, kMaxBytes - have);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // Drops the unread zero bytes, which would otherwise be parsed as a line of their own.
  text.resize(have);
  if (have == kMaxBytes && static_cast<std::size_t>(st.st_size) > kMaxBytes)
    warnings.push_back("paintwick: " + path + " is larger than 64 KiB; only its start is read");
  ParseSettings(text, path, settings, warnings);
}

// Runs over the arguments twice so that help or version wins wherever it stands: "--bogus --help"
// gives Help, not Fail. The second pass writes as it goes, so "--no-music --bogus" fails with
// music already off.
CommandLine ParseCommandLine(const std::vector<std::string>& args, Settings& settings) {
  CommandLine result;
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      result.action = Action::Help;
      return result;
    }
    if (arg == "--version") {
      result.action = Action::Version;
      return result;
    }
  }
  for (const std::string& arg : args) {
    if (arg == "--no-music") {
      settings.music = false;
    } else if (arg == "--no-sounds") {
      settings.sounds = false;
    } else if (arg == "--window") {
      settings.display = Display::Window;
    } else {
      result.action = Action::Fail;
      result.error = (arg.rfind("-", 0) == 0 ? "unknown option \"" : "unexpected argument \"") +
                     Shown(arg) + "\"";
      return result;
    }
  }
  return result;
}

}  // namespace platform::settings
