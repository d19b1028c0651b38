// Files, global memory, the named mutex and the shared first-window slot, ticks, the current
// directory, the last-error code and the classic 15-bit pseudo-random generator.
#pragma once

#include "platform/cheap_checks.h"
#include "platform/types.h"

namespace platform {

// ---- Errors ---------------------------------------------------------------------------------
inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_GEN_FAILURE = 31;
inline constexpr DWORD ERROR_LOCK_VIOLATION = 33;
inline constexpr DWORD ERROR_NOT_SUPPORTED = 50;
inline constexpr DWORD ERROR_FILE_EXISTS = 80;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_DISK_FULL = 112;
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;
inline constexpr DWORD ERROR_INVALID_FLAGS = 1004;
inline constexpr DWORD ERROR_NEGATIVE_SEEK = 131;
inline constexpr DWORD ERROR_NOT_LOCKED = 158;
inline constexpr DWORD ERROR_ALREADY_EXISTS = 183;
inline constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
inline constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
inline constexpr DWORD ERROR_NOT_OWNER = 288;
DWORD GetLastError();
void SetLastError(DWORD error);

// ---- Plain file calls -----------------------------------------------------------------------
inline constexpr int OF_READ = 0x0000;
inline constexpr int OF_WRITE = 0x0001;
inline constexpr int OF_READWRITE = 0x0002;
inline constexpr int OF_SHARE_EXCLUSIVE = 0x0010;
inline constexpr int OF_SHARE_DENY_WRITE = 0x0020;
inline constexpr int OF_SHARE_DENY_READ = 0x0030;
inline constexpr int OF_SHARE_DENY_NONE = 0x0040;
inline constexpr int FILE_BEGIN = 0;
inline constexpr int FILE_CURRENT = 1;
inline constexpr int FILE_END = 2;

// An HFILE is a POSIX file descriptor (close-on-exec). The share flags of _lopen are accepted
// but not enforced: Linux has no mandatory sharing modes, so another process may still open
// the file. Reads and writes loop over short transfers and interrupted calls; every failure
// returns the classic failure value and sets the last error.
// Every open is non-blocking and only a regular file is taken: a FIFO, a device or a folder
// under the name fails with ERROR_ACCESS_DENIED instead of hanging or feeding endless bytes.
HFILE _lopen(LPCSTR path, int mode);  // an existing file; OF_READ, OF_WRITE or OF_READWRITE
// Create or truncate, open for reading and writing; mode 0644 less the umask (the attribute,
// read-only or hidden on the classic platform, is ignored).
HFILE _lcreat(LPCSTR path, int attribute);
LONG _llseek(HFILE file, LONG offset, int origin);
UINT _lread(HFILE file, LPVOID buffer, UINT bytes);  // HFILE_ERROR cast to UINT on failure
LONG _hread(HFILE file, LPVOID buffer, LONG bytes);
UINT _lwrite(HFILE file, LPCSTR buffer, UINT bytes);
LONG _hwrite(HFILE file, LPCSTR buffer, LONG bytes);
HFILE _lclose(HFILE file);

// Beyond the classic set: a save that can never leave a half-written file behind.
// CreateSaveFileA opens a file to write the whole new content of `path` into; CommitSaveFile
// makes that content the file's, AbandonSaveFile leaves the file as it was. The content goes to
// a new temporary file beside the file (created exclusively, never through a link, named
// "<name>.XXXXXX.tmp", with the file's permission bits and owner), which replaces the file in
// one rename once it is on the disk. A symbolic link is resolved first: its target is saved
// and the link stays. Where the folder refuses new files but the file itself may be written,
// or the file belongs to another user (a new file would change hands), the content is written
// into the file in place instead. A file the user may not write, a read-only file (one without
// any write permission bit: refused to root too, who could write it, because its owner made it
// so on purpose) and anything that is not a regular file are refused with ERROR_ACCESS_DENIED
// and left alone (GetFileAttributesA tells them apart); a full disk gives ERROR_DISK_FULL and
// leaves the old file and no temporary file behind.
HFILE CreateSaveFileA(LPCSTR path);
BOOL CommitSaveFile(HFILE file);  // closes the file in either case
void AbandonSaveFile(HFILE file);
// Removes the temporary files a save of `path` left when its process was killed (those of
// our own naming only, beside the link's target too); returns how many went.
int RemoveStaleSaveFilesA(LPCSTR path);
BOOL DeleteFileA(LPCSTR path);

// What stands under `path`, links followed: FILE_ATTRIBUTE_DIRECTORY for a folder,
// FILE_ATTRIBUTE_DEVICE for anything else that is not a regular file (a FIFO, a socket, a
// device), FILE_ATTRIBUTE_NORMAL for a regular file, with FILE_ATTRIBUTE_READONLY added when
// it has no write permission bit at all. INVALID_FILE_ATTRIBUTES with ERROR_FILE_NOT_FOUND (or
// ERROR_PATH_NOT_FOUND) when nothing is there, ERROR_ACCESS_DENIED when it may not be looked at.
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
inline constexpr DWORD FILE_ATTRIBUTE_DEVICE = 0x40;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
DWORD GetFileAttributesA(LPCSTR path);

// Beyond the classic set: a lock that keeps a folder to one process, whatever else happens.
// Takes an exclusive advisory lock (flock) on the file `path`, created when missing (mode 0644
// less the umask, never through a symbolic link), or, where the folder takes no new file and
// the file is not there, on the folder that would hold it. The lock lasts until CloseHandle or
// the end of the process, however it ends: the kernel drops it even after a crash or kill -9.
// Only other takers of the same lock are kept out; nothing stops a plain open of the folder.
// Another holder: null with ERROR_LOCK_VIOLATION. A file system that keeps no locks: null
// with ERROR_NOT_SUPPORTED. On NFS the kernel passes the lock to the server (as a lock on the
// whole file), so copies on two computers exclude each other where the server's lock manager
// runs; mounted with `nolock`, the lock only holds among this computer's processes.
HANDLE CreateFolderLockA(LPCSTR path);

// Test hook: after `bytes` more bytes have gone out through the file calls, a write writes
// only up to that point and then fails as the fault says (ERROR_DISK_FULL, ERROR_GEN_FAILURE
// for an input/output error), and so does every later write and every flush of a save; or the
// process is killed there (SIGKILL), as a power cut or kill -9 would end it. FILE_FAULT_NONE
// restores normal behaviour.
enum FILE_FAULT { FILE_FAULT_NONE, FILE_FAULT_DISK_FULL, FILE_FAULT_IO_ERROR, FILE_FAULT_KILL };
void FileFaultAfterBytes(long long bytes, FILE_FAULT fault);

inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;
inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;
inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;

// The share mode, security, flags and template are accepted and ignored (no sharing modes on
// Linux); CREATE_ALWAYS and OPEN_ALWAYS set ERROR_ALREADY_EXISTS when the file was there.
// ReadFile reads synchronously only (no overlapped record) and succeeds with 0 bytes at the end.
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD shareMode, void* security, DWORD creation,
                   DWORD flags, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytes, DWORD* bytesRead, void* overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
BOOL CloseHandle(HANDLE handle);  // files and mutexes
// ---- Finding files ----------------------------------------------------------------------------
inline constexpr DWORD ERROR_NO_MORE_FILES = 18;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr int MAX_PATH = 260;

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};

