#include <cstdio>

#include "paintwick_version.h"
#include "settings/settings_internal.h"

std::vector<std::string> aStartWarnings;

int ReadStartSettings(SETTINGS& chosen, USAGE_TEXT usage) {
  std::vector<std::string> args;
  for (int i = 0; i < GetProgramArgCount(); ++i) args.emplace_back(GetProgramArg(i));
  SETTINGS unused;
  const COMMAND_LINE line = ParseCommandLine(args, unused);
  switch (line.nAction) {
    case ACTION_HELP: {
      // The help in the language --language asks for, if any; the settings file is not read.
      std::vector<std::string> options;
      for (const std::string& arg : args)
        if (arg != "--help" && arg != "-h") options.push_back(arg);
      SETTINGS asked;
      ParseCommandLine(options, asked);
      std::fputs(usage(asked.language), stdout);
      return 0;
    }
    case ACTION_VERSION:
      std::printf("paintwick %s\n", PAINTWICK_VERSION);
      return 0;
    case ACTION_FAIL:
      std::fprintf(stderr, "paintwick: %s\nTry 'paintwick --help'.\n", line.error.c_str());
      return 2;
    case ACTION_RUN:
      break;
  }
  std::vector<std::string> warnings;
  LOCKED_KEYS locked;
  std::vector<std::string> folders;
  for (int i = 0; i < GetSystemConfigFolderCount(); ++i)
    folders.emplace_back(GetSystemConfigFolder(i));
  LoadBookSettings(SettingsFilePath(), SystemSettingsPaths(folders), chosen, locked, warnings);
  for (const std::string& warning : warnings) std::fprintf(stderr, "%s\n", warning.c_str());
  aStartWarnings = warnings;
  ParseCommandLine(args, chosen);
  SetBookSettings(chosen, locked);
  return -1;
}
