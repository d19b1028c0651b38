// What a parent can change: settings.ini in the user's configuration folder, and the command
// line of the book, which overrides it. Neither ever stops the book: a line that is not
// understood is reported in one line on the terminal and its default is used. The program reads
// them first thing and asks the platform for the display and the devices they choose; a
// parent's corner inside the book changes the file with WriteSetting.
#pragma once

#include <string>
#include <vector>

struct SETTINGS {
  bool bMusic = true;
  bool bSounds = true;
  int nMusicVolume = 100;  // per cent of their own level
  int nSoundsVolume = 100;
  bool bWindow = false;  // a framed window instead of the full screen
  bool bSharp = false;   // full screen only; a window is always scaled sharp
  // Switch access: the book offers the page's areas, then the families and the shades, in turn
  // by itself, one every dScanSeconds, and one switch (Space, Enter, a gamepad's A) chooses;
  // with two switches Tab steps instead and nothing moves by itself.
  bool bScanning = false;
  bool bTwoSwitches = false;
  double dScanSeconds = 1.5;
  // The book's language, a code such as de, pt_BR or zh_CN (or a pseudo-language, x-marker or
  // x-long); empty follows the desktop's (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
  std::string language;
  // What a parent or a school may keep from the child: the Quit button (the book then ends only
  // from the parent's corner), printing, the prints of one day (0: no limit), and adding
  // pictures to the book.
  bool bQuit = true;
  bool bPrint = true;
  int nPrintsADay = 0;
  bool bImport = true;
  // Whether the page chooser offers a tab for each age band of the further pages.
  bool bAgeBands = true;
  friend bool operator==(const SETTINGS&, const SETTINGS&) = default;
};

// The text a new settings file is created with: every key at its default, each explained.
extern const char szDefaultSettings[];

// The most prints a day a parent may allow (more is no limit).
inline constexpr int PRINTS_A_DAY_MOST = 99;

// The keys the administrator locked (lower case).
using LOCKED_KEYS = std::vector<std::string>;

// Reads the text of a settings file named `file` into `settings`. Each line it does not
// understand adds one warning naming the file, the line and the key, and what is used instead.
// A line of a key in `locked` is not used (and warned about): the administrator's value stays.
void ParseSettingsText(const std::string& text, const std::string& file, SETTINGS& settings,
                       std::vector<std::string>& warnings, const LOCKED_KEYS* locked = nullptr);

// A system-wide file (a school's or a family's defaults for every account): the same lines,
// and under a line `[locked]` (up to a line `[defaults]`) each key is also locked, so that
// neither the user's file nor the parent's corner can change it. Locked keys are added to
// `locked`.
void ParseSystemSettingsText(const std::string& text, const std::string& file,
                             SETTINGS& settings, LOCKED_KEYS& locked,
                             std::vector<std::string>& warnings);

// <folder>/paintwick/settings.ini for each of the system's configuration folders, most
// important first (the order $XDG_CONFIG_DIRS gives them).
std::vector<std::string> SystemSettingsPaths(const std::vector<std::string>& folders);

// The whole of what the book starts with: the system-wide files (the least important first, so
// the first folder's values win; a key locked in any of them stays locked), then the user's file
// at `userPath` (made when missing, unless `makeUserFile` is false: a tool that only asks).
// `userPath` "" reads no file at all.
void LoadBookSettings(const std::string& userPath, const std::vector<std::string>& systemPaths,
                      SETTINGS& settings, LOCKED_KEYS& locked, std::vector<std::string>& warnings,
                      bool makeUserFile = true);

// <configuration folder>/paintwick/settings.ini; "" when the platform hands the program no
// configuration folder (no home folder, or a test host).
std::string SettingsFilePath();

// Reads the file at `path` into `settings`; creates it with szDefaultSettings first when it
// does not exist (never replacing one that appears meanwhile). Only a regular file is read, at
// most 64 KiB of it, and a FIFO never blocks. Problems become warnings.
void LoadSettings(const std::string& path, SETTINGS& settings, std::vector<std::string>& warnings);

// Sets `key` to `value` in the file at `path` (made with szDefaultSettings first when missing):
// every line of the key gets the new value, or one line is added at the end; comments, blank
// lines, lines the book does not understand and the file's line ends stay as the parent wrote
// them. 0 for a key or value the book does not know (the file untouched) or when the file cannot
// be written (then it stays as it was); 1 when it holds the value.
int WriteSetting(const std::string& path, const char* key, const char* value);

// The settings the book runs with, as read at the start and changed since in the parent's
// corner, and the keys the administrator locked.
const SETTINGS& BookSettings();
void SetBookSettings(const SETTINGS& settings, const LOCKED_KEYS& locked);
// 1 when the administrator locked `key` in a system-wide file.
int IsLocked(const char* key);
inline int LockedByAdministrator(const char* key) { return IsLocked(key); }

// A change from the parent's corner: refused for a locked key or a value the book does not
// know (nothing changes); otherwise the book takes it at once, and the user's file is written.
enum SETTING_CHANGE {
  CHANGE_WRITTEN,      // taken, and in the file
  CHANGE_FOR_SESSION,  // taken while the book is open; the file could not be written
  CHANGE_LOCKED,
  CHANGE_REFUSED,
};
SETTING_CHANGE ChangeSetting(const char* key, const char* value);
// What `key` holds now, in the file's words ("on", "window", "any", "1.5", ...); "" for a key
// the book does not know.
std::string SettingWord(const SETTINGS& settings, const char* key);

// The command line. Options apply over `settings`.
enum SETTINGS_ACTION { ACTION_RUN, ACTION_HELP, ACTION_VERSION, ACTION_FAIL };
struct COMMAND_LINE {
  SETTINGS_ACTION nAction = ACTION_RUN;
  std::string error;  // for ACTION_FAIL: one line saying what was wrong
};
COMMAND_LINE ParseCommandLine(const std::vector<std::string>& args, SETTINGS& settings);

// The scanning speed a parent may choose, in seconds.
inline constexpr double SCAN_SECONDS_FASTEST = 0.5;
inline constexpr double SCAN_SECONDS_SLOWEST = 10.0;

// What --help prints, in the book's language as chosen already: the program owns the words and
// hands them in.
using USAGE_TEXT = const char* (*)();
// Makes `code` (a language code, or "" for the desktop's) the book's language: the program
// owns the catalogues and hands the choice in.
using CHOOSE_LANGUAGE = void (*)(const std::string& code);

// The start of the book: the command line the platform hands over, the settings file under it,
// the warnings on the terminal; --help and --version answer before anything is read or made.
// The language is chosen before a word is said: --language's, else the one the settings files
// name, else the desktop's (the help and a wrong line: --language's, else the desktop's).
// -1 to go on with `chosen`, else the status the program ends with.
// The settings it read become BookSettings(); what it warned about is kept in aStartWarnings
// for the parent's corner.
int ReadStartSettings(SETTINGS& chosen, CHOOSE_LANGUAGE chooseLanguage, USAGE_TEXT usage);
extern std::vector<std::string> aStartWarnings;

// What the book's settings files say (the user's in `userFolder`/paintwick, then the system's
// folders'), read as the book reads them but never made and their warnings untold: for the
// tools, which follow the book's language and what a parent or the administrator keeps from it.
SETTINGS ReadBookSettingsFiles(const std::string& userFolder,
                               const std::vector<std::string>& systemFolders);
