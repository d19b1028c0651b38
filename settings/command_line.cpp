/*
 * Applies the command line's options over the settings in two passes. The first looks only for
 * help and version, so either wins wherever it stands, even after a wrong option. The second takes
 * the options in order and stops at the first one it can't use, leaving the changes of those
 * before it in the settings.
 */
#include <cstring>

#include "settings/settings_internal.h"

COMMAND_LINE ParseCommandLine(const std::vector<std::string>& args, SETTINGS& settings) {
  COMMAND_LINE result;
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      result.nAction = ACTION_HELP;
      return result;
    }
    if (arg == "--version") {
      result.nAction = ACTION_VERSION;
      return result;
    }
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--language" || arg.rfind("--language=", 0) == 0) {
      const bool joined = arg != "--language";
      // Checked before the next argument is taken as the code, which would otherwise read past the
      // end.
      if (!joined && i + 1 == args.size()) {
        result.nAction = ACTION_FAIL;
        result.error = Text(IDS_LANGUAGE_NEEDS_CODE);
        return result;
      }
      const std::string code = joined ? arg.substr(std::strlen("--language=")) : args[++i];
      // Emptiness is tested apart because IsLanguageCodeText accepts an empty text.
      if (code.empty() || !IsLanguageCodeText(code)) {
        result.nAction = ACTION_FAIL;
        result.error = TextWith(IDS_LANGUAGE_CANNOT_BE, {ShownOnTerminal(code)});
        return result;
      }
      settings.language = code;
    } else if (arg == "--no-music") {
      settings.bMusic = false;
    } else if (arg == "--no-sounds") {
      settings.bSounds = false;
    } else if (arg == "--window") {
      settings.bWindow = true;
    } else {
      result.nAction = ACTION_FAIL;
      result.error = TextWith(arg.rfind("-", 0) == 0 ? IDS_UNKNOWN_OPTION : IDS_UNEXPECTED_ARGUMENT,
                              {ShownOnTerminal(arg)});
      return result;
    }
  }
  return result;
}
