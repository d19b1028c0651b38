#include "platform/midi/fluidsynth/fluid_library.h"

#include "platform/core/shared_library.h"

namespace platform::midi::fluidsynth {
namespace {

using core::BindSymbol;

bool Bind(void* h, FluidLibrary& f) {
  const bool all = BindSymbol(h, "fluid_audio_driver_register", f.audio_driver_register) &&
                   BindSymbol(h, "fluid_set_log_function", f.set_log_function) &&
                   BindSymbol(h, "new_fluid_settings", f.new_settings) &&
                   BindSymbol(h, "delete_fluid_settings", f.delete_settings) &&
                   BindSymbol(h, "fluid_settings_setnum", f.settings_setnum) &&
                   BindSymbol(h, "fluid_settings_setint", f.settings_setint) &&
                   BindSymbol(h, "fluid_settings_dupstr", f.settings_dupstr) &&
                   BindSymbol(h, "fluid_free", f.free) &&
                   BindSymbol(h, "new_fluid_synth", f.new_synth) &&
                   BindSymbol(h, "delete_fluid_synth", f.delete_synth) &&
                   BindSymbol(h, "fluid_synth_sfload", f.sfload) &&
                   BindSymbol(h, "fluid_synth_set_bank_offset", f.set_bank_offset) &&
                   BindSymbol(h, "fluid_synth_program_select", f.program_select) &&
                   BindSymbol(h, "fluid_synth_unset_program", f.unset_program) &&
                   BindSymbol(h, "fluid_synth_write_float", f.write_float) &&
                   BindSymbol(h, "fluid_synth_noteon", f.noteon) &&
                   BindSymbol(h, "fluid_synth_noteoff", f.noteoff) &&
                   BindSymbol(h, "fluid_synth_key_pressure", f.key_pressure) &&
                   BindSymbol(h, "fluid_synth_cc", f.cc) &&
                   BindSymbol(h, "fluid_synth_channel_pressure", f.channel_pressure) &&
                   BindSymbol(h, "fluid_synth_pitch_bend", f.pitch_bend) &&
                   BindSymbol(h, "fluid_synth_system_reset", f.system_reset) &&
                   BindSymbol(h, "fluid_synth_all_sounds_off", f.all_sounds_off);
  if (!all) return false;
  // The synthesizer renders into the program's own audio output and uses none of FluidSynth's
  // audio drivers. Registered, each would be probed by every settings object made: SDL's audio
  // device list among them, read from the SoundFont loader's thread while the host opens or
  // closes SDL's audio on its own (a lock taken there once hung the end of the book). An empty
  // list registers none; it must come before the first settings object.
  const char* const noDrivers[] = {nullptr};
  if (f.audio_driver_register(const_cast<const char**>(noDrivers)) != FLUID_OK) return false;
  // FluidSynth reports missing files, drivers and presets on the terminal; the program prints
  // nothing.
  for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
    f.set_log_function(level, nullptr, nullptr);
  return true;
}

}  // namespace

const FluidLibrary* Fluid() {
  // The soname of the FluidSynth 2 series, whose calls and settings the synthesizer uses.
  return core::OpenOnce<FluidLibrary, Bind>("libfluidsynth.so.3");
}

}  // namespace platform::midi::fluidsynth
