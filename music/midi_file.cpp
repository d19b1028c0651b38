// The Standard MIDI File reader.
#include "music/midi_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/shell.h"

namespace {

// Loads a Standard MIDI File into memory and checks each track as it is read, so a file that loads
// has only tracks whose events parse up to their end mark. LoadMidiFile reads the header and the
// track chunks and hands each track to CheckTrack, which walks it with the bounded cursor readers.
// Errors come back as message text and success as null. Formatted messages live in these two
// static buffers, so the next failure overwrites them; there are two because the load message is
// built from the track message.
char szTrackMessage[128];
char szLoadMessage[192];

const char* TrackMessage(const char* lpszFormat, int nTrack, const BYTE* lpCursor,
                         const BYTE* lpStart) {
  std::snprintf(szTrackMessage, sizeof szTrackMessage, lpszFormat, nTrack,
                static_cast<int>(lpCursor - lpStart));
  return szTrackMessage;
}

// Steps over `nBytes` bytes; false (with the cursor at the end) when the data ends first.
bool SkipBytes(const BYTE** lplpCursor, const BYTE* lpEnd, LONG nBytes) {
  // Compares with the bytes left before moving, so the cursor never passes the end. Callers have
  // already refused negative lengths.
  if (nBytes > lpEnd - *lplpCursor) {
    *lplpCursor = lpEnd;
    return false;
  }
  *lplpCursor += nBytes;
  return true;
}

// ReadFile also succeeds at the end of the file with fewer bytes, so the count is compared too.
bool ReadExactly(HANDLE hFile, void* lpBuffer, DWORD dwBytes) {
  DWORD dwRead = 0;
  return ReadFile(hFile, lpBuffer, dwBytes, &dwRead, nullptr) && dwRead == dwBytes;
}

// Bytes left in the file after the current position.
int64_t BytesLeft(HANDLE hFile) {
  DWORD dwHere = SetFilePointer(hFile, 0, nullptr, FILE_CURRENT);
  DWORD dwEnd = SetFilePointer(hFile, 0, nullptr, FILE_END);
  // The position goes back to where it was, because the caller reads the track data from there
  // next.
  SetFilePointer(hFile, static_cast<LONG>(dwHere), nullptr, FILE_BEGIN);
  if (dwHere == INVALID_SET_FILE_POINTER || dwEnd == INVALID_SET_FILE_POINTER) return -1;
  return static_cast<int64_t>(dwEnd) - static_cast<int64_t>(dwHere);
}

// FreeMidiFile looks at lpTracks even when the header was refused, so the record must come into
// LoadMidiFile with lpTracks null.
const char* FailLoad(HANDLE hFile, MIDI_FILE* lpFile, const char* lpszMessage) {
  CloseHandle(hFile);
  FreeMidiFile(lpFile);
  return lpszMessage;
}

}  // namespace

// The file stores numbers high byte first: a division of 96 is read as 0x6000 and swapped to
// 0x0060.
WORD SwapWord(WORD w) {
  return static_cast<WORD>((w >> 8) | (w << 8));
}

// Swaps the bytes within each half and exchanges the halves: 0x06000000 becomes 6.
DWORD SwapDWord(DWORD dw) {
  return (static_cast<DWORD>(SwapWord(static_cast<WORD>(dw & 0xFFFF))) << 16) |
         SwapWord(static_cast<WORD>(dw >> 16));
}

// The int result keeps the end mark -1 apart from the data byte 0xFF. At the end the cursor stays
// put.
int ReadByte(const BYTE** lplpCursor, const BYTE* lpEnd) {
  if (*lplpCursor >= lpEnd) return -1;
  return *(*lplpCursor)++;
}

// Each byte gives seven bits, high ones first, and a set top bit means another follows: 0x81 0x48
// is 1 * 128 + 72 = 200. Running out of data and too large a value both give -1.
LONG ReadVarLen(const BYTE** lplpCursor, const BYTE* lpEnd) {
  LONG lValue = 0;
  for (;;) {
    int nByte = ReadByte(lplpCursor, lpEnd);
    if (nByte < 0) return -1;
    // The bound keeps four bytes' worth (0x0FFFFFFF) and refuses a fifth significant one.
    if (lValue > 0x7FFFFF) return -1;
    lValue = (lValue << 7) | (nByte & 0x7F);
    if ((nByte & 0x80) == 0) return lValue;
  }
}

