// The real program's `main`: sets up the SDL host and the devices behind the platform, then runs
// the program's own entry point.
#include <alsa/asoundlib.h>

#include <csignal>
#include <cstdio>
#include <thread>

#include "platform/host/sdl/sdl_host.h"
#include "platform/midi/alsa/sequencer_ports.h"
#include "platform/midi/fluidsynth/synth_device.h"
#include "platform/platform.h"
#include "platform/printing/cups/cups.h"
#include "platform/printing/pdf/pdf.h"

namespace {

// alsa-lib reports every missing card and device on stderr; the program runs silently instead.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// The termination signals become close requests, so the child's colouring is saved and the
// closing screen shown, exactly as for the window manager's close. They are blocked in every
// thread (set before any thread starts) and taken here.
void WatchSignals(platform::sdl_host::Host* host, sigset_t set) {
  for (;;) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0) continue;
    host->request_close();
  }
}

}  // namespace

int main(int, char**) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGINT);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);

  snd_lib_error_set_handler(QuietAlsa);

  static platform::sdl_host::Host host;
  if (!host.ok()) {
    std::fprintf(stderr, "paintwick: %s\n", host.error().c_str());
    return 1;
  }
  platform::host::install(&host);
  std::thread(WatchSignals, &host, set).detach();

  // MIDI out: device 0 is the built-in synthesizer, then the ALSA sequencer's ports.
  platform::midi::fluidsynth::RegisterSynthesizer();
  platform::midi::alsa::RegisterSequencerPorts();

  // Printers are looked up each time the print dialog opens; saving as PDF is always offered.
  platform::printing::InstallDestinationSource([] {
    auto destinations = platform::printing::cups::Printers();
    destinations.push_back(platform::printing::pdf::SaveAsPdf());
    return destinations;
  });

  auto instance = reinterpret_cast<platform::HINSTANCE>(static_cast<std::uintptr_t>(1));
  char commandLine[] = "";
  return WinMain(instance, nullptr, commandLine, platform::SW_SHOWNORMAL);
}
