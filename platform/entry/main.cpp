// The real program's `main`: sets up the SDL host and the devices behind the platform, then runs
// the program's own entry point.
#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

#include "paintwick_version.h"
#include "platform/audio/sound_effects.h"
#include "platform/entry/signal_watcher.h"
#include "platform/host/sdl/audio_output.h"
#include "platform/host/sdl/host.h"
#if PW_X11
#include "platform/host/sdl/x11/x_window_system.h"
#endif
#include "platform/kernel/program_start.h"
#include "platform/midi/alsa/sequencer_ports.h"
#include "platform/midi/device.h"
#include "platform/midi/fluidsynth/synth_device.h"
#include "platform/platform.h"
#include "platform/printing/cups/cups.h"
#include "platform/printing/pdf/pdf.h"
#include "platform/printing/png/png.h"

namespace {

// alsa-lib reports every missing card and device on stderr; the program runs silently instead.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// The host, once the program has asked for it; never destroyed: the program's own globals (the
// music player, the fonts, the instance guard) end after `main` returns and may still reach the
// platform, which then finds a host that was shut down below rather than one that is gone.
std::atomic<platform::sdl_host::Host*> g_host{nullptr};
// The audio output, a device of its own, never destroyed either; closed before the host ends
// SDL.
platform::sdl_host::AudioOutput& g_audio = *new platform::sdl_host::AudioOutput;
// A termination signal that came before the host was up ends the session as soon as it is.
std::atomic<bool> g_endRequested{false};

// The music's devices, once: at the start with music, or when a parent turns the music on.
void RegisterMusicDevices() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  platform::midi::fluidsynth::RegisterSynthesizer();
  platform::midi::alsa::RegisterSequencerPorts();
}

// A parent's change while the book runs (the program's corner): the same choices again.
bool ChangeDevices(const platform::START_DEVICES& chosen) {
  using platform::sdl_host::DisplayMode;
  using platform::sdl_host::Scaling;
  if (chosen.bMusic) RegisterMusicDevices();
  platform::audio::HearSoundEffects(chosen.bSounds != 0);
  platform::midi::fluidsynth::SetSynthesizerVolume(static_cast<int>(chosen.uMusicVolume));
  platform::audio::SetSoundEffectsVolume(static_cast<int>(chosen.uSoundsVolume));
  auto* host = g_host.load();
  return !host || host->set_display(chosen.bWindow ? DisplayMode::Window : DisplayMode::FullScreen,
                                    chosen.bSharpScaling ? Scaling::Sharp : Scaling::Smooth);
}

// What the program asks for once it has read its settings: the display in the mode chosen, the
// MIDI devices when there is music, the sound effects heard or not, and the print destinations.
bool StartDevices(const platform::START_DEVICES& chosen, std::string& error) {
  using platform::sdl_host::DisplayMode;
  using platform::sdl_host::Scaling;
  // A host that could not open the display goes again at once; only a working one is kept.
#if PW_X11
  constexpr platform::sdl_host::WindowSystemOpener kWindowSystem =
      platform::sdl_host::x11::OpenWindowSystem;
#else
  constexpr platform::sdl_host::WindowSystemOpener kWindowSystem = nullptr;
#endif
  auto made = std::make_unique<platform::sdl_host::Host>(
      chosen.bWindow ? DisplayMode::Window : DisplayMode::FullScreen,
      chosen.bSharpScaling ? Scaling::Sharp : Scaling::Smooth, kWindowSystem);
  if (!made->ok()) {
    error = made->error();
    return false;
  }
  auto* host = made.release();
  platform::host::install_window(host);
  platform::host::install_cursor(host);
  platform::host::install_audio(&g_audio);
  g_host.store(host);
  if (g_endRequested.load()) host->request_end();

  // MIDI out: device 0 is the built-in synthesizer, then the ALSA sequencer's ports. Without
  // music there is no device at all, so nothing is loaded for it and the song never plays.
  if (chosen.bMusic) RegisterMusicDevices();
  if (!chosen.bSounds) platform::audio::SilenceSoundEffects();
  platform::midi::fluidsynth::SetSynthesizerVolume(static_cast<int>(chosen.uMusicVolume));
  platform::audio::SetSoundEffectsVolume(static_cast<int>(chosen.uSoundsVolume));

  // Printers are looked up each time the print dialog opens; saving as PDF and as a picture are
  // always offered.
  platform::printing::InstallDestinationSource([] {
    auto destinations = platform::printing::cups::Printers();
    destinations.push_back(platform::printing::pdf::SaveAsPdf());
    destinations.push_back(platform::printing::png::SaveAsPicture());
    return destinations;
  });
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread starts, so that every thread inherits the blocked signals.
  platform::entry::SignalWatcher::Block();

  snd_lib_error_set_handler(QuietAlsa);

  // The program reads its own settings from the command line and the configuration folder, and
  // asks for the display and the devices through StartDevicesA.
  platform::kernel::ProgramStart start;
  start.args.assign(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 1));
  start.config_folder = platform::kernel::UserConfigFolder();
  start.system_config_folders = platform::kernel::SystemConfigFolders();
  start.start = StartDevices;
  start.change = ChangeDevices;
  platform::kernel::InstallProgramStart(std::move(start));

  auto instance = reinterpret_cast<platform::HINSTANCE>(static_cast<std::uintptr_t>(1));
  char commandLine[] = "";
  int status = 0;
  {
    // A termination signal (the user logs out, `kill`, Ctrl+C) ends the session at once from
    // wherever the book is: every loop ends, the page is saved, nothing more is shown.
    platform::entry::SignalWatcher signals([](int) {
      g_endRequested.store(true);
      if (auto* host = g_host.load()) host->request_end();
    });
    status = WinMain(instance, nullptr, commandLine, platform::SW_SHOWNORMAL);
  }
  // Every thread the platform started ends here, before the static objects go: the MIDI
  // devices (the synthesizer's loader), the audio output (its opener, SDL's audio thread), then
  // the host.
  platform::midi::ClearDevices();
  g_audio.close_audio();
  if (auto* host = g_host.load()) host->shutdown();
  return status;
}
