// What the settings files share inside the folder: the keys, how a line is read, and the file.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"
#include "settings/settings.h"
#include "shell/shell.h"

using namespace platform;

// One key: its name, its two words and where its value goes.
struct SETTING_CHOICE {
  const char* key;
  const char* yes;  // the default
  const char* no;
  void (*set)(SETTINGS&, bool yes);
};
// The choice of a key (lower case), or null for a key the book does not know.
const SETTING_CHOICE* FindSettingChoice(const std::string& key);

// The key of the book's language; its value is a code of letters, '_' and '-' (at most 16),
// or empty.
inline constexpr char LANGUAGE_KEY[] = "language";
int IsLanguageCodeText(const std::string& value);

// The one key that takes a number rather than one of two words.
inline constexpr char SCAN_SPEED_KEY[] = "scanning speed";
// Seconds from SCAN_SECONDS_FASTEST to SCAN_SECONDS_SLOWEST, nothing after the number: 1 and
// `seconds` set, or 0 and `seconds` untouched.
int ParseScanSeconds(const std::string& value, double& seconds);

// The key that limits the prints of a day: `any` (no limit) or 1 to PRINTS_A_DAY_MOST.
inline constexpr char PRINTS_A_DAY_KEY[] = "prints a day";
inline constexpr char PRINTS_ANY[] = "any";
// 1 and `prints` set (0 for no limit), or 0 and `prints` untouched.
int ParsePrintsADay(const std::string& value, int& prints);

// The loudness of the music and of the sounds, in per cent from 0 to 100.
inline constexpr char MUSIC_VOLUME_KEY[] = "music volume";
inline constexpr char SOUNDS_VOLUME_KEY[] = "sounds volume";
// Where a volume key's value goes, or null for another key.
int* VolumeOf(const std::string& key, SETTINGS& settings);
// Digits only, from `lowest` to `highest`: 1 and `number` set, or 0 and it untouched.
int ParseWholeNumber(const std::string& value, int lowest, int highest, int& number);

// The headings of the system-wide file: lines under [locked] are locked as well as set.
inline constexpr char LOCKED_SECTION[] = "[locked]";
inline constexpr char DEFAULTS_SECTION[] = "[defaults]";

// What one line of the file is: nothing (blank or a comment), not a setting (no "="), or a key
// and its value (both trimmed and in lower case).
enum SETTING_LINE_KIND { LINE_NOTHING, LINE_NOT_SETTING, LINE_SETTING };
struct SETTING_LINE {
  SETTING_LINE_KIND nKind = LINE_NOTHING;
  std::string text;  // trimmed, without the line's end
  std::string key, value;
};
SETTING_LINE SplitSettingLine(const std::string& raw);

// What a line may show of itself on the terminal: printable characters only, not too many.
std::string ShownOnTerminal(const std::string& s);

// The file's text (at most 64 KiB of it, a FIFO never blocking), made with szDefaultSettings
// first when missing (unless `create` is false: a system-wide file is only ever read). 0 when
// there is nothing to read; `whole` is false when only the start was read. Problems become
// warnings.
int ReadSettingsFile(const std::string& path, std::string& text, bool& whole,
                     std::vector<std::string>& warnings, bool create = true);
