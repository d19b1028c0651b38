// The default beep of MessageBeep: a short, soft two-note chime through the mixer.
#pragma once

namespace platform::audio {

// Starts the chime (again, from its beginning, when it is already sounding). Any thread.
void Beep();

}  // namespace platform::audio
