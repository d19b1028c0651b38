// The built-in synthesizer, MIDI out device 0: FluidSynth rendering into the audio mixer.
// Implements: open (returns at once; libfluidsynth, the synthesizer and the SoundFont load on a
// thread of its own, and the messages that arrive meanwhile wait for it with their stamps),
// every channel message, each stamped with the time it is due (core::due_now_us: the clock as it
// arrives, or the deadline of the timer callback that sends it early) and placed one audio block
// and 1024 frames (23 ms) later on the output's sample clock (the frames rendered, not when the renders run;
// to the nearest of FluidSynth's 64-frame steps, within 0.73 ms; a program change, which may
// read samples, is applied at once); notes that waited for the output's first render keep their
// distances to the notes after them (the song then starts up to 2 s late, whole),
// reset (a system reset,
// then all sounds off, so no voice rings on; sent by a timer callback, as a song that starts
// again sends it, it waits for its own place like a note, so the notes before it still sound:
// every voice is cut and the controllers reset there, the instruments stay), close (leaves the mix; the loaded SoundFont is kept,
// so the next open is instant). Memory: only the samples of instruments that sound are read. A
// channel takes its instrument at its first note after a reset (the General MIDI default when it
// was never asked for one), and a program change at once once it has sounded; a reset lets every
// instrument's samples go. Leaves out: system exclusive, FluidSynth's own audio drivers and MIDI
// drivers. Prints nothing: FluidSynth's log is silenced. Without libfluidsynth, a SoundFont or an
// audio output it stays silent and every call still succeeds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/midi/device.h"

namespace platform::midi::fluidsynth {

struct SynthOptions {
  // Files tried in order; empty means FluidSynth's synth.default-soundfont setting, then
  // Debian's General MIDI SoundFonts (sf3, then sf2).
  std::vector<std::string> soundfonts;
  // Tests render by hand through source() instead of joining the host's audio output.
  bool joinMixer = true;
};

class SynthDevice : public Device {
 public:
  explicit SynthDevice(SynthOptions options = {});
  ~SynthDevice() override;

  bool caps(std::string& name) override;
  WORD technology() const override;
  bool open() override;
  void short_message(DWORD message) override;
  void reset() override;
  void close() override;

  // Waits (real time) until the SoundFont has loaded or failed and the loader thread has
  // ended; true when it is ready. Called by the device's one owner.
  bool wait_ready(int timeoutMs);
  audio::Source* source();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// The search order of the SoundFont when none is given.
std::vector<std::string> DefaultSoundFonts();

// Adds the synthesizer to the device registry (the real entry point does this first).
void RegisterSynthesizer();
// How loud the music is heard: 0 to 100 per cent of the synthesizer's own level; any thread.
void SetSynthesizerVolume(int percent);

}  // namespace platform::midi::fluidsynth
