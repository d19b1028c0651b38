// Sound effects: the sound table, the playing operations, the effect schedule of the fill and
// the clear, and the choice of the fill's start sound.
#pragma once

#include "platform/platform.h"

using namespace platform;

inline constexpr int SOUND_FILL_LOOP = 35;
inline constexpr int SOUND_CLEAR_LOOP = 36;
inline constexpr int SOUND_CLEAR_START = 37;
inline constexpr int SOUND_CLICK = 38;
inline constexpr int SOUND_UNDO = 39;  // undo and redo on Ctrl+Z and Ctrl+Y

inline constexpr int SOUND_COUNT = 39;          // WAVE resources 1..39; entry 0 is never used
inline constexpr int FILL_SOUND_COUNT = 34;     // the fill start sounds 1..34
inline constexpr DWORD LOOP_SOUND_DELAY = 450;  // ms after its start the loop takes over

void LoadSounds(HINSTANCE instance);
void ReleaseSounds();
void PlaySoundOnce(int id);
void PlaySoundLooped(int id);
void StopSound();
DWORD BeginEffectSound(int startSound);
void TickEffectSound(DWORD tick, int loopSound);
void EndEffectSound();
int PickFillSound();

// The sound table, filled once by LoadSounds: resource handle and image of each sound.
extern HGLOBAL hWave[SOUND_COUNT + 1];
extern const BYTE* lpWave[SOUND_COUNT + 1];

// The effect-sound state of the running fill or clear.
extern int bSoundLooping;
extern DWORD dwLoopSoundTime;

// 1 for each fill start sound already played in the current cycle (index 0 unused).
extern int anFillSoundMarks[FILL_SOUND_COUNT + 1];

// The random draws behind the choice of the fill start sound. Seeded from timeGetTime when it
// is made, and again after every 1000 draws.
class RANDOM_SOURCE {
 public:
  RANDOM_SOURCE();
  virtual ~RANDOM_SOURCE();
  int Next(int lower, int upper);  // lower..upper inclusive

 private:
  int nDrawCount;  // draws since the last seeding
};

extern RANDOM_SOURCE RandomSource;