const char* CheckTrack(MIDI_FILE* lpFile, MIDI_TRACK* lpTrack, int nTrack) {
  (void)lpFile;
  const BYTE* lpStart = lpTrack->lpData;
  const BYTE* lpCursor = lpStart;
  const BYTE* lpEnd = lpStart + lpTrack->dwLength;
  int nRunningStatus = -1;
  int64_t llTotal = 0;
  lpTrack->dwTotalTicks = 0;

  for (;;) {
    LONG lDelta = ReadVarLen(&lpCursor, lpEnd);
    if (lDelta < 0) return TrackMessage(Text(IDS_MIDI_DELTA_TIME), nTrack, lpCursor, lpStart);
    llTotal += lDelta;
    if (llTotal > INT32_MAX)
      return TrackMessage(Text(IDS_MIDI_TOTAL_TICKS), nTrack, lpCursor, lpStart);
    lpTrack->dwTotalTicks = static_cast<LONG>(llTotal);

    int nFirst = ReadByte(&lpCursor, lpEnd);
    if (nFirst < 0) return TrackMessage(Text(IDS_MIDI_FIRST_BYTE), nTrack, lpCursor, lpStart);

    if (nFirst == 0xFF) {
      int nType = ReadByte(&lpCursor, lpEnd);
      if (nType < 0)
        return TrackMessage(Text(IDS_MIDI_META_SECOND_BYTE), nTrack, lpCursor, lpStart);
      if (nType == 0x2F) return nullptr;
      bool bTextLike = nType <= 0x06 || nType == 0x7F;
      LONG lLength = ReadVarLen(&lpCursor, lpEnd);
      if (lLength < 0)
        return TrackMessage(
            bTextLike ? Text(IDS_MIDI_META_VARIABLE_LENGTH) : Text(IDS_MIDI_META_LENGTH), nTrack,
            lpCursor, lpStart);
      if (!SkipBytes(&lpCursor, lpEnd, lLength))
        return TrackMessage(
            bTextLike ? Text(IDS_MIDI_META_VARIABLE_DATA) : Text(IDS_MIDI_META_DATA), nTrack,
            lpCursor, lpStart);
      continue;
    }
    if (nFirst == 0xF0 || nFirst == 0xF7) {
      LONG lLength = ReadVarLen(&lpCursor, lpEnd);
      if (lLength < 0)
        return TrackMessage(Text(IDS_MIDI_SYSEX_VARIABLE_LENGTH), nTrack, lpCursor, lpStart);
      if (!SkipBytes(&lpCursor, lpEnd, lLength))
        return TrackMessage(Text(IDS_MIDI_SYSEX_VARIABLE_DATA), nTrack, lpCursor, lpStart);
      continue;
    }
    if (nFirst >= 0xF1)
      return TrackMessage(Text(IDS_MIDI_INCORRECT_FIRST_BYTE), nTrack, lpCursor, lpStart);

    if (nFirst >= 0x80) {
      nRunningStatus = nFirst;
      int nData = ReadByte(&lpCursor, lpEnd);
      if (nData < 0 || nData >= 0x80)
        return TrackMessage(Text(IDS_MIDI_FIRST_DATA_BYTE), nTrack, lpCursor, lpStart);
    }
    // A data byte before any status byte is taken under a status of "none", which asks for a
    // second data byte like any two-byte message.
    int nKind = nRunningStatus < 0 ? 0 : (nRunningStatus >> 4);
    if (nKind == 0xC || nKind == 0xD) continue;
    int nSecond = ReadByte(&lpCursor, lpEnd);
    if (nSecond < 0 || nSecond >= 0x80)
      return TrackMessage(Text(IDS_MIDI_SECOND_DATA_BYTE), nTrack, lpCursor, lpStart);
  }
}

