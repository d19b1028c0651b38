// Each wrapper records its call and passes it on to the real function.
#include "tests/app/trace.h"

#include <cstring>

#include "app/app.h"
#include "music/music.h"

namespace trace {
namespace {
// Sits between the program and its platform and subsystem functions: a wrapper adds a line of text
// to one shared list, then hands the arguments to the real function and its result back to the
// caller. Functions with many uses are filtered, by class name, bitmap name or main window, so
// that unrelated calls stay out of the list. The dialog wrapper also counts live memory blocks and
// drawing objects around each run. This flag is the one thing that changes behaviour: while it is
// set, SetTimer on the main window fails.
bool bFailTimer = false;
}

// A static inside the function is built on first use, so the list exists however early a wrapper
// runs. It is returned by reference, and tests empty it through that reference.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

std::vector<DIALOG_RUN>& DialogRuns() {
  static std::vector<DIALOG_RUN> runs;
  return runs;
}

// The setting holds for each later SetTimer on the main window until it is called again with
// false.
void FailTimer(bool fail) {
  bFailTimer = fail;
}

}  // namespace trace

namespace {

// Wrappers call this before the real function, so a call made from inside another one is listed
// after its caller.
void Record(const std::string& call) {
  trace::Calls().push_back(call);
}

// A resource name may be a small number cast to a pointer, which strcmp must not follow, so
// numbers are turned away first. Matching is on the whole name: DotPattern does not also match
// DotPatternShadow.
bool IsFrameBitmap(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return false;
  for (const char* frame :
       {"TopBottomBorder", "LeftRightBorder", "DotPattern", "DotPatternShadow", "Titles"}) {
    if (std::strcmp(name, frame) == 0) return true;
  }
  return false;
}

}  // namespace

