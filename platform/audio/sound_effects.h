// A parent's "no sounds": PlaySoundA answers and is recorded as ever (the program behaves the
// same), but its channel never joins the mix, so nothing is heard.
#pragma once

namespace platform::audio {

// Called before the first sound is played.
void SilenceSoundEffects();
// While the program runs (a parent's change): the channel leaves the mix or joins it again.
void HearSoundEffects(bool heard);
// How loud the sound effects are heard: 0 to 100 per cent of their own level.
void SetSoundEffectsVolume(int percent);

}  // namespace platform::audio
