// The parent's corner and its door, a screen of the book's own over the whole window (as the
// page chooser is): the frame's buttons are hidden while it is up, so nothing of the colouring
// screen acts under it. Keys, clicks and taps (a tap is a click) work everywhere in it; with
// switch access the corner's rows are offered in turn as the page's areas are, and the switch
// changes the row offered.
#include "app/parents_corner.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>

#include "app/scanning.h"
#include "music/music.h"
#include "screen/own_pages_corner.h"
#include "screen/screen.h"
#include "settings/settings.h"

int bQuitFromCorner = 0;

namespace {

enum CORNER_STATE { CORNER_SHUT, CORNER_DOOR, CORNER_OPEN };

constexpr COLORREF kCream = RGB(255, 243, 208);
constexpr COLORREF kInk = RGB(77, 41, 15);
constexpr COLORREF kMarkFace = RGB(214, 190, 140);

// The door's keypad, for a mouse or a touch: ten boxes in a row.
constexpr int kPadTop = 360, kPadHeight = 60, kPadWidth = 60, kPadGap = 6;
constexpr int kPadLeft = (800 - (10 * kPadWidth + 9 * kPadGap)) / 2;

// The three words of the door's numbers.
constexpr int kWordsTop = 214, kWordHeight = 56, kWordWidth = 170, kWordGap = 20;
constexpr int kWordsLeft = (800 - (3 * kWordWidth + 2 * kWordGap)) / 2;

// The rows of the corner.
constexpr int kRowLeft = 90, kRowRight = 710, kRowTop = 96, kRowHeight = 26;
constexpr int kValueLeft = 380;

enum ROW_KIND { ROW_SETTING, ROW_LANGUAGE, ROW_OWN_PAGES, ROW_CLOSE_BOOK, ROW_BACK };
struct VALUE_WORD {
  const char* word;  // as the settings file writes it
  TEXT_ID shown;
};
struct CORNER_ROW {
  ROW_KIND kind;
  TEXT_ID name;
  const char* key;  // for ROW_SETTING
  const VALUE_WORD* values;
  int valueCount;
};

constexpr VALUE_WORD kOnOff[] = {{"on", IDS_CORNER_ON}, {"off", IDS_CORNER_OFF}};
constexpr VALUE_WORD kDisplay[] = {{"fullscreen", IDS_CORNER_FULL_SCREEN},
                                   {"window", IDS_CORNER_WINDOW}};
constexpr VALUE_WORD kScaling[] = {{"smooth", IDS_CORNER_SMOOTH}, {"sharp", IDS_CORNER_SHARP}};
constexpr VALUE_WORD kScanning[] = {{"off", IDS_CORNER_OFF}, {"areas", IDS_CORNER_AREAS}};
// Numbers are shown as themselves (TEXT_NONE).
constexpr VALUE_WORD kVolume[] = {
    {"100", TEXT_NONE}, {"75", TEXT_NONE}, {"50", TEXT_NONE}, {"25", TEXT_NONE}};
constexpr VALUE_WORD kPrintsADay[] = {{"any", IDS_CORNER_ANY}, {"1", TEXT_NONE}, {"2", TEXT_NONE},
                                      {"3", TEXT_NONE},        {"5", TEXT_NONE}, {"10", TEXT_NONE},
                                      {"20", TEXT_NONE}};

#define PW_VALUES(table) table, static_cast<int>(std::size(table))
const CORNER_ROW kRows[] = {
    {ROW_SETTING, IDS_CORNER_MUSIC, "music", PW_VALUES(kOnOff)},
    {ROW_SETTING, IDS_CORNER_MUSIC_VOLUME, "music volume", PW_VALUES(kVolume)},
    {ROW_SETTING, IDS_CORNER_SOUNDS, "sounds", PW_VALUES(kOnOff)},
    {ROW_SETTING, IDS_CORNER_SOUNDS_VOLUME, "sounds volume", PW_VALUES(kVolume)},
    {ROW_SETTING, IDS_CORNER_DISPLAY, "display", PW_VALUES(kDisplay)},
    {ROW_SETTING, IDS_CORNER_SCALING, "scaling", PW_VALUES(kScaling)},
    {ROW_SETTING, IDS_CORNER_SCANNING, "scanning", PW_VALUES(kScanning)},
    // The languages offered are the catalogues the book has (OfferedLanguages).
    {ROW_LANGUAGE, IDS_CORNER_LANGUAGE, "language", nullptr, 0},
    {ROW_SETTING, IDS_CORNER_QUIT, "quit", PW_VALUES(kOnOff)},
    {ROW_SETTING, IDS_CORNER_PRINT, "print", PW_VALUES(kOnOff)},
    {ROW_SETTING, IDS_CORNER_PRINTS_A_DAY, "prints a day", PW_VALUES(kPrintsADay)},
    {ROW_SETTING, IDS_CORNER_IMPORT, "import", PW_VALUES(kOnOff)},
    {ROW_SETTING, IDS_CORNER_AGE_BANDS, "age bands", PW_VALUES(kOnOff)},
    // The own pages' screen (its own module) opens from this row once it is part of the book.
    {ROW_OWN_PAGES, IDS_CORNER_OWN_PAGES, nullptr, nullptr, 0},
    {ROW_CLOSE_BOOK, IDS_CORNER_CLOSE_BOOK, nullptr, nullptr, 0},
    {ROW_BACK, IDS_CORNER_BACK, nullptr, nullptr, 0},
};
#undef PW_VALUES
constexpr int kRowCount = static_cast<int>(std::size(kRows));

CORNER_STATE nState = CORNER_SHUT;
int aDigits[3] = {};
std::string sTyped;
bool bAgain = false;
int nMarked = 0;
// What the last change could not do (TEXT_NONE: nothing) and the file it names: worded when it
// is shown, so a change of language rewords it too.
TEXT_ID nChangeNote = TEXT_NONE;
std::string sChangePath;
DWORD dwOffered = 0;      // when switch access offered the row marked now

int PointX(LPARAM lParam) {
  return static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam)));
}
int PointY(LPARAM lParam) {
  return static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam)));
}