// The pattern is an optional folder path and a last part with the wildcards * and ? (nothing
// else is special). The folder is read once, when the search starts; names come in the folder's
// own order, never "." or "..". Only the name, the size and the attribute (directory or normal)
// are filled: Linux keeps no creation time nor short names. No match is INVALID_HANDLE_VALUE
// with ERROR_FILE_NOT_FOUND; the end of the names is FALSE with ERROR_NO_MORE_FILES.
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* found);
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* found);
BOOL FindClose(HANDLE search);

// The length without the terminator; when the buffer is too small (or null), the size needed
// including the terminator; 0 on failure.
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);

// ---- The program's start ---------------------------------------------------------------------
// Beyond the classic set. What the platform's entry hands the program: the words of its command
// line after the program's name, and the user's configuration folder (where the program keeps
// its own settings). A program run by a test host gets neither unless the test gives them.
int GetProgramArgCount();
LPCSTR GetProgramArg(int index);  // 0 <= index < GetProgramArgCount()
// The folder without a trailing slash; its length, or the size needed with the terminator when
// the buffer is too small; 0 when the user has no configuration folder to be found.
DWORD GetConfigFolderA(DWORD bufferLength, LPSTR buffer);
// The system's configuration folders (a school's or a family's settings for every account),
// most important first, as $XDG_CONFIG_DIRS lists them (/etc/xdg when it lists none); a program
// run by a test host gets none unless the test gives them.
int GetSystemConfigFolderCount();
LPCSTR GetSystemConfigFolder(int index);  // 0 <= index < GetSystemConfigFolderCount()

