#include <cstring>

#include "settings/settings_internal.h"

const char szUsage[] =
    "Usage: paintwick [OPTION]...\n"
    "Paintwick, a colouring book for young children.\n"
    "\n"
    "  --no-music     no background music\n"
    "  --no-sounds    no sounds while colouring\n"
    "  --window       an 800 x 600 window (or a whole multiple of it) instead of full screen\n"
    "  --language CODE  the book's language: de, fr, es, pt_BR, pl, ar, zh_CN, it or en\n"
    "                 (else the desktop's, from LANGUAGE, LC_ALL, LC_MESSAGES or LANG)\n"
    "  --help         show this help and end\n"
    "  --version      show the version and end\n"
    "\n"
    "The same settings, and the scaling of the full screen, can be kept in\n"
    "$XDG_CONFIG_HOME/paintwick/settings.ini (~/.config/paintwick/settings.ini), which the\n"
    "book creates with an explanation of each setting the first time it starts.\n";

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
      if (!joined && i + 1 == args.size()) {
        result.nAction = ACTION_FAIL;
        result.error = "--language needs a code, such as de or pt_BR";
        return result;
      }
      const std::string code = joined ? arg.substr(std::strlen("--language=")) : args[++i];
      if (code.empty() || !IsLanguageCodeText(code)) {
        result.nAction = ACTION_FAIL;
        result.error = "--language cannot be \"" + ShownOnTerminal(code) +
                       "\" (a code such as de or pt_BR)";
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
      result.error = (arg.rfind("-", 0) == 0 ? "unknown option \"" : "unexpected argument \"") +
                     ShownOnTerminal(arg) + "\"";
      return result;
    }
  }
  return result;
}
