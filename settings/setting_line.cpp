/*
 * Takes a settings line apart and checks what its value may be. SplitSettingLine gives a trimmed,
 * lower-case key and value; FindSettingChoice and VolumeOf then lead from the key to the setting
 * it changes, and the parsers turn text into numbers. A parser returns 1 and writes its result, or
 * returns 0 and leaves the caller's value alone.
 */
#include <cctype>
#include <cstdlib>

#include "settings/settings_internal.h"

namespace {

std::string Trim(const std::string& s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const std::size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The first word of each row is the default in SETTINGS. Where the flag means the second word, as
// with display, the setter negates: "fullscreen" stores bWindow false.
const SETTING_CHOICE kChoices[] = {
    {"music", "on", "off", [](SETTINGS& s, bool yes) { s.bMusic = yes; }},
    {"sounds", "on", "off", [](SETTINGS& s, bool yes) { s.bSounds = yes; }},
    {"display", "fullscreen", "window", [](SETTINGS& s, bool yes) { s.bWindow = !yes; }},
    {"scaling", "smooth", "sharp", [](SETTINGS& s, bool yes) { s.bSharp = !yes; }},
    {"scanning", "off", "areas", [](SETTINGS& s, bool yes) { s.bScanning = !yes; }},
    {"switches", "one", "two", [](SETTINGS& s, bool yes) { s.bTwoSwitches = !yes; }},
    {"quit", "on", "off", [](SETTINGS& s, bool yes) { s.bQuit = yes; }},
    {"print", "on", "off", [](SETTINGS& s, bool yes) { s.bPrint = yes; }},
    {"import", "on", "off", [](SETTINGS& s, bool yes) { s.bImport = yes; }},
    {"age bands", "on", "off", [](SETTINGS& s, bool yes) { s.bAgeBands = yes; }},
};

}  // namespace

const SETTING_CHOICE* FindSettingChoice(const std::string& key) {
  for (const SETTING_CHOICE& choice : kChoices)
    if (key == choice.key) return &choice;
  return nullptr;
}

// An empty value passes, and so does "zh_cn"; digits, dots and slashes do not.
int IsLanguageCodeText(const std::string& value) {
  if (value.size() > 16) return 0;
  for (unsigned char c : value)
    if (!std::isalpha(c) && c != '_' && c != '-') return 0;
  return 1;
}

int ParseScanSeconds(const std::string& value, double& seconds) {
  char* rest = nullptr;
  const double read = std::strtod(value.c_str(), &rest);
  // The comparisons are negated so that "nan", which strtod accepts, fails them too; text left
  // after the number, as in "1.5s", is refused.
  if (value.empty() || !rest || *rest != '\0' || !(read >= SCAN_SECONDS_FASTEST) ||
      !(read <= SCAN_SECONDS_SLOWEST))
    return 0;
  seconds = read;
  return 1;
}

int ParseWholeNumber(const std::string& value, int lowest, int highest, int& number) {
  // Digits only, so no sign or blank gets through, and at most three of them, so atoi can't
  // overflow.
  if (value.empty() || value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos)
    return 0;
  const int read = std::atoi(value.c_str());
  if (read < lowest || read > highest) return 0;
  number = read;
  return 1;
}

int ParsePrintsADay(const std::string& value, int& prints) {
  if (value == PRINTS_ANY) {
    prints = 0;
    return 1;
  }
  // Starts at 1 because a stored 0 means no limit, which only the word may ask for.
  return ParseWholeNumber(value, 1, PRINTS_A_DAY_MOST, prints);
}

// The pointer leads into the caller's settings, so writing through it changes them and it lasts
// only as long as they do.
int* VolumeOf(const std::string& key, SETTINGS& settings) {
  if (key == MUSIC_VOLUME_KEY) return &settings.nMusicVolume;
  if (key == SOUNDS_VOLUME_KEY) return &settings.nSoundsVolume;
  return nullptr;
}

SETTING_LINE SplitSettingLine(const std::string& raw) {
  SETTING_LINE line;
  line.text = raw;
  // Goes before trimming, which strips only blanks and tabs and would leave the carriage return of
  // a CRLF line in the value.
  if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
  line.text = Trim(line.text);
  if (line.text.empty() || line.text[0] == '#' || line.text[0] == ';') return line;
  // Only the first equals sign splits: "A = b = C" gives key "a" and value "b = c".
  const std::size_t equals = line.text.find('=');
  if (equals == std::string::npos) {
    line.nKind = LINE_NOT_SETTING;
    return line;
  }
  line.nKind = LINE_SETTING;
  line.key = Lower(Trim(line.text.substr(0, equals)));
  line.value = Lower(Trim(line.text.substr(equals + 1)));
  return line;
}

std::string ShownOnTerminal(const std::string& s) {
  std::string out;
  for (unsigned char c : s.substr(0, 40)) out += (c >= 0x20 && c < 0x7F) ? char(c) : '?';
  return s.size() > 40 ? out + "..." : out;
}
