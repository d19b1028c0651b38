// The player: the program's own sequencer, playing one song on a periodic multimedia timer, and
// the MIDI output it owns.
#pragma once

#include <atomic>
#include <mutex>

#include "music/midi_file.h"

class MIDIMESSAGES {
 public:
  MIDIMESSAGES() = default;
  MIDIMESSAGES(const MIDIMESSAGES&) = delete;
  MIDIMESSAGES& operator=(const MIDIMESSAGES&) = delete;
  // Stops the timer first, so that no tick can reach a dead object at exit.
  virtual ~MIDIMESSAGES();

  // User-interface thread. A null path reloads lpszFileName.
  void PlayFile(LPCSTR lpszPath);
  void StopPlayback();
  void CloseDevice();
  HMIDIOUT OpenMidiOut(int nDevice);
  void User_Opendevice(HWND hwnd);  // midi_device.cpp
  void ChooseDevice();              // midi_device.cpp

  // The periodic timer's callback; `dwUser` is the MIDIMESSAGES object.
  static void TimerTick(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1, DWORD_PTR dw2);
  void RewindSong(MIDI_FILE* lpFile);
  BOOL PlayEvent(MIDI_FILE* lpFile, int nTrack);

  MIDI_FILE objFile = {};
  int nDeviceID = 0;
  LPCSTR lpszFileName = nullptr;

 private:
  // Each runs with mtxSong held by the caller.
  BOOL PlayFileLocked(LPCSTR lpszPath);
  void StopPlaybackLocked();
  void Tick(UINT uTimerID);

  // Held by play, stop and close on the user-interface thread and by a tick; a tick that finds
  // it taken skips, so a stop can wait for the timer while holding it.
  std::mutex mtxSong;
  std::atomic<int> nClosing{0};  // a close is waiting: a tick must not restart the song
};

// The one player, beside MidiManager.
extern MIDIMESSAGES MidiPlayer;

// Pack a channel message (status + data1 * 256 + data2 * 65536) and send it.
void SendShortMessage(HMIDIOUT hOut, BYTE bKind, BYTE bChannel, BYTE bData1, BYTE bData2);
void SendShortMessage2(HMIDIOUT hOut, BYTE bKind, BYTE bChannel, BYTE bData1);