// What the program asks of the platform once it has read its settings: the display, in the
// mode chosen, and the devices. A test host is already up and takes the choices as they are.
struct START_DEVICES {
  BOOL bWindow;        // a framed window of whole multiples of 800 x 600, not the full screen
  BOOL bSharpScaling;  // the full screen enlarged by whole multiples only
  BOOL bMusic;         // MIDI devices for the music; without them the song never plays
  BOOL bSounds;        // the sound effects are heard
  UINT uMusicVolume = 100;   // per cent of the music's own level
  UINT uSoundsVolume = 100;  // per cent of the sound effects' own level
};
// TRUE when everything is up; FALSE when no display could be opened, with one line saying why
// in `error` (cut to `errorLength`).
BOOL StartDevicesA(const START_DEVICES* devices, LPSTR error, DWORD errorLength);
// The same choices while the program runs (a parent changed them): the display switched between
// full screen and a window or rescaled, the music devices there once music is wanted, the
// sound effects heard or not. FALSE when the display could not switch (the rest is done). A
// test host takes the choices as they are.
BOOL ChangeDevicesA(const START_DEVICES* devices);

// ---- Global memory --------------------------------------------------------------------------
inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// With GMEM_FIXED the handle is the block's address, as on the classic platform.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
LPVOID GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
HGLOBAL GlobalFree(HGLOBAL mem);  // null on success
HGLOBAL GlobalHandle(LPCVOID pointer);
// Test hooks: the next `count` GlobalAlloc calls fail (0 restores normal behaviour); or, after
// `succeeding` more allocations that work, the following `count` fail.
void GlobalFailNextAllocations(int count);
void GlobalFailAllocationsAfter(int succeeding, int count);
int GlobalLiveBlockCount();

// ---- Named mutex and the first copy's window ------------------------------------------------
// A named mutex is a Unix socket named after the mutex, in $XDG_RUNTIME_DIR when that is a
// folder only the user can enter (an abstract name with the user id in it otherwise); creating
// one that another process of the user holds returns a handle and sets ERROR_ALREADY_EXISTS.
// The call never waits more than about a second for the holder, and a holder of another user
// is never taken for one (the name then counts as free).
HANDLE CreateMutexA(void* security, BOOL initialOwner, LPCSTR name);
BOOL ReleaseMutex(HANDLE mutex);

// A window handle kept where every copy of the program can read it, like a variable in a data
// section shared between processes. The copy that holds the named mutex serves it; a copy whose
// CreateMutexA found ERROR_ALREADY_EXISTS reads a handle on which IsIconic, ShowWindow,
// SetForegroundWindow and EnableWindow act on the first copy's window (only peers of the same
// user are served).
class SHARED_HWND {
 public:
  SHARED_HWND() = default;
  SHARED_HWND(const SHARED_HWND&) = delete;
  SHARED_HWND& operator=(const SHARED_HWND&) = delete;
  SHARED_HWND& operator=(HWND hwnd);
  operator HWND() const;

 private:
  HWND m_local = nullptr;
};

// ---- Time -----------------------------------------------------------------------------------
// Milliseconds since start, advancing in steps of 1/64 s (15.625 ms), the classic system tick:
// whole milliseconds of tick k, k * 15.625 rounded down. Wraps after 49.7 days like the classic
// one. Inline, from the shared tick count: the fill reads it once per pixel.
inline DWORD GetTickCount() {
  return static_cast<DWORD>(detail::ReadTick() * 125 / 8);
}
void Sleep(DWORD ms);
// Beyond the classic set: sleeps until GetTickCount() has reached `tick` and returns the count
// then. The comparison is the classic unsigned one (a tick up to 2^31 ms in the past counts as
// reached, so a wrapped count is no problem). Nothing is looked at meanwhile, no message
// either, which is what a loop polling GetTickCount did, minus the processor it burnt.
DWORD SleepUntilTick(DWORD tick);

