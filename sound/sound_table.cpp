// The sound table and the three playing operations. The WAVE images are the program's own
// resources, located once at start-up and played straight from memory.
#include "sound/sound.h"

HGLOBAL hWave[SOUND_COUNT + 1];
const BYTE* lpWave[SOUND_COUNT + 1];

namespace {

// An id outside the table plays no sound, like a resource that was not found: the request then
// only stops what plays.
LPCSTR SoundImage(int id) {
  if (id < 1 || id > SOUND_COUNT) return nullptr;
  return reinterpret_cast<LPCSTR>(lpWave[id]);
}

}  // namespace

void LoadSounds(HINSTANCE instance) {
  for (int id = 1; id <= SOUND_COUNT; ++id) {
    HRSRC resource = FindResourceA(instance, MAKEINTRESOURCE(id), "WAVE");
    hWave[id] = LoadResource(instance, resource);
    lpWave[id] = static_cast<const BYTE*>(LockResource(hWave[id]));
  }
}

// The images belong to the program module; there is nothing to give back.
void ReleaseSounds() {}

void PlaySoundOnce(int id) {
  PlaySoundA(SoundImage(id), nullptr, SND_MEMORY | SND_ASYNC);
}

void PlaySoundLooped(int id) {
  PlaySoundA(SoundImage(id), nullptr, SND_MEMORY | SND_ASYNC | SND_LOOP);
}

void StopSound() {
  PlaySoundA(nullptr, nullptr, 0);
}