// The names are the linker's: __wrap_X replaces every reference to X, __real_X is X itself.
extern "C" {
// The symbol encodes the parameter types: here Pv, i and PKc stand for void*, int and const char*.
// If the real function's parameters change, its symbol changes too, and both names here must
// follow. The extern "C" block keeps the compiler from mangling them again.
HANDLE __real__ZN8platform12CreateMutexAEPviPKc(void*, BOOL, LPCSTR);
HANDLE __wrap__ZN8platform12CreateMutexAEPviPKc(void* security, BOOL owner, LPCSTR name) {
  // The name is appended as a C string, so it must not be null.
  Record(std::string("CreateMutexA ") + name);
  return __real__ZN8platform12CreateMutexAEPviPKc(security, owner, name);
}

ATOM __real__ZN8platform14RegisterClassAEPKNS_9WNDCLASSAE(const WNDCLASSA*);
ATOM __wrap__ZN8platform14RegisterClassAEPKNS_9WNDCLASSAE(const WNDCLASSA* wc) {
  // Only the main window's class is listed; other classes are registered without a trace.
  if (std::strcmp(wc->lpszClassName, "PWICKWIN7") == 0) Record("RegisterClassA PWICKWIN7");
  return __real__ZN8platform14RegisterClassAEPKNS_9WNDCLASSAE(wc);
}

HWND __real__ZN8platform15CreateWindowExAEjPKcS1_jiiiiPNS_6HWND__EPNS_7HMENU__EPNS_11HINSTANCE__EPv(
    DWORD, LPCSTR, LPCSTR, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE, LPVOID);
HWND __wrap__ZN8platform15CreateWindowExAEjPKcS1_jiiiiPNS_6HWND__EPNS_7HMENU__EPNS_11HINSTANCE__EPv(
    DWORD ex, LPCSTR cls, LPCSTR title, DWORD style, int x, int y, int w, int h, HWND parent,
    HMENU menu, HINSTANCE instance, LPVOID param) {
  // The class may be given as an atom instead of a string, so that is ruled out before the
  // comparison.
  bool main = !IS_INTRESOURCE(cls) && std::strcmp(cls, "PWICKWIN7") == 0;
  if (main) Record(std::string("CreateWindowExA ") + title);
  return __real__ZN8platform15CreateWindowExAEjPKcS1_jiiiiPNS_6HWND__EPNS_7HMENU__EPNS_11HINSTANCE__EPv(
      ex, cls, title, style, x, y, w, h, parent, menu, instance, param);
}

// The mangled name says nothing of the return type, so a change to it would still link and has to
// be copied here by hand.
platform::HRESULT __real__ZN8platform16DirectDrawCreateEPNS_4GUIDEPPNS_11IDirectDrawEPv(
    GUID*, LPDIRECTDRAW*, void*);
platform::HRESULT __wrap__ZN8platform16DirectDrawCreateEPNS_4GUIDEPPNS_11IDirectDrawEPv(
    GUID* g, LPDIRECTDRAW* out, void* outer) {
  Record("DirectDrawCreate");
  return __real__ZN8platform16DirectDrawCreateEPNS_4GUIDEPPNS_11IDirectDrawEPv(g, out, outer);
}

int __real__Z16AllocPageBuffersv();
// Recorded once per call, before any memory is asked for. A retry inside the real function
// therefore adds no second entry.
int __wrap__Z16AllocPageBuffersv() {
  Record("AllocPageBuffers");
  return __real__Z16AllocPageBuffersv();
}

void __real__Z16InitDialogTablesv();
void __wrap__Z16InitDialogTablesv() {
  Record("InitDialogTables");
  __real__Z16InitDialogTablesv();
}

HBITMAP __real__ZN8platform11LoadBitmapAEPNS_11HINSTANCE__EPKc(HINSTANCE, LPCSTR);
HBITMAP __wrap__ZN8platform11LoadBitmapAEPNS_11HINSTANCE__EPKc(HINSTANCE instance, LPCSTR name) {
  if (IsFrameBitmap(name)) Record(std::string("LoadBitmapA ") + name);
  return __real__ZN8platform11LoadBitmapAEPNS_11HINSTANCE__EPKc(instance, name);
}

void __real__Z10LoadSoundsPN8platform11HINSTANCE__E(HINSTANCE);
void __wrap__Z10LoadSoundsPN8platform11HINSTANCE__E(HINSTANCE instance) {
  Record("LoadSounds");
  __real__Z10LoadSoundsPN8platform11HINSTANCE__E(instance);
}

UINT_PTR __real__ZN8platform8SetTimerEPNS_6HWND__EmjPFvS1_jmjE(HWND, UINT_PTR, UINT, TIMERPROC);
UINT_PTR __wrap__ZN8platform8SetTimerEPNS_6HWND__EmjPFvS1_jmjE(HWND hwnd, UINT_PTR id, UINT ms,
                                                               TIMERPROC proc) {
  // Timers of other windows are neither recorded nor made to fail, so FailTimer cannot upset them.
  // hWndMain must already be set when the main timer starts, or that call is taken for another
  // window's.
  if (hwnd != hWndMain)
    return __real__ZN8platform8SetTimerEPNS_6HWND__EmjPFvS1_jmjE(hwnd, id, ms, proc);
  Record("SetTimer " + std::to_string(id) + " " + std::to_string(ms));
  // 0 is how SetTimer reports failure. The real function is skipped, so no timer is left running,
  // yet the attempt is already in the list.
  if (trace::bFailTimer) return 0;
  return __real__ZN8platform8SetTimerEPNS_6HWND__EmjPFvS1_jmjE(hwnd, id, ms, proc);
}

BOOL __real__ZN8platform10ShowWindowEPNS_6HWND__Ei(HWND, int);
BOOL __wrap__ZN8platform10ShowWindowEPNS_6HWND__Ei(HWND hwnd, int show) {
  if (hwnd == hWndMain) Record("ShowWindow " + std::to_string(show));
  return __real__ZN8platform10ShowWindowEPNS_6HWND__Ei(hwnd, show);
}

// A member function takes its object as a hidden first argument, which is written out here as
// self.
void __real__ZN12MIDI_MANAGER19InitializeFileNamesEPKPKcPN8platform6HWND__E(MIDI_MANAGER*,
                                                                            const LPCSTR*, HWND);
void __wrap__ZN12MIDI_MANAGER19InitializeFileNamesEPKPKcPN8platform6HWND__E(MIDI_MANAGER* self,
                                                                            const LPCSTR* names,
                                                                            HWND hwnd) {
  // Only the first file name is recorded, so the array must hold at least one.
  Record(std::string("InitializeFileNames ") + names[0]);
  __real__ZN12MIDI_MANAGER19InitializeFileNamesEPKPKcPN8platform6HWND__E(self, names, hwnd);
}

void __real__ZN12MIDI_MANAGER15InitializedMIDIEv(MIDI_MANAGER*);
void __wrap__ZN12MIDI_MANAGER15InitializedMIDIEv(MIDI_MANAGER* self) {
  Record("InitializedMIDI");
  __real__ZN12MIDI_MANAGER15InitializedMIDIEv(self);
}

void __real__ZN12MIDI_MANAGER9StopMusicEv(MIDI_MANAGER*);
void __wrap__ZN12MIDI_MANAGER9StopMusicEv(MIDI_MANAGER* self) {
  Record("StopMusic");
  __real__ZN12MIDI_MANAGER9StopMusicEv(self);
}

int __real__Z8SavePagePKc(const char*);
int __wrap__Z8SavePagePKc(const char* name) {
  Record(std::string("SavePage ") + name);
  return __real__Z8SavePagePKc(name);
}

INT_PTR __real__Z14RunTableDialogPN8platform6HWND__EiPFlS1_jmlEl(HWND, int, DLGPROC, LPARAM);
INT_PTR __wrap__Z14RunTableDialogPN8platform6HWND__EiPFlS1_jmlEl(HWND owner, int index,
                                                                 DLGPROC proc, LPARAM init) {
  Record("RunTableDialog " + std::to_string(index));
  // Both counts are taken before the dialog runs and again after it returns; a higher second
  // number shows something it left behind.
  const int blocks = GlobalLiveBlockCount();
  const int drawingObjects = GdiLiveObjectCount();
  const INT_PTR result =
      __real__Z14RunTableDialogPN8platform6HWND__EiPFlS1_jmlEl(owner, index, proc, init);
  // The values are positional and must keep the field order of DIALOG_RUN.
  trace::DialogRuns().push_back(
      {index, blocks, GlobalLiveBlockCount(), drawingObjects, GdiLiveObjectCount()});
  return result;
}

BOOL __real__ZN8platform13DestroyCursorEPNS_9HCURSOR__E(HCURSOR);
BOOL __wrap__ZN8platform13DestroyCursorEPNS_9HCURSOR__E(HCURSOR cursor) {
  Record("DestroyCursor");
  return __real__ZN8platform13DestroyCursorEPNS_9HCURSOR__E(cursor);
}

BOOL __real__ZN8platform9KillTimerEPNS_6HWND__Em(HWND, UINT_PTR);
BOOL __wrap__ZN8platform9KillTimerEPNS_6HWND__Em(HWND hwnd, UINT_PTR id) {
  // The handle is compared at the time of the call, so the timer must be killed while hWndMain
  // still holds the window, or the entry is lost.
  if (hwnd == hWndMain) Record("KillTimer " + std::to_string(id));
  return __real__ZN8platform9KillTimerEPNS_6HWND__Em(hwnd, id);
}

void __real__Z13ReleaseSoundsv();
void __wrap__Z13ReleaseSoundsv() {
  Record("ReleaseSounds");
  __real__Z13ReleaseSoundsv();
}

void __real__Z18ReleasePageBuffersv();
void __wrap__Z18ReleasePageBuffersv() {
  Record("ReleasePageBuffers");
  __real__Z18ReleasePageBuffersv();
}

void __real__Z17RestoreScreenModev();
void __wrap__Z17RestoreScreenModev() {
  Record("RestoreScreenMode");
  __real__Z17RestoreScreenModev();
}

void __real__ZN8platform15PostQuitMessageEi(int);
void __wrap__ZN8platform15PostQuitMessageEi(int code) {
  // The exit code is part of the text, so a code other than 0 also breaks the comparison with the
  // expected shutdown list.
  Record("PostQuitMessage " + std::to_string(code));
  __real__ZN8platform15PostQuitMessageEi(code);
}
}