const char* LoadMidiFile(LPCSTR lpszName, MIDI_FILE* lpFile) {
  HANDLE hFile = CreateFileA(lpszName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE || hFile == nullptr) return Text(IDS_MIDI_CANNOT_OPEN);

  BYTE abHeader[14];
  if (!ReadExactly(hFile, abHeader, sizeof abHeader))
    return FailLoad(hFile, lpFile, Text(IDS_MIDI_FILE_HEADER));
  if (std::memcmp(abHeader, "RIFF", 4) == 0) {
    // 12 bytes of RIFF header and 8 of the first subchunk's header: 6 beyond what was read.
    SetFilePointer(hFile, 6, nullptr, FILE_CURRENT);
    if (!ReadExactly(hFile, abHeader, sizeof abHeader))
      return FailLoad(hFile, lpFile, Text(IDS_MIDI_FILE_HEADER));
  }
  DWORD dwHeaderLength;
  std::memcpy(&dwHeaderLength, abHeader + 4, 4);
  if (std::memcmp(abHeader, "MThd", 4) != 0 || SwapDWord(dwHeaderLength) != 6)
    return FailLoad(hFile, lpFile, Text(IDS_MIDI_HEADER_CHUNK));

  WORD wFormat, wTracks, wDivision;
  std::memcpy(&wFormat, abHeader + 8, 2);
  std::memcpy(&wTracks, abHeader + 10, 2);
  std::memcpy(&wDivision, abHeader + 12, 2);
  lpFile->nFormat = static_cast<SHORT>(SwapWord(wFormat));
  lpFile->nTracks = static_cast<SHORT>(SwapWord(wTracks));
  lpFile->nDivision = static_cast<SHORT>(SwapWord(wDivision));

  if (SwapWord(wDivision) & 0x8000) return FailLoad(hFile, lpFile, Text(IDS_MIDI_SMPTE));
  lpFile->dwTempo = 500000;
  if (lpFile->nFormat < 0 || lpFile->nFormat > 2 || (lpFile->nFormat == 0 && lpFile->nTracks != 1))
    return FailLoad(hFile, lpFile, Text(IDS_MIDI_INCONSISTENT_HEADER));
  if (lpFile->nFormat == 2) return FailLoad(hFile, lpFile, Text(IDS_MIDI_FORMAT));

  // A negative count cannot be allocated; a count of 0 still gets a (one-record) table so that
  // an empty song is told apart from a failed allocation.
  if (lpFile->nTracks < 0) return FailLoad(hFile, lpFile, Text(IDS_MIDI_NO_MEMORY));
  lpFile->lpTracks = static_cast<MIDI_TRACK*>(
      std::calloc(lpFile->nTracks > 0 ? lpFile->nTracks : 1, sizeof(MIDI_TRACK)));
  if (lpFile->lpTracks == nullptr) return FailLoad(hFile, lpFile, Text(IDS_MIDI_NO_MEMORY));

  for (int nTrack = 0; nTrack < lpFile->nTracks; ++nTrack) {
    MIDI_TRACK* lpTrack = &lpFile->lpTracks[nTrack];
    BYTE abChunk[8];
    if (!ReadExactly(hFile, abChunk, sizeof abChunk) || std::memcmp(abChunk, "MTrk", 4) != 0)
      return FailLoad(hFile, lpFile, Text(IDS_MIDI_TRACK_CHUNK));
    DWORD dwLength;
    std::memcpy(&dwLength, abChunk + 4, 4);
    dwLength = SwapDWord(dwLength);
    // The track keeps its length signed: from 2^31 up it is negative, a size no block can have.
    if (dwLength > INT32_MAX) return FailLoad(hFile, lpFile, Text(IDS_MIDI_NO_MEMORY));
    // A stated length beyond the end of the file would fail its read anyway; refusing it first
    // keeps a damaged header from asking for gigabytes.
    int64_t llLeft = BytesLeft(hFile);
    if (llLeft < 0 || static_cast<int64_t>(dwLength) > llLeft)
      return FailLoad(hFile, lpFile, Text(IDS_MIDI_TRACK_CHUNK));
    lpTrack->dwLength = static_cast<LONG>(dwLength);
    lpTrack->lpData = static_cast<BYTE*>(std::calloc(dwLength > 0 ? dwLength : 1, 1));
    if (lpTrack->lpData == nullptr) return FailLoad(hFile, lpFile, Text(IDS_MIDI_NO_MEMORY));
    if (!ReadExactly(hFile, lpTrack->lpData, dwLength))
      return FailLoad(hFile, lpFile, Text(IDS_MIDI_TRACK_CHUNK));
    const char* lpszTrack = CheckTrack(lpFile, lpTrack, nTrack);
    if (lpszTrack != nullptr) {
      std::snprintf(szLoadMessage, sizeof szLoadMessage, Text(IDS_MIDI_IN_FILE), lpszTrack);
      return FailLoad(hFile, lpFile, szLoadMessage);
    }
  }
  CloseHandle(hFile);
  return nullptr;
}

// Clearing lpTracks makes a second call do nothing. nTracks must still be the count the table was
// allocated with.
void FreeMidiFile(MIDI_FILE* lpFile) {
  if (lpFile->lpTracks == nullptr) return;
  // A partly loaded record has zero-filled tracks after the last one read: free(null) is fine.
  for (int nTrack = 0; nTrack < lpFile->nTracks; ++nTrack) {
    std::free(lpFile->lpTracks[nTrack].lpData);
    lpFile->lpTracks[nTrack].lpData = nullptr;
  }
  std::free(lpFile->lpTracks);
  lpFile->lpTracks = nullptr;
}
