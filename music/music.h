// The background music as the rest of the program sees it: the music manager.
#pragma once

#include "platform/platform.h"

using namespace platform;

// One music file: its full path, built from the current directory at every start.
class MIDI_FILENAME {
 public:
  MIDI_FILENAME() = default;
  virtual ~MIDI_FILENAME() = default;

  char szPath[260] = {};
  LPCSTR lpszName = nullptr;  // the caller's bare name, not owned
};

class MIDI_MANAGER {
 public:
  MIDI_MANAGER() = default;
  virtual ~MIDI_MANAGER() = default;

  // All on the user-interface thread.
  void InitializeFileNames(const LPCSTR* names, HWND hwnd);
  void InitializedMIDI();
  void ActivateApp(BOOL active, HWND hwnd);
  void PlayCurrent();
  void StopMusic();

  int nCurrent = 0;
  MIDI_FILENAME aFiles[1];
  BOOL bActive = 0;
  BOOL bInitialized = 0;
  BOOL bWanted = 1;  // the parent wants music: without it nothing plays, activation or not
};

extern MIDI_MANAGER MidiManager;
extern const LPCSTR MidiFileNames[1];  // { "pwick7.mid" }
