// The entry point: single-instance check, start-up, the music, and the message loop.
#include <cstdio>
#include <cstring>

#include "app/app_internal.h"
#include "app/parents_corner.h"
#include "music/music.h"
#include "screen/screen.h"
#include "settings/settings.h"

namespace {

// Our own fixed value: every build that must recognise a running copy uses the same one.
constexpr char szInstanceGuid[] = "6f3c2a1e-8b4d-4e7a-9c15-2d7e0b9a4f63";

// The settings file and the command line first, then the language and the display and the
// devices they choose.
// -1 to go on, else the status the program ends with: --help, --version and a wrong option
// answer here, without a display.
int StartWithSettings() {
  SETTINGS settings;
  // The language before any word is said; a run without a settings file (a test host) keeps
  // the one its test chose, as it keeps its switch access below.
  const CHOOSE_LANGUAGE chooseLanguage = [](const std::string& code) {
    if (!SettingsFilePath().empty() || !code.empty()) SelectBookLanguage(code, CatalogueFolder());
  };
  const USAGE_TEXT usage = [] { return Text(IDS_USAGE); };
  if (const int status = ReadStartSettings(settings, chooseLanguage, usage); status >= 0)
    return status;
  HandWordsToPlatform();
  const START_DEVICES devices = {settings.bWindow,
                                 settings.bSharp,
                                 settings.bMusic,
                                 settings.bSounds,
                                 static_cast<UINT>(settings.nMusicVolume),
                                 static_cast<UINT>(settings.nSoundsVolume)};
  // Switch access is the program's own to act on; a run without a settings file (a test host)
  // keeps what its test set up.
  if (!SettingsFilePath().empty()) {
    SetScanningInfo({settings.bScanning ? TRUE : FALSE, settings.bTwoSwitches ? TRUE : FALSE,
                     static_cast<UINT>(settings.dScanSeconds * 1000 + 0.5)});
    ShowAgeBandTabs(settings.bAgeBands ? 1 : 0);
  }
  MidiManager.bWanted = settings.bMusic ? TRUE : FALSE;
  // On the terminal already; the corner shows them too, in its own words.
  for (const std::string& warning : aStartWarnings) {
    const std::string line = warning.rfind("paintwick: ", 0) == 0 ? warning.substr(11) : warning;
    TellParent(IDS_CORNER_SETTINGS_LINE, line);
  }
  char szError[512];
  if (!StartDevicesA(&devices, szError, sizeof szError)) {
    std::fprintf(stderr, "paintwick: %s\n", szError);
    return 1;
  }
  return -1;
}

}  // namespace

char* BuildMutexName(char* buffer) {
  buffer[0] = '\0';
  std::strcat(buffer, szMainClass);
  std::strcat(buffer, "S");
  std::strcat(buffer, "-");
  std::strcat(buffer, szInstanceGuid);
  return buffer;
}

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  if (const int status = StartWithSettings(); status >= 0) return status;
  char szMutexName[64];
  BuildMutexName(szMutexName);
  if (!SingleInstance.IsFirstInstance(szMutexName)) return 0;
  if (!SingleInstance.OwnsBook(szBookLockFile)) return 0;

  RegisterMainClass(instance);
  if (!InitApplication(instance, showCommand)) return 0;

  // From here on a re-activation of the program restarts the music.
  MidiManager.InitializeFileNames(MidiFileNames, hWndMain);
  MidiManager.InitializedMIDI();
  LogMessage("MidiManager.InitializedMIDI();");

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // The loop also ends when the session ends (a termination signal, the display gone) before
  // the shutdown sequence has run: destroying the window saves the page and runs it.
  if (!bShutDown && IsWindow(hWndMain)) DestroyWindow(hWndMain);
  return static_cast<int>(msg.wParam);
}