// ---- The classic 15-bit pseudo-random generator ---------------------------------------------
inline constexpr int RAND_MAX_15 = 0x7FFF;
void srand15(unsigned int seed);
int rand15();  // 0..32767

// ---- Code pages -----------------------------------------------------------------------------
// Text in UTF-8 (CP_UTF8, and CP_ACP: the A calls' 8-bit text is UTF-8, as a process whose
// active code page is UTF-8 has it) or in the classic Western code page (CP_WESTERN, which old
// files may hold) to UTF-16. A count of -1 takes the terminator too; a wideCount of 0 asks for the
// length. A byte that starts no UTF-8 character becomes U+FFFD, or with MB_ERR_INVALID_CHARS
// fails the call (ERROR_NO_UNICODE_TRANSLATION).
inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_UTF8 = 65001;
inline constexpr UINT CP_WESTERN = 1252;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int count, LPWSTR wide,
                        int wideCount);

// ---- Character types ------------------------------------------------------------------------
// One word of classes for each UTF-16 unit of `text` (a count of -1 takes the terminator too),
// from the Unicode character database the system's GLib carries. CT_CTYPE1 and CT_CTYPE3 are
// answered; CT_CTYPE2 (the bidirectional classes) is left out and fails with
// ERROR_INVALID_FLAGS, as does any other level or a mix of levels. The same array for text and
// types, or none, fails with ERROR_INVALID_PARAMETER.
// What each class holds here, where the classic call leaves it open:
//  - C1_SPACE: U+0009 to U+000D and the space, line and paragraph separators; C1_BLANK: the tab
//    and the space separators.
//  - C1_CNTRL: the control characters (Cc) and the format characters (Cf: the direction marks
//    and overrides, the joiners, the zero-width space...), and the line and paragraph
//    separators: none of them is drawn, and each can change how the rest of a line is read.
//  - C1_ALPHA: the letters (L*), C1_UPPER and C1_LOWER their upper and lower case (a title case
//    letter is neither), C1_DIGIT the decimal digits, C1_XDIGIT 0-9, A-F and a-f.
//  - C1_PUNCT: punctuation (P*) and symbols (S*).
//  - C1_DEFINED: every character Unicode gives a meaning: not an unassigned code point, a
//    private-use one nor a surrogate.
//  - C3_NONSPACING: every combining mark (Mn, Mc, Me), which goes on the character before it;
//    C3_ALPHA: the letters and the marks; C3_SYMBOL: the symbols (S*); C3_HIGHSURROGATE and
//    C3_LOWSURROGATE the two halves of a pair, which carry no other class (a character beyond
//    the first plane is not looked up). C3_DIACRITIC, C3_VOWELMARK, C3_KATAKANA, C3_HIRAGANA,
//    C3_HALFWIDTH, C3_FULLWIDTH, C3_IDEOGRAPH, C3_KASHIDA and C3_LEXICAL are never set.
inline constexpr DWORD CT_CTYPE1 = 0x0001;
inline constexpr DWORD CT_CTYPE2 = 0x0002;
inline constexpr DWORD CT_CTYPE3 = 0x0004;
inline constexpr WORD C1_UPPER = 0x0001;
inline constexpr WORD C1_LOWER = 0x0002;
inline constexpr WORD C1_DIGIT = 0x0004;
inline constexpr WORD C1_SPACE = 0x0008;
inline constexpr WORD C1_PUNCT = 0x0010;
inline constexpr WORD C1_CNTRL = 0x0020;
inline constexpr WORD C1_BLANK = 0x0040;
inline constexpr WORD C1_XDIGIT = 0x0080;
inline constexpr WORD C1_ALPHA = 0x0100;
inline constexpr WORD C1_DEFINED = 0x0200;
inline constexpr WORD C3_NONSPACING = 0x0001;
inline constexpr WORD C3_SYMBOL = 0x0008;
inline constexpr WORD C3_HIGHSURROGATE = 0x0800;
inline constexpr WORD C3_LOWSURROGATE = 0x1000;
inline constexpr WORD C3_ALPHA = 0x8000;
BOOL GetStringTypeW(DWORD infoType, LPCWSTR text, int count, WORD* types);

}  // namespace platform
