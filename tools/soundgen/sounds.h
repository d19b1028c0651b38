// The program's 39 sound effects: 1-34 fill start sounds, 35 the fill loop, 36 the clear loop,
// 37 the clear start, 38 the palette click, 39 undo and redo. Formats and lengths are fixed by
// the program.
#pragma once

#include "synth.h"
#include "wave_file.h"

namespace soundgen {

inline constexpr int kSoundCount = 39;

struct Sound {
  Buffer samples;  // mono, kRate, -1..1, already normalised
  SampleSize size;
  bool loops;  // played over and over: built from whole periods
};

Sound MakeSound(int id);  // id 1..39

}  // namespace soundgen
