// The effect-sound schedule shared by the fill and the clear: a start sound, and once the
// animation has run for LOOP_SOUND_DELAY ms, a loop sound until it ends.
#include "sound/sound.h"

int bSoundLooping = 0;
DWORD dwLoopSoundTime = 0;

DWORD BeginEffectSound(int startSound) {
  PlaySoundOnce(startSound);
  bSoundLooping = 0;
  const DWORD tick = GetTickCount();
  dwLoopSoundTime = tick + LOOP_SOUND_DELAY;
  return tick;
}

void TickEffectSound(DWORD tick, int loopSound) {
  // Compared as a signed difference, so an animation running while the tick count wraps (after
  // 49.7 days) still gets its loop sound on time.
  if (bSoundLooping == 0 && static_cast<LONG>(tick - dwLoopSoundTime) > 0) {
    PlaySoundLooped(loopSound);
    bSoundLooping = 1;
  }
}

// Without a loop the start sound is left to play to its end.
void EndEffectSound() {
  if (bSoundLooping == 1) StopSound();
}
