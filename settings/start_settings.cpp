#include <cstdio>

#include "paintwick_version.h"
#include "settings/settings_internal.h"

std::vector<std::string> aStartWarnings;

namespace {

// The language --language asks for, "" when the line asks none (or is wrong before it).
std::string AskedLanguage(const std::vector<std::string>& args) {
  std::vector<std::string> options;
  for (const std::string& arg : args)
    if (arg != "--help" && arg != "-h" && arg != "--version") options.push_back(arg);
  SETTINGS asked;
  ParseCommandLine(options, asked);
  return asked.language;
}

// What the files say, read without making the user's file and without telling their lines.
SETTINGS FilesAlone(const std::string& userPath, const std::vector<std::string>& systemPaths) {
  SETTINGS settings;
  LOCKED_KEYS locked;
  std::vector<std::string> untold;
  LoadBookSettings(userPath, systemPaths, settings, locked, untold, false);
  return settings;
}

}  // namespace

int ReadStartSettings(SETTINGS& chosen, CHOOSE_LANGUAGE chooseLanguage, USAGE_TEXT usage) {
  std::vector<std::string> args;
  for (int i = 0; i < GetProgramArgCount(); ++i) args.emplace_back(GetProgramArg(i));
  const std::string asked = AskedLanguage(args);
  SETTINGS unused;
  COMMAND_LINE line = ParseCommandLine(args, unused);
  if (line.nAction != ACTION_RUN) {
    // The help and a wrong line speak the language --language asks for, else the desktop's:
    // they answer before any settings file is read or made.
    chooseLanguage(asked);
    line = ParseCommandLine(args, unused);
  }
  switch (line.nAction) {
    case ACTION_HELP:
      std::fputs(usage(), stdout);
      return 0;
    case ACTION_VERSION:
      std::printf("paintwick %s\n", PAINTWICK_VERSION);
      return 0;
    case ACTION_FAIL:
      std::fprintf(stderr, "paintwick: %s\n%s\n", line.error.c_str(), Text(IDS_TRY_HELP));
      return 2;
    case ACTION_RUN:
      break;
  }
  std::vector<std::string> folders;
  for (int i = 0; i < GetSystemConfigFolderCount(); ++i)
    folders.emplace_back(GetSystemConfigFolder(i));
  const std::vector<std::string> systemPaths = SystemSettingsPaths(folders);
  // The language first, so that what the files' lines are told in is the book's: the option's,
  // else the one the files name (read once for it alone, nothing made), else the desktop's.
  chooseLanguage(asked.empty() ? FilesAlone(SettingsFilePath(), systemPaths).language : asked);
  std::vector<std::string> warnings;
  LOCKED_KEYS locked;
  LoadBookSettings(SettingsFilePath(), systemPaths, chosen, locked, warnings);
  for (const std::string& warning : warnings) std::fprintf(stderr, "%s\n", warning.c_str());
  aStartWarnings = warnings;
  ParseCommandLine(args, chosen);
  SetBookSettings(chosen, locked);
  return -1;
}

SETTINGS ReadBookSettingsFiles(const std::string& userFolder,
                               const std::vector<std::string>& systemFolders) {
  return FilesAlone(userFolder.empty() ? "" : userFolder + "/paintwick/settings.ini",
                    SystemSettingsPaths(systemFolders));
}
