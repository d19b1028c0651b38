// Sound effects: the sound table, the playing operations, the effect schedule of the fill and
// the clear, and the choice of the fill's start sound.
#pragma once

#include "platform/platform.h"

using namespace platform;

inline constexpr int SOUND_FILL_LOOP = 35;
inline constexpr int SOUND_CLEAR_LOOP = 36;
inline constexpr int SOUND_CLEAR_START = 37;
inline constexpr int SOUND_CLICK = 38;

void LoadSounds(HINSTANCE instance);
void ReleaseSounds();
void PlaySoundOnce(int id);
void PlaySoundLooped(int id);
void StopSound();
DWORD BeginEffectSound(int startSound);
void TickEffectSound(DWORD tick, int loopSound);
void EndEffectSound();
int PickFillSound();
