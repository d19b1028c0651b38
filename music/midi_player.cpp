// The player: walks the checked track bytes on a periodic multimedia timer and sends their
// channel messages; when every track has ended it reloads the file and starts again. A song
// without an open output is loaded but not timed.
#include "music/midi_player.h"

namespace {

constexpr LONG kDefaultTempo = 500000;

// MIDI ticks per timer tick at the tempo in force now.
float StepTicks(const MIDI_FILE* lpFile) {
  return static_cast<float>(lpFile->uPeriod * 1000.0 * lpFile->nDivision / lpFile->dwTempo);
}

const BYTE* TrackEnd(const MIDI_TRACK* lpTrack) {
  return lpTrack->lpData + lpTrack->dwLength;
}

// The delta-time at the track's cursor, or -1 at the end of its bytes.
LONG ReadDelta(MIDI_TRACK* lpTrack) {
  const BYTE* lpCursor = lpTrack->lpCursor;
  LONG lDelta = ReadVarLen(&lpCursor, TrackEnd(lpTrack));
  lpTrack->lpCursor = const_cast<BYTE*>(lpCursor);
  return lDelta;
}

}  // namespace

void SendShortMessage(HMIDIOUT hOut, BYTE bKind, BYTE bChannel, BYTE bData1, BYTE bData2) {
  DWORD dwMessage = static_cast<DWORD>(bKind | bChannel) | (static_cast<DWORD>(bData1) << 8) |
                    (static_cast<DWORD>(bData2) << 16);
  midiOutShortMsg(hOut, dwMessage);
}

void SendShortMessage2(HMIDIOUT hOut, BYTE bKind, BYTE bChannel, BYTE bData1) {
  SendShortMessage(hOut, bKind, bChannel, bData1, 0);
}

MIDIMESSAGES::~MIDIMESSAGES() {
  ++nClosing;
  std::lock_guard lock(mtxSong);
  if (objFile.bTimerRunning) {
    timeKillEvent(objFile.uTimerID);
    timeEndPeriod(objFile.uPeriod);
    objFile.bTimerRunning = 0;
  }
  FreeMidiFile(&objFile);
}

