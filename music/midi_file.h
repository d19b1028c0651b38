// The Standard MIDI File reader: a song is its header values plus every track's raw event
// bytes, checked once at load time so that the player can walk them without checking again.
#pragma once

#include "platform/platform.h"

using namespace platform;

struct MIDI_TRACK {
  LONG dwLength;       // bytes of event data
  BYTE* lpData;        // exactly dwLength bytes, owned
  BYTE* lpCursor;      // play time: next unread byte
  BYTE bStatus;        // play time: running status
  BOOL bDeltaLoaded;   // play time: fTicksToNext holds the next event's delta-time
  BOOL bEnded;         // play time: End of Track played
  float fTicksToNext;  // play time: MIDI ticks until the next event (overshoot carried)
  LONG dwTotalTicks;   // tick time of the End of Track event after a successful check
};

struct MIDI_FILE {
  HWND hwndOwner;
  HMIDIOUT hMidiOut;
  SHORT nFormat;
  SHORT nTracks;
  SHORT nDivision;       // ticks per quarter note
  LONG dwTempo;          // microseconds per quarter note
  MIDI_TRACK* lpTracks;  // nTracks records, owned; null when no song is loaded
  UINT uPeriod;
  BOOL bTimerRunning;
  UINT uTimerID;
};

// Loads `lpszName` into `lpFile` (zero-filled but for the fields the caller carries over).
// Returns null on success, or the failure message; the text stays valid until the next call.
// On failure the record holds no memory. Calls must not overlap.
const char* LoadMidiFile(LPCSTR lpszName, MIDI_FILE* lpFile);
void FreeMidiFile(MIDI_FILE* lpFile);
const char* CheckTrack(MIDI_FILE* lpFile, MIDI_TRACK* lpTrack, int nTrack);

// Bounded readers: -1 at the end of the data (ReadVarLen also for a value that would overflow).
int ReadByte(const BYTE** lplpCursor, const BYTE* lpEnd);
LONG ReadVarLen(const BYTE** lplpCursor, const BYTE* lpEnd);

WORD SwapWord(WORD w);
DWORD SwapDWord(DWORD dw);
