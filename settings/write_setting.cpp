#include "settings/settings_internal.h"

namespace {

// The new text of the file: each line of `key` given `value`, keeping its indentation and its
// line end, everything else byte for byte; the key added at the end when no line has it.
std::string WithSetting(const std::string& text, const char* key, const char* value) {
  std::string out;
  bool found = false;
  std::size_t at = 0;
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
    out = text.substr(0, 3);
    at = 3;
  }
  const char* lineEnd = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    const bool newline = end != std::string::npos;
    if (!newline) end = text.size();
    const std::string raw = text.substr(at, end - at);
    at = end + 1;
    const SETTING_LINE line = SplitSettingLine(raw);
    if (line.nKind == LINE_SETTING && line.key == key) {
      found = true;
      out += raw.substr(0, raw.find_first_not_of(" \t"));
      out += std::string(key) + " = " + value;
      if (!raw.empty() && raw.back() == '\r') out += '\r';
    } else {
      out += raw;
    }
    if (newline) out += '\n';
  }
  if (!found) {
    if (!out.empty() && out.back() != '\n') out += lineEnd;
    out += std::string(key) + " = " + value + lineEnd;
  }
  return out;
}

// 1 when the book reads `value` for `key` as it is written.
int IsSettingValue(const char* key, const char* value) {
  if (!key || !value) return 0;
  double seconds = 0;
  if (std::string(key) == SCAN_SPEED_KEY) return ParseScanSeconds(value, seconds);
  if (std::string(key) == LANGUAGE_KEY) return IsLanguageCodeText(value);
  int prints = 0;
  if (std::string(key) == PRINTS_A_DAY_KEY) return ParsePrintsADay(value, prints);
  SETTINGS unused;
  if (VolumeOf(key, unused)) return ParseWholeNumber(value, 0, 100, prints);
  const SETTING_CHOICE* choice = FindSettingChoice(key);
  return choice && (std::string(value) == choice->yes || std::string(value) == choice->no);
}

}  // namespace

int WriteSetting(const std::string& path, const char* key, const char* value) {
  if (!IsSettingValue(key, value)) return 0;
  std::string text;
  bool whole = true;
  std::vector<std::string> warnings;
  // Only a file read to its end is written back: nothing of a parent's lines is ever cut.
  if (!ReadSettingsFile(path, text, whole, warnings) || !whole) return 0;
  const std::string updated = WithSetting(text, key, value);
  if (updated == text) return 1;
  const HFILE file = CreateSaveFileA(path.c_str());
  if (file == HFILE_ERROR) return 0;
  if (_hwrite(file, updated.data(), static_cast<LONG>(updated.size())) !=
      static_cast<LONG>(updated.size())) {
    AbandonSaveFile(file);
    return 0;
  }
  return CommitSaveFile(file) ? 1 : 0;
}