void NewDigits() {
  // A new triple each time: watching one opening teaches nothing for the next.
  static std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<int> digit(0, 9);
  for (int& d : aDigits) d = digit(random);
  sTyped.clear();
}

// Every word of the door and the corner is fitted into its box: a longer translation is made
// smaller down to this, then wrapped, never cut or spilling over its plate.
constexpr int kSmallestWords = 8;

// `align` is DT_LEFT, DT_CENTER or DT_RIGHT with DT_VCENTER, as read left to right: it turns
// round for a language read right to left.
void DrawWords(HDC hdc, const std::string& words, const RECT& r, int height, UINT align,
               int weight = FW_BOLD) {
  DrawFittedText(hdc, words.c_str(), r, align, height, weight, std::min(height, kSmallestWords));
}

// The corner as a right-to-left reader reads it: each row's name on the right, its value on the
// left; boxes given as read left to right.
RECT AsRead(const RECT& r) {
  if (!TextReadsRightToLeft()) return r;
  return {800 - r.right, r.top, 800 - r.left, r.bottom};
}

void Plate(HDC hdc, const RECT& r, bool marked) {
  HBRUSH edge = CreateSolidBrush(kInk), face = CreateSolidBrush(marked ? kMarkFace : kCream);
  FillRect(hdc, &r, edge);
  const RECT inside = {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  FillRect(hdc, &inside, face);
  DeleteObject(edge);
  DeleteObject(face);
}

RECT PadRect(int digit) {
  const int left = kPadLeft + digit * (kPadWidth + kPadGap);
  return {left, kPadTop, left + kPadWidth, kPadTop + kPadHeight};
}

RECT RowRect(int row) {
  const int top = kRowTop + row * kRowHeight;
  return {kRowLeft, top, kRowRight, top + kRowHeight - 4};
}

// Each number's word stands on a plate of its own, the digit typed for it below.
// The first number stands where reading starts: on the left, or on the right for a language
// read right to left. The keypad under them keeps 0 to 9 from the left, as keypads do.
RECT WordPlate(int place) {
  if (TextReadsRightToLeft()) place = 2 - place;
  const int left = kWordsLeft + place * (kWordWidth + kWordGap);
  return {left, kWordsTop, left + kWordWidth, kWordsTop + kWordHeight};
}

void PaintDoor(HDC hdc) {
  constexpr UINT kLine = DT_CENTER | DT_VCENTER;
  DrawWords(hdc, Text(IDS_DOOR_TITLE), {0, 90, 800, 140}, 36, kLine);
  DrawWords(hdc, Text(bAgain ? IDS_DOOR_AGAIN : IDS_DOOR_ASK), {0, 170, 800, 200}, 20, kLine);
  for (int place = 0; place < 3; ++place) {
    const RECT plate = WordPlate(place);
    Plate(hdc, plate, false);
    DrawWords(hdc, Text(static_cast<TEXT_ID>(IDS_DIGIT_0 + aDigits[place])), plate, 28, kLine);
    const std::size_t at = static_cast<std::size_t>(place);
    const RECT typed = {plate.left, plate.bottom + 10, plate.right, plate.bottom + 60};
    DrawWords(hdc, at < sTyped.size() ? sTyped.substr(at, 1) : "_", typed, 32, kLine);
  }
  for (int digit = 0; digit < 10; ++digit) {
    const RECT r = PadRect(digit);
    Plate(hdc, r, false);
    DrawWords(hdc, std::to_string(digit), r, 28, kLine);
  }
  DrawWords(hdc, Text(IDS_DOOR_LEAVE), {0, 460, 800, 490}, 16, kLine);
}

// The language the book speaks now, by its own name (its code for one the corner does not
// offer, a pseudo-language of the checks).
std::string LanguageShown() {
  const std::string code = BookLanguageCode();
  for (const BOOK_LANGUAGE& language : OfferedLanguages())
    if (code == language.code) return Text(language.name);
  return code;
}

std::string ValueShown(const CORNER_ROW& row) {
  const std::string word = SettingWord(BookSettings(), row.key);
  std::string shown = row.kind == ROW_LANGUAGE ? LanguageShown() : word;
  for (int i = 0; i < row.valueCount; ++i)
    if (word == row.values[i].word && row.values[i].shown != TEXT_NONE)
      shown = Text(row.values[i].shown);
  if (!IsLocked(row.key)) return shown;
  char text[256];
  std::snprintf(text, sizeof text, Text(IDS_CORNER_LOCKED), shown.c_str());
  return text;
}

// Everything a parent must hear of: the last change's trouble first, then the notes.
std::vector<std::string> NotesShown() {
  std::vector<std::string> notes;
  if (nChangeNote != TEXT_NONE) {
    char text[1024];
    std::snprintf(text, sizeof text, Text(nChangeNote), sChangePath.c_str());
    notes.push_back(text);
  }
  for (const std::string& note : ParentNotes()) notes.push_back(note);
  return notes;
}

void PaintCorner(HDC hdc) {
  constexpr UINT kLine = DT_LEFT | DT_VCENTER;
  DrawWords(hdc, Text(IDS_CORNER_TITLE), {0, 22, 800, 58}, 28, DT_CENTER | DT_VCENTER);
  DrawWords(hdc, Text(IDS_CORNER_HELP), {0, 62, 800, 84}, 14, DT_CENTER | DT_VCENTER);
  for (int row = 0; row < kRowCount; ++row) {
    const RECT r = RowRect(row);
    Plate(hdc, r, row == nMarked);
    DrawWords(hdc, Text(kRows[row].name), AsRead({r.left + 12, r.top, kValueLeft - 8, r.bottom}),
              16, kLine);
    if (kRows[row].kind == ROW_SETTING || kRows[row].kind == ROW_LANGUAGE)
      DrawWords(hdc, ValueShown(kRows[row]), AsRead({kValueLeft, r.top, r.right - 8, r.bottom}),
                16, kLine);
  }
  int top = kRowTop + kRowCount * kRowHeight + 6;
  DrawWords(hdc, Text(IDS_CORNER_NOTES), {kRowLeft, top, kRowRight, top + 20}, 14, kLine);
  top += 20;
  const std::vector<std::string> notes = NotesShown();
  if (notes.empty()) DrawWords(hdc, Text(IDS_CORNER_NO_NOTES), {kRowLeft, top, kRowRight, top + 18}, 12, kLine);
  // Each note on as many lines as it needs; the last that reaches the bottom is made smaller to
  // stay on the screen, and what no longer fits waits for the notes above it to be read.
  constexpr int kNotesBottom = 598, kNoteHeight = 12, kFewestPixels = 10;
  for (const std::string& note : notes) {
    if (kNotesBottom - top < kFewestPixels) break;
    HFONT font = CreateFontA(-kNoteHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "arial");
    HGDIOBJ oldFont = SelectObject(hdc, font);
    RECT measure = {kRowLeft, top, kRowRight, top};
    DrawTextA(hdc, note.c_str(), -1, &measure, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    SelectObject(hdc, oldFont);
    DeleteObject(font);
    // A line's height more than it measures: accents above capitals reach over the first line.
    const int bottom = std::min<int>(measure.bottom + 2, kNotesBottom);
    DrawWords(hdc, note, {kRowLeft, top, kRowRight, bottom}, kNoteHeight, DT_LEFT, FW_NORMAL);
    top = bottom + 4;
  }
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  {
    BACK_BUFFER buffer(hdc, 800, 600);
    HBRUSH cream = CreateSolidBrush(kCream);
    const RECT all = {0, 0, 800, 600};
    FillRect(buffer.Dc(), &all, cream);
    DeleteObject(cream);
    const int oldMode = SetBkMode(buffer.Dc(), TRANSPARENT);
    SetTextColor(buffer.Dc(), kInk);
    if (nState == CORNER_DOOR)
      PaintDoor(buffer.Dc());
    else
      PaintCorner(buffer.Dc());
    SetBkMode(buffer.Dc(), oldMode);
    buffer.CopyTo(hdc, 0, 0);
  }
  EndPaint(hwnd, &ps);
}

void Redraw(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
}

void Leave(HWND hwnd) {
  nState = CORNER_SHUT;
  sTyped.clear();
  GiveBackWholeWindow();
  Redraw(hwnd);
}

void TypeDigit(HWND hwnd, int digit) {
  sTyped += static_cast<char>('0' + digit);
  if (sTyped.size() == 3) {
    const bool right = sTyped[0] - '0' == aDigits[0] && sTyped[1] - '0' == aDigits[1] &&
                       sTyped[2] - '0' == aDigits[2];
    if (right) {
      nState = CORNER_OPEN;
      nMarked = 0;
      nChangeNote = TEXT_NONE;
      dwOffered = GetTickCount();
    } else {
      bAgain = true;
      NewDigits();
    }
  }
  Redraw(hwnd);
}

void BackFromOwnPages(HWND hwnd) {
  if (nScreenState != SCREEN_COLOURING) return;  // the book is ending
  nState = CORNER_OPEN;
  for (int row = 0; row < kRowCount; ++row)
    if (kRows[row].kind == ROW_OWN_PAGES) nMarked = row;
  TakeWholeWindow(hwnd);
}

// Whether a change was taken; said in the corner and on the terminal when the choice holds but
// the file does not have it.
bool TellChange(SETTING_CHANGE change) {
  switch (change) {
    case CHANGE_WRITTEN:
      nChangeNote = TEXT_NONE;
      return true;
    case CHANGE_FOR_SESSION: {
      sChangePath = SettingsFilePath();
      nChangeNote = sChangePath.empty() ? IDS_CORNER_NO_FILE : IDS_CORNER_NOT_WRITTEN;
      const std::vector<std::string> notes = NotesShown();
      std::fprintf(stderr, "paintwick: %s\n", notes.front().c_str());
      return true;
    }
    case CHANGE_LOCKED:  // the row shows the administrator's value already
    case CHANGE_REFUSED:
      break;
  }
  return false;
}

// The next language the book has (going round), taken at once: every word the book draws from
// now on is in it, in its reading order, and the window's name too.
void ChangeLanguage(HWND hwnd, int step) {
  const std::vector<BOOK_LANGUAGE> offered = OfferedLanguages();
  const int count = static_cast<int>(offered.size());
  const std::string now = BookLanguageCode();
  int at = 0;
  while (at < count && now != offered[static_cast<std::size_t>(at)].code) ++at;
  at = at == count ? 0 : (at + step + count) % count;
  const char* code = offered[static_cast<std::size_t>(at)].code;
  if (TellChange(ChangeSetting("language", code))) {
    ChangeBookLanguage(code);
    SetWindowTextA(hwnd, Text(IDS_WINDOW_TITLE));
  }
  Redraw(hwnd);
}

// The marked row's value moves on by `step` (going round), is taken and written.
void ChangeRow(HWND hwnd, int row, int step) {
  const CORNER_ROW& r = kRows[row];
  switch (r.kind) {
    case ROW_BACK:
      Leave(hwnd);
      return;
    case ROW_CLOSE_BOOK:
      Leave(hwnd);
      bQuitFromCorner = 1;
      PostMessageA(hwnd, WM_CLOSE, 0, 0);
      return;
    case ROW_OWN_PAGES:
      // The own pages' screen takes the whole window; leaving it comes back here, the door
      // already passed.
      Leave(hwnd);
      OpenOwnPagesCorner(hwnd, BackFromOwnPages);
      return;
    case ROW_LANGUAGE:
      return ChangeLanguage(hwnd, step);
    case ROW_SETTING:
      break;
  }
  const std::string now = SettingWord(BookSettings(), r.key);
  int at = 0;
  while (at < r.valueCount && now != r.values[at].word) ++at;
  at = at == r.valueCount ? 0 : (at + step + r.valueCount) % r.valueCount;
  TellChange(ChangeSetting(r.key, r.values[at].word));
  ApplyBookSettings(hwnd);
  Redraw(hwnd);
}

void Mark(HWND hwnd, int row) {
  nMarked = (row + kRowCount) % kRowCount;
  dwOffered = GetTickCount();
  Redraw(hwnd);
}

void OnDoorKey(HWND hwnd, UINT vk) {
  if (vk == VK_ESCAPE) return Leave(hwnd);
  if (vk == VK_BACK && !sTyped.empty()) {
    sTyped.pop_back();
    Redraw(hwnd);
  }
}

void OnCornerKey(HWND hwnd, UINT vk) {
  const SCANNING_INFO scan = GetScanningInfo();
  switch (vk) {
    case VK_ESCAPE:
      return Leave(hwnd);
    case VK_UP:
      return Mark(hwnd, nMarked - 1);
    case VK_DOWN:
      return Mark(hwnd, nMarked + 1);
    case VK_TAB:
      // Tab steps as Down does, and is the second switch with two switches.
      return Mark(hwnd, nMarked + (GetKeyState(VK_SHIFT) < 0 && !scan.twoSwitches ? -1 : 1));
    case VK_HOME:
      return Mark(hwnd, 0);
    case VK_END:
      return Mark(hwnd, kRowCount - 1);
    case VK_RETURN:
    case VK_SPACE:
    case VK_RIGHT:
    case VK_GAMEPAD_A:
      return ChangeRow(hwnd, nMarked, 1);
    case VK_LEFT:
      return ChangeRow(hwnd, nMarked, -1);
    case VK_GAMEPAD_B:
      return Leave(hwnd);
    default:
      return;
  }
}

void OnClick(HWND hwnd, int x, int y) {
  if (nState == CORNER_DOOR) {
    for (int digit = 0; digit < 10; ++digit) {
      const RECT r = PadRect(digit);
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return TypeDigit(hwnd, digit);
    }
    return;
  }
  for (int row = 0; row < kRowCount; ++row) {
    const RECT r = RowRect(row);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      nMarked = row;
      return ChangeRow(hwnd, row, 1);
    }
  }
}

// One switch: the rows are offered in turn, one every scanning period.
void OnTimer(HWND hwnd) {
  const SCANNING_INFO scan = GetScanningInfo();
  if (nState != CORNER_OPEN || !scan.scanning || scan.twoSwitches) return;
  if (GetTickCount() - dwOffered >= scan.periodMs) Mark(hwnd, nMarked + 1);
}

}  // namespace

