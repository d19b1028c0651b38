// The settings the book runs with: the system-wide files under the user's, the keys the
// administrator locked, and the parent's corner's changes, taken at once and written through.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "settings/settings_internal.h"

namespace {

SETTINGS g_settings;
LOCKED_KEYS g_locked;

// The value of a key as the file says it: the two words of a choice, or a number.
std::string FormatSeconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

}  // namespace

std::vector<std::string> SystemSettingsPaths(const std::vector<std::string>& folders) {
  std::vector<std::string> paths;
  for (const std::string& folder : folders) paths.push_back(folder + "/paintwick/settings.ini");
  return paths;
}

void LoadBookSettings(const std::string& userPath, const std::vector<std::string>& systemPaths,
                      SETTINGS& settings, LOCKED_KEYS& locked,
                      std::vector<std::string>& warnings, bool makeUserFile) {
  if (userPath.empty()) return;
  // The least important folder first: what a more important one says comes later and wins.
  for (auto path = systemPaths.rbegin(); path != systemPaths.rend(); ++path) {
    std::string text;
    bool whole = true;
    std::vector<std::string> problems;
    if (ReadSettingsFile(*path, text, whole, problems, false))
      ParseSystemSettingsText(text, *path, settings, locked, problems);
    warnings.insert(warnings.end(), problems.begin(), problems.end());
  }
  std::string text;
  bool whole = true;
  if (ReadSettingsFile(userPath, text, whole, warnings, makeUserFile))
    ParseSettingsText(text, userPath, settings, warnings, &locked);
}

const SETTINGS& BookSettings() {
  return g_settings;
}

void SetBookSettings(const SETTINGS& settings, const LOCKED_KEYS& locked) {
  g_settings = settings;
  g_locked = locked;
}

int IsLocked(const char* key) {
  return key && std::find(g_locked.begin(), g_locked.end(), std::string(key)) != g_locked.end()
             ? 1
             : 0;
}

std::string SettingWord(const SETTINGS& settings, const char* key) {
  if (!key) return "";
  const std::string name = key;
  if (name == SCAN_SPEED_KEY) return FormatSeconds(settings.dScanSeconds);
  if (name == LANGUAGE_KEY) return settings.language;
  SETTINGS copy = settings;
  if (const int* volume = VolumeOf(name, copy)) return std::to_string(*volume);
  if (name == PRINTS_A_DAY_KEY)
    return settings.nPrintsADay == 0 ? PRINTS_ANY : std::to_string(settings.nPrintsADay);
  const SETTING_CHOICE* choice = FindSettingChoice(name);
  if (!choice) return "";
  // Which of the two words holds: set the default one on a copy and compare.
  SETTINGS yes = settings;
  choice->set(yes, true);
  return yes == settings ? choice->yes : choice->no;
}

SETTING_CHANGE ChangeSetting(const char* key, const char* value) {
  if (!key || !value) return CHANGE_REFUSED;
  if (IsLocked(key)) return CHANGE_LOCKED;
  SETTINGS changed = g_settings;
  std::vector<std::string> ignored;
  ParseSettingsText(std::string(key) + " = " + value, "", changed, ignored);
  // The file's values are read in lower case ("zh_CN" is read as "zh_cn", and means it).
  std::string lower = value;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!ignored.empty() || SettingWord(changed, key) != lower) return CHANGE_REFUSED;
  g_settings = changed;
  return WriteSetting(SettingsFilePath(), key, value) ? CHANGE_WRITTEN : CHANGE_FOR_SESSION;
}
