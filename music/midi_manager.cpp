// The music manager: ties the background music to the program's life and activation.
#include <cstdio>
#include <cstring>

#include "music/midi_player.h"
#include "music/music.h"
#include "shell/shell.h"

// The book's one song, beside the program in its folder.
const LPCSTR MidiFileNames[1] = {"pwick7.mid"};

// Defined in this order so that the player outlives the manager at exit.
MIDIMESSAGES MidiPlayer;
MIDI_MANAGER MidiManager;

void MIDI_MANAGER::InitializeFileNames(const LPCSTR* names, HWND hwnd) {
  LogMessage("MIDI_MANAGER::InitializeFileNames");
  MIDI_FILENAME& entry = aFiles[0];
  entry.lpszName = names[0];

  // The directory is taken afresh every time. The separator is the platform's own: its file
  // calls take POSIX paths, where a backslash would be part of the file's name. A directory that
  // cannot be read, or a path that would not fit, leaves the path empty: the song then simply
  // does not load.
  char szDirectory[260] = {};
  char szPath[sizeof entry.szPath] = {};
  DWORD dwLength = GetCurrentDirectoryA(sizeof szDirectory, szDirectory);
  if (dwLength > 0 && dwLength < sizeof szDirectory) {
    int nLength = std::snprintf(szPath, sizeof szPath, "%s/%s", szDirectory, entry.lpszName);
    if (nLength < 0 || nLength >= static_cast<int>(sizeof szPath)) szPath[0] = '\0';
  }
  // The player may be reading the path for a restart on the timer thread: write only a change.
  if (std::strcmp(szPath, entry.szPath) != 0) std::memcpy(entry.szPath, szPath, sizeof szPath);

  MidiPlayer.User_Opendevice(hwnd);
  PlayCurrent();
}

void MIDI_MANAGER::InitializedMIDI() {
  bInitialized = 1;
}

void MIDI_MANAGER::ActivateApp(BOOL active, HWND hwnd) {
  bActive = active;
  LogMessage("MIDI_MANAGER::ActivateApp %i", active);
  if (active == 0)
    StopMusic();
  else if (bInitialized == 1)
    InitializeFileNames(MidiFileNames, hwnd);
}

void MIDI_MANAGER::PlayCurrent() {
  if (bActive && bWanted) MidiPlayer.PlayFile(aFiles[nCurrent].szPath);
}

void MIDI_MANAGER::StopMusic() {
  MidiPlayer.CloseDevice();
}