int QuitAllowed() {
  return BookSettings().bQuit || bQuitFromCorner ? 1 : 0;
}

void ApplyBookSettings(HWND hwnd) {
  const SETTINGS& s = BookSettings();
  const START_DEVICES devices = {s.bWindow ? TRUE : FALSE,
                                 s.bSharp ? TRUE : FALSE,
                                 s.bMusic ? TRUE : FALSE,
                                 s.bSounds ? TRUE : FALSE,
                                 static_cast<UINT>(s.nMusicVolume),
                                 static_cast<UINT>(s.nSoundsVolume)};
  ChangeDevicesA(&devices);
  SetScanningInfo({s.bScanning ? TRUE : FALSE, s.bTwoSwitches ? TRUE : FALSE,
                   static_cast<UINT>(s.dScanSeconds * 1000 + 0.5)});
  ShowAgeBandTabs(s.bAgeBands ? 1 : 0);
  const bool wanted = s.bMusic;
  if (wanted == (MidiManager.bWanted != 0)) return;
  MidiManager.bWanted = wanted ? TRUE : FALSE;
  if (wanted)
    MidiManager.InitializeFileNames(MidiFileNames, hwnd);  // opens the device and plays
  else
    MidiManager.StopMusic();
}

int ParentsCornerShown() {
  return nState != CORNER_SHUT ? 1 : 0;
}

