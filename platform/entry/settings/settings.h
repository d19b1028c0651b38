// What a parent can change: settings.ini in the user's configuration folder and the command
// line of the book, which overrides it. Neither ever stops the book: a line that is not
// understood is reported in one line on the terminal and its default is used.
#pragma once

#include <string>
#include <vector>

namespace platform::settings {

enum class Display { FullScreen, Window };
enum class Scaling { Smooth, Sharp };

struct Settings {
  bool music = true;
  bool sounds = true;
  Display display = Display::FullScreen;
  Scaling scaling = Scaling::Smooth;  // full screen only; a window is always scaled sharp
  // Switch access: the book offers the page's areas, then the families and the shades, in turn
  // by itself, one every scanSeconds, and one switch (Space, Enter, a gamepad's A) chooses; with
  // two switches Tab steps instead and nothing moves by itself.
  bool scanning = false;
  bool twoSwitches = false;
  double scanSeconds = 1.5;
  friend bool operator==(const Settings&, const Settings&) = default;
};

// The text a new settings file is created with: every key at its default, each explained.
extern const char kDefaultSettingsText[];

// Reads the text of a settings file named `file` into `settings`. Each line it does not
// understand adds one warning naming the file, the line and the key, and what is used instead.
void ParseSettings(const std::string& text, const std::string& file, Settings& settings,
                   std::vector<std::string>& warnings);

// $XDG_CONFIG_HOME/paintwick/settings.ini (an absolute XDG_CONFIG_HOME only), else
// ~/.config/paintwick/settings.ini; "" without a home folder.
std::string SettingsPath();

// Reads the file at `path` into `settings`; creates it with kDefaultSettingsText first when it
// does not exist (never replacing one that appears meanwhile). Only a regular file is read, at
// most 64 KiB of it, and a FIFO never blocks. Problems become warnings.
void LoadSettings(const std::string& path, Settings& settings, std::vector<std::string>& warnings);

// The command line. Options apply over `settings`.
enum class Action { Run, Help, Version, Fail };
struct CommandLine {
  Action action = Action::Run;
  std::string error;  // for Fail: one line saying what was wrong
};
CommandLine ParseCommandLine(const std::vector<std::string>& args, Settings& settings);

// The scanning speed a parent may choose, in seconds.
inline constexpr double kFastestScan = 0.5;
inline constexpr double kSlowestScan = 10.0;

// What --help prints.
extern const char kUsageText[];

}  // namespace platform::settings
