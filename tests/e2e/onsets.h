// Music as heard: a song of isolated notes on a steady beat, where each note starts in a
// recording of it, and how far those starts are from the beat once the first note is aligned.
#pragma once

#include <cstdint>
#include <vector>

namespace e2e {

// A Standard MIDI File of `notes` woodblock notes (a sharp start, a short ring), one every
// `beatMs` milliseconds of song time (500 or 250), nothing else; `notes` a multiple of four.
std::vector<std::uint8_t> IsolatedNotesSong(int notes, int beatMs);

// The first sample of each note in `samples` (mono, `rate` Hz), in milliseconds: where the
// sound first rises above a tenth of the loudest sample after at least `quietMs` below it. The
// same note played the same way crosses that level at the same place of its sound, so the
// distances between starts are the distances between the notes.
std::vector<double> OnsetsMs(const std::vector<float>& samples, int rate, double quietMs = 60);

struct BeatErrors {
  int notes = 0;      // onsets compared
  double p50 = 0;     // of |error|, milliseconds
  double p99 = 0;
  double worst = 0;
  double driftMs = 0;  // the mean error of the last tenth of the notes less that of the first
};

// Each onset's distance from its beat, the first onset taken as beat 0: onset i is due at
// onsets[0] + i * beatMs. Only the first `notes` onsets count (one pass of the song).
BeatErrors CompareWithBeats(const std::vector<double>& onsets, double beatMs, int notes);

}  // namespace e2e