int OpenParentsDoor(HWND hwnd) {
  if (nState != CORNER_SHUT || nScreenState != SCREEN_COLOURING) return 0;
  if (PageChooserShown()) return 0;
  nState = CORNER_DOOR;
  bAgain = false;
  NewDigits();
  TakeWholeWindow(hwnd);
  return 1;
}

int ParentsCornerMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (nState == CORNER_SHUT) return 0;
  // A close leaves the corner as Escape does.
  static constexpr FULL_SCREEN kCorner = {Paint, Leave, [] { nState = CORNER_SHUT; }};
  if (const int answered = FullScreenMessage(hwnd, msg, kCorner); answered >= 0) return answered;
  if (msg == WM_TIMER) {
    OnTimer(hwnd);
    return 1;
  }
  switch (msg) {
    case WM_KEYDOWN:
      if (bBusy) return 1;
      if (nState == CORNER_DOOR)
        OnDoorKey(hwnd, static_cast<UINT>(wParam));
      else
        OnCornerKey(hwnd, static_cast<UINT>(wParam));
      return 1;
    case WM_CHAR:
      if (!bBusy && nState == CORNER_DOOR && wParam >= '0' && wParam <= '9')
        TypeDigit(hwnd, static_cast<int>(wParam - '0'));
      return 1;
    case WM_LBUTTONDOWN:
      if (!bBusy) OnClick(hwnd, PointX(lParam), PointY(lParam));
      return 1;
    case WM_KEYUP:
    case WM_COMMAND:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_MOUSEWHEEL:
      return 1;
    default:
      return 0;
  }
}