HMIDIOUT MIDIMESSAGES::OpenMidiOut(int nDevice) {
  HMIDIOUT hOut = nullptr;
  if (midiOutOpen(&hOut, static_cast<UINT>(nDevice), 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
    return nullptr;
  midiOutReset(hOut);
  for (BYTE bChannel = 0; bChannel < 16; ++bChannel) {
    SendShortMessage2(hOut, 0xC0, bChannel, 0);
    Sleep(10);
  }
  return hOut;
}

void MIDIMESSAGES::PlayFile(LPCSTR lpszPath) {
  std::lock_guard lock(mtxSong);
  PlayFileLocked(lpszPath);
}

BOOL MIDIMESSAGES::PlayFileLocked(LPCSTR lpszPath) {
  MIDI_FILE objNew = {};
  objNew.hMidiOut = objFile.hMidiOut;
  objNew.hwndOwner = objFile.hwndOwner;
  LPCSTR lpszLoad = lpszPath != nullptr ? lpszPath : lpszFileName;
  if (lpszLoad == nullptr || LoadMidiFile(lpszLoad, &objNew) != nullptr) return 0;
  if (lpszPath != nullptr) lpszFileName = lpszPath;

  StopPlaybackLocked();
  FreeMidiFile(&objFile);
  objFile = objNew;

  TIMECAPS tc = {};
  timeGetDevCaps(&tc, sizeof tc);
  objFile.uPeriod = tc.wPeriodMin;
  RewindSong(&objFile);
  // Without an output nobody would hear the song: it stays loaded and stopped, and no timer
  // wakes the book for it. The next activation opens a device and starts it from its beginning,
  // which is all a song that played silently meanwhile would have given.
  if (objFile.hMidiOut == nullptr) return 1;
  timeBeginPeriod(objFile.uPeriod);
  objFile.bTimerRunning = 1;
  objFile.uTimerID = timeSetEvent(objFile.uPeriod, 0, TimerTick, reinterpret_cast<DWORD_PTR>(this),
                                  TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
  return 1;
}

void MIDIMESSAGES::StopPlayback() {
  std::lock_guard lock(mtxSong);
  StopPlaybackLocked();
}

void MIDIMESSAGES::StopPlaybackLocked() {
  if (!objFile.bTimerRunning) return;
  // Waits for a tick in progress; that tick cannot be waiting for mtxSong, it skips instead.
  timeKillEvent(objFile.uTimerID);
  timeEndPeriod(objFile.uPeriod);
  midiOutReset(objFile.hMidiOut);
  Sleep(10);
  objFile.bTimerRunning = 0;
}

void MIDIMESSAGES::CloseDevice() {
  ++nClosing;
  {
    std::lock_guard lock(mtxSong);
    StopPlaybackLocked();
    if (objFile.hMidiOut != nullptr) {
      midiOutClose(objFile.hMidiOut);
      FreeMidiFile(&objFile);
      objFile.hMidiOut = nullptr;
    }
  }
  --nClosing;
}

void MIDIMESSAGES::RewindSong(MIDI_FILE* lpFile) {
  lpFile->dwTempo = kDefaultTempo;
  for (int nTrack = 0; nTrack < lpFile->nTracks; ++nTrack) {
    MIDI_TRACK* lpTrack = &lpFile->lpTracks[nTrack];
    lpTrack->lpCursor = lpTrack->lpData;
    lpTrack->bDeltaLoaded = 0;
    lpTrack->bEnded = 0;
    lpTrack->fTicksToNext = 0;
  }
}

// The song was checked at load time, yet every read stays inside the track's bytes: a read that
// would pass its end (a bare End of Track type at the very end) ends the track.
BOOL MIDIMESSAGES::PlayEvent(MIDI_FILE* lpFile, int nTrack) {
  MIDI_TRACK* lpTrack = &lpFile->lpTracks[nTrack];
  const BYTE* lpCursor = lpTrack->lpCursor;
  const BYTE* lpEnd = TrackEnd(lpTrack);
  int nFirst = ReadByte(&lpCursor, lpEnd);

  if (nFirst == 0xFF) {
    int nType = ReadByte(&lpCursor, lpEnd);
    LONG lLength = ReadVarLen(&lpCursor, lpEnd);
    if (nType == 0x2F || nType < 0 || lLength < 0 || lLength > lpEnd - lpCursor) {
      lpTrack->bEnded = 1;
    } else {
      // A Set Tempo of other than three bytes still takes its first three; one of 0 would stop
      // the song for good, so it is ignored.
      if (nType == 0x51 && lLength >= 3) {
        LONG lTempo = (lpCursor[0] << 16) | (lpCursor[1] << 8) | lpCursor[2];
        if (lTempo > 0) lpFile->dwTempo = lTempo;
      }
      lpCursor += lLength;
    }
  } else if (nFirst >= 0xF0) {
    LONG lLength = ReadVarLen(&lpCursor, lpEnd);
    if (lLength < 0 || lLength > lpEnd - lpCursor)
      lpTrack->bEnded = 1;
    else
      lpCursor += lLength;
  } else if (nFirst < 0) {
    lpTrack->bEnded = 1;
  } else {
    int nData1 = nFirst;
    if (nFirst >= 0x80) {
      lpTrack->bStatus = static_cast<BYTE>(nFirst);
      nData1 = ReadByte(&lpCursor, lpEnd);
    }
    int nKind = lpTrack->bStatus >> 4;
    int nData2 = (nKind == 0xC || nKind == 0xD) ? 0 : ReadByte(&lpCursor, lpEnd);
    if (nData1 < 0 || nData2 < 0) {
      lpTrack->bEnded = 1;
    } else {
      SendShortMessage(lpFile->hMidiOut, lpTrack->bStatus & 0xF0, lpTrack->bStatus & 0x0F,
                       static_cast<BYTE>(nData1), static_cast<BYTE>(nData2));
    }
  }
  lpTrack->lpCursor = const_cast<BYTE*>(lpCursor);
  return lpTrack->bEnded;
}

void MIDIMESSAGES::TimerTick(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1,
                             DWORD_PTR dw2) {
  (void)uMsg, (void)dw1, (void)dw2;
  reinterpret_cast<MIDIMESSAGES*>(dwUser)->Tick(uTimerID);
}

void MIDIMESSAGES::Tick(UINT uTimerID) {
  std::unique_lock lock(mtxSong, std::try_to_lock);
  if (!lock.owns_lock()) return;  // a play, stop or close is under way
  if (!objFile.bTimerRunning || uTimerID != objFile.uTimerID) return;

  int nRunning = 0;
  for (int nTrack = 0; nTrack < objFile.nTracks; ++nTrack) {
    MIDI_TRACK* lpTrack = &objFile.lpTracks[nTrack];
    if (lpTrack->bEnded) continue;
    ++nRunning;
    if (!lpTrack->bDeltaLoaded) {
      LONG lDelta = ReadDelta(lpTrack);
      lpTrack->fTicksToNext = static_cast<float>(lDelta < 0 ? 0 : lDelta);
      lpTrack->bDeltaLoaded = 1;
    } else {
      lpTrack->fTicksToNext -= StepTicks(&objFile);
    }
    while (lpTrack->fTicksToNext <= 0) {
      if (PlayEvent(&objFile, nTrack)) {
        --nRunning;
        break;
      }
      LONG lDelta = ReadDelta(lpTrack);
      if (lDelta < 0) {
        lpTrack->bEnded = 1;
        --nRunning;
        break;
      }
      lpTrack->fTicksToNext += static_cast<float>(lDelta);
    }
  }
  if (nRunning > 0) return;

  timeKillEvent(uTimerID);
  if (nClosing.load() != 0) return;  // the close that waits for us stops and releases the song
  // A reload that fails leaves the music silent: reset the output and release the period.
  if (!PlayFileLocked(nullptr)) StopPlaybackLocked();
}
