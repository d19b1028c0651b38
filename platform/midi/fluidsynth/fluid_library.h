// libfluidsynth, opened when the synthesizer first needs it instead of when the program starts.
//
// FluidSynth brings some sixty libraries of its own (audio drivers, sound file codecs, glib),
// and mapping and relocating them all is most of what a process start costs: opened on the
// SoundFont loader's thread, they cost the first picture nothing. Without the library (not
// installed, another version) the synthesizer stays silent, as it does without a SoundFont.
#pragma once

#include <fluidsynth.h>

namespace platform::midi::fluidsynth {

// The calls the synthesizer makes, with FluidSynth's own signatures.
struct FluidLibrary {
  decltype(&::fluid_audio_driver_register) audio_driver_register;
  decltype(&::fluid_set_log_function) set_log_function;
  decltype(&::new_fluid_settings) new_settings;
  decltype(&::delete_fluid_settings) delete_settings;
  decltype(&::fluid_settings_setnum) settings_setnum;
  decltype(&::fluid_settings_setint) settings_setint;
  decltype(&::fluid_settings_dupstr) settings_dupstr;
  decltype(&::fluid_free) free;
  decltype(&::new_fluid_synth) new_synth;
  decltype(&::delete_fluid_synth) delete_synth;
  decltype(&::fluid_synth_sfload) sfload;
  decltype(&::fluid_synth_set_bank_offset) set_bank_offset;
  decltype(&::fluid_synth_program_select) program_select;
  decltype(&::fluid_synth_unset_program) unset_program;
  decltype(&::fluid_synth_write_float) write_float;
  decltype(&::fluid_synth_noteon) noteon;
  decltype(&::fluid_synth_noteoff) noteoff;
  decltype(&::fluid_synth_key_pressure) key_pressure;
  decltype(&::fluid_synth_cc) cc;
  decltype(&::fluid_synth_channel_pressure) channel_pressure;
  decltype(&::fluid_synth_pitch_bend) pitch_bend;
  decltype(&::fluid_synth_system_reset) system_reset;
  decltype(&::fluid_synth_all_sounds_off) all_sounds_off;
};

// Opens the library once (any thread; later callers wait for the first) with its log
// silenced; null when it or one of the calls is missing.
const FluidLibrary* Fluid();

}  // namespace platform::midi::fluidsynth
