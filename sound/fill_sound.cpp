// The choice of the fill's start sound: the 34 sounds in shuffled order, none again before every
// one has been heard in the current cycle.
#include <cstring>

#include "sound/sound.h"

int anFillSoundMarks[FILL_SOUND_COUNT + 1];

namespace {

int NextId(int id) {
  return id % FILL_SOUND_COUNT + 1;
}

int Mark(int id) {
  anFillSoundMarks[id] = 1;
  return id;
}

}  // namespace

// Not uniform over the unplayed sounds: it takes the first unplayed id at or above a uniformly
// drawn one, wrapping.
int PickFillSound() {
  int nCandidate = RandomSource.Next(1, FILL_SOUND_COUNT);
  if (anFillSoundMarks[nCandidate] == 0) return Mark(nCandidate);
  const int nFirstDraw = nCandidate;
  for (;;) {
    nCandidate = NextId(nCandidate);
    if (nCandidate == nFirstDraw) {
      // Every sound has been heard: a new cycle, which never opens with the sound drawn first.
      std::memset(anFillSoundMarks, 0, sizeof anFillSoundMarks);
      do {
        nCandidate = RandomSource.Next(1, FILL_SOUND_COUNT);
      } while (nCandidate == nFirstDraw);
      return Mark(nCandidate);
    }
    if (anFillSoundMarks[nCandidate] == 0) return Mark(nCandidate);
  }
}
