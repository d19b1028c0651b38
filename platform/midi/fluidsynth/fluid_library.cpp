#include "platform/midi/fluidsynth/fluid_library.h"

#include <dlfcn.h>

#include <mutex>

namespace platform::midi::fluidsynth {
namespace {

// The soname of the FluidSynth 2 series, whose calls and settings the synthesizer uses.
constexpr const char* kSoname = "libfluidsynth.so.3";

template <class F>
bool Bind(void* handle, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(handle, name));
  return out != nullptr;
}

bool Open(FluidLibrary& f) {
  void* h = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) return false;
  const bool all =
      Bind(h, "fluid_audio_driver_register", f.audio_driver_register) &&
      Bind(h, "fluid_set_log_function", f.set_log_function) &&
      Bind(h, "new_fluid_settings", f.new_settings) &&
      Bind(h, "delete_fluid_settings", f.delete_settings) &&
      Bind(h, "fluid_settings_setnum", f.settings_setnum) &&
      Bind(h, "fluid_settings_setint", f.settings_setint) &&
      Bind(h, "fluid_settings_dupstr", f.settings_dupstr) && Bind(h, "fluid_free", f.free) &&
      Bind(h, "new_fluid_synth", f.new_synth) && Bind(h, "delete_fluid_synth", f.delete_synth) &&
      Bind(h, "fluid_synth_sfload", f.sfload) &&
      Bind(h, "fluid_synth_set_bank_offset", f.set_bank_offset) &&
      Bind(h, "fluid_synth_program_select", f.program_select) &&
      Bind(h, "fluid_synth_unset_program", f.unset_program) &&
      Bind(h, "fluid_synth_write_float", f.write_float) &&
      Bind(h, "fluid_synth_noteon", f.noteon) && Bind(h, "fluid_synth_noteoff", f.noteoff) &&
      Bind(h, "fluid_synth_key_pressure", f.key_pressure) && Bind(h, "fluid_synth_cc", f.cc) &&
      Bind(h, "fluid_synth_channel_pressure", f.channel_pressure) &&
      Bind(h, "fluid_synth_pitch_bend", f.pitch_bend) &&
      Bind(h, "fluid_synth_system_reset", f.system_reset) &&
      Bind(h, "fluid_synth_all_sounds_off", f.all_sounds_off);
  if (!all) {
    dlclose(h);
    return false;
  }
  // The synthesizer renders into the program's own audio output and uses none of FluidSynth's
  // audio drivers. Registered, each would be probed by every settings object made: SDL's audio
  // device list among them, read from the SoundFont loader's thread while the host opens or
  // closes SDL's audio on its own (a lock taken there once hung the end of the book). An empty
  // list registers none; it must come before the first settings object.
  const char* const noDrivers[] = {nullptr};
  if (f.audio_driver_register(const_cast<const char**>(noDrivers)) != FLUID_OK) {
    dlclose(h);
    return false;
  }
  // FluidSynth reports missing files, drivers and presets on the terminal; the program prints
  // nothing.
  for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
    f.set_log_function(level, nullptr, nullptr);
  return true;  // kept open for the life of the process
}

}  // namespace

const FluidLibrary* Fluid() {
  static FluidLibrary library;
  static bool opened = false;
  static std::once_flag once;
  std::call_once(once, [] { opened = Open(library); });
  return opened ? &library : nullptr;
}

}  // namespace platform::midi::fluidsynth
