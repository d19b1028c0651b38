// A program global built before the platform's own state and destroyed after it would be: its
// destructor ends a timer-resolution request, pauses, closes a kernel handle, deletes a font and
// resets and closes a MIDI device, as the music player, the instance guard and the font sets do
// at exit. The process must end with status 0, whatever order the statics go in.
#include <unistd.h>

#include <memory>

#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/midi/recording_device.h"
#include "platform/mmsystem.h"

using namespace platform;

namespace {

// Each failed call ends the process with its own status, so a failure says which one.
void Expect(bool ok, int status) {
  if (!ok) _exit(status);
}

class LateUser {
 public:
  // Nothing of the platform is touched here: its state is made on first use, in main.
  LateUser() = default;
  ~LateUser() {
    Expect(timeEndPeriod(1) == TIMERR_NOERROR, 10);
    const DWORD before = GetTickCount();
    Sleep(20);
    Expect(GetTickCount() != before, 11);
    Expect(CloseHandle(mutex) == TRUE, 12);
    Expect(DeleteObject(font) == TRUE, 13);
    Expect(midiOutReset(out) == MMSYSERR_NOERROR, 14);
    Expect(midiOutClose(out) == MMSYSERR_NOERROR, 15);
  }

  HANDLE mutex = nullptr;
  HFONT font = nullptr;
  HMIDIOUT out = nullptr;
};

LateUser lateUser;

}  // namespace

int main() {
  midi::AddDevice(std::make_unique<midi::RecordingDevice>("probe"));
  Expect(timeBeginPeriod(1) == TIMERR_NOERROR, 2);
  Expect(GetTickCount() < 0xFFFFFFFF, 3);
  lateUser.mutex = CreateMutexA(nullptr, FALSE, nullptr);
  Expect(lateUser.mutex != nullptr, 4);
  lateUser.font = CreateFontA(-13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "arial");
  Expect(lateUser.font != nullptr, 5);
  Expect(midiOutOpen(&lateUser.out, 0, 0, 0, CALLBACK_NULL) == MMSYSERR_NOERROR, 6);
  return 0;
}
