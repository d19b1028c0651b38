// The real program's `main`: sets up the SDL host and the devices behind the platform, then runs
// the program's own entry point.
#include <alsa/asoundlib.h>

#include <cstdio>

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

// alsa-lib reports every missing card and device on stderr; the program runs silently instead.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

int main(int, char**) {
  // Before any thread starts, so that every thread inherits the blocked signals.
  platform::entry::SignalWatcher::Block();

  snd_lib_error_set_handler(QuietAlsa);

  // Never destroyed: the program's own globals (the music player, the fonts, the instance
  // guard) end after `main` returns and may still reach the platform, which then finds a host
  // that was shut down below rather than one that is gone.
  static auto* const host = new platform::sdl_host::Host;
  if (!host->ok()) {
    std::fprintf(stderr, "paintwick: %s\n", host->error().c_str());
    return 1;
  }
  platform::host::install(host);

  // MIDI out: device 0 is the built-in synthesizer, then the ALSA sequencer's ports.
  platform::midi::fluidsynth::RegisterSynthesizer();
  platform::midi::alsa::RegisterSequencerPorts();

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
