// The real program's `main`: sets up the SDL host and the devices behind the platform, then runs
// the program's own entry point.
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "paintwick_version.h"
#include "platform/audio/sound_effects.h"
#include "platform/entry/settings/settings.h"
#include "platform/entry/signal_watcher.h"
#include "platform/host/sdl/host.h"
#include "platform/midi/alsa/sequencer_ports.h"
#include "platform/midi/device.h"
#include "platform/midi/fluidsynth/synth_device.h"
#include "platform/platform.h"
#include "platform/printing/cups/cups.h"
#include "platform/printing/pdf/pdf.h"
#include "platform/printing/png/png.h"

namespace {

namespace settings = platform::settings;

// alsa-lib reports every missing card and device on stderr; the program runs silently instead.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// The settings file, then the command line over it. --help and --version answer before
// anything is read or made, and need no display. Returns -1 to go on, else the exit status.
int ReadSettings(int argc, char** argv, settings::Settings& chosen) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 1));
  settings::Settings unused;
  const settings::CommandLine line = settings::ParseCommandLine(args, unused);
  switch (line.action) {
    case settings::Action::Help:
      std::fputs(settings::kUsageText, stdout);
      return 0;
    case settings::Action::Version:
      std::printf("paintwick %s\n", PAINTWICK_VERSION);
      return 0;
    case settings::Action::Fail:
      std::fprintf(stderr, "paintwick: %s\nTry 'paintwick --help'.\n", line.error.c_str());
      return 2;
    case settings::Action::Run:
      break;
  }
  std::vector<std::string> warnings;
  settings::LoadSettings(settings::SettingsPath(), chosen, warnings);
  for (const std::string& warning : warnings) std::fprintf(stderr, "%s\n", warning.c_str());
  settings::ParseCommandLine(args, chosen);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  settings::Settings chosen;
  if (const int status = ReadSettings(argc, argv, chosen); status >= 0) return status;

  // Before any thread starts, so that every thread inherits the blocked signals.
  platform::entry::SignalWatcher::Block();

  snd_lib_error_set_handler(QuietAlsa);

  using platform::sdl_host::DisplayMode;
  using platform::sdl_host::Scaling;
  // Never destroyed: the program's own globals (the music player, the fonts, the instance
  // guard) end after `main` returns and may still reach the platform, which then finds a host
  // that was shut down below rather than one that is gone.
  static auto* const host = new platform::sdl_host::Host(
      chosen.display == settings::Display::Window ? DisplayMode::Window : DisplayMode::FullScreen,
      chosen.scaling == settings::Scaling::Sharp ? Scaling::Sharp : Scaling::Smooth);
  if (!host->ok()) {
    std::fprintf(stderr, "paintwick: %s\n", host->error().c_str());
    return 1;
  }
  platform::host::install(host);

  // MIDI out: device 0 is the built-in synthesizer, then the ALSA sequencer's ports. Without
  // music there is no device at all, so nothing is loaded for it and the song never plays.
  if (chosen.music) {
    platform::midi::fluidsynth::RegisterSynthesizer();
    platform::midi::alsa::RegisterSequencerPorts();
  }
  if (!chosen.sounds) platform::audio::SilenceSoundEffects();
  platform::SetScanningInfo({chosen.scanning ? platform::TRUE : platform::FALSE,
                             chosen.twoSwitches ? platform::TRUE : platform::FALSE,
                             static_cast<platform::UINT>(chosen.scanSeconds * 1000 + 0.5)});

  // Printers are looked up each time the print dialog opens; saving as PDF and as a picture are
  // always offered.
  platform::printing::InstallDestinationSource([] {
    auto destinations = platform::printing::cups::Printers();
    destinations.push_back(platform::printing::pdf::SaveAsPdf());
    destinations.push_back(platform::printing::png::SaveAsPicture());
    return destinations;
  });

  auto instance = reinterpret_cast<platform::HINSTANCE>(static_cast<std::uintptr_t>(1));
  char commandLine[] = "";
  int status = 0;
  {
    // A termination signal (the user logs out, `kill`, Ctrl+C) ends the session at once from
    // wherever the book is: every loop ends, the page is saved, nothing more is shown.
    platform::entry::SignalWatcher signals([](int) { host->request_end(); });
    status = WinMain(instance, nullptr, commandLine, platform::SW_SHOWNORMAL);
  }
  // Every thread the platform started ends here, before the static objects go: the MIDI
  // devices (the synthesizer's loader), then the host (its audio opener, SDL's audio thread).
  platform::midi::ClearDevices();
  host->shutdown();
  return status;
}
