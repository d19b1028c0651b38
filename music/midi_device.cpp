// Choosing and opening the MIDI output device.
#include <cstdint>
#include <cstring>

#include "music/midi_player.h"
#include "shell/shell.h"

void MIDIMESSAGES::User_Opendevice(HWND hwnd) {
  LogMessage("MIDIMESSAGES::User_Opendevice objFile.hMidiOut %i",
             static_cast<int>(reinterpret_cast<std::intptr_t>(objFile.hMidiOut)));
  if (objFile.hMidiOut != nullptr) return;
  ChooseDevice();
  // The opening pauses run without the song's lock, so a silent song keeps ticking meanwhile.
  HMIDIOUT hOut = OpenMidiOut(nDeviceID);
  std::lock_guard lock(mtxSong);
  objFile.hwndOwner = hwnd;
  objFile.hMidiOut = hOut;
}

// The first device whose name does not contain "401" (a device family that played the music
// badly), or the mapper when there is none.
void MIDIMESSAGES::ChooseDevice() {
  UINT uDevices = midiOutGetNumDevs();
  for (UINT uDevice = 0; uDevice < uDevices; ++uDevice) {
    MIDIOUTCAPSA caps = {};
    if (midiOutGetDevCapsA(uDevice, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
    caps.szPname[MAXPNAMELEN - 1] = '\0';
    if (std::strstr(caps.szPname, "401") == nullptr) {
      nDeviceID = static_cast<int>(uDevice);
      return;
    }
  }
  nDeviceID = -1;
}
