// FluidSynth as the synthesizer opens it: a settings object probes no audio system. The probe of
// SDL's audio is what would run on the SoundFont loader's thread while the host uses SDL's audio
// itself; this binary exports its own SDL_WasInit, which the probe would reach first.
#include "platform/midi/fluidsynth/fluid_library.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {
std::atomic<int> g_sdlWasInitCalls{0};
}  // namespace

// Found by libfluidsynth's SDL2 audio driver instead of the library's own: the executable comes
// first in the dynamic linker's search.
extern "C" __attribute__((visibility("default"))) unsigned SDL_WasInit(unsigned) {
  g_sdlWasInitCalls.fetch_add(1);
  return 0;
}

namespace platform::midi::fluidsynth {
namespace {

TEST(FluidLibrary, SettingsProbeNoAudioDriver) {
  const FluidLibrary* f = Fluid();
  ASSERT_NE(f, nullptr) << "libfluidsynth.so.3 could not be opened";
  fluid_settings_t* settings = f->new_settings();
  ASSERT_NE(settings, nullptr);
  f->delete_settings(settings);
  EXPECT_EQ(g_sdlWasInitCalls.load(), 0) << "making settings probed SDL's audio";
}

}  // namespace
}  // namespace platform::midi::fluidsynth
