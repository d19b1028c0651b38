// The shell: what every subsystem of the book shares and nothing more. The state the window
// procedure and the screens both read, the command ids of the buttons, the string-table loader,
// the ending of a modal operation, and the diagnostics. It sits directly on the platform and
// calls no subsystem, so any of them may include it.
#pragma once

#include <initializer_list>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "shell/texts.h"

using namespace platform;

// Command ids: the buttons send them, the window procedure routes them.
inline constexpr int IDM_QUIT = 1001;
inline constexpr int IDM_PRINT = 1002;
inline constexpr int IDM_CLEAR = 1003;
inline constexpr int IDM_INFO = 1004;
inline constexpr int IDM_PREVIOUS_PAGE = 1005;
inline constexpr int IDM_NEXT_PAGE = 1006;
inline constexpr int IDM_LEAVE_INTRO = 1007;
inline constexpr int IDM_UNDO = 1008;
inline constexpr int IDM_REDO = 1009;
// Colouring without a pointer: the marker over the page's areas, the fill of the marked area,
// and steps through the families and shades.
inline constexpr int IDM_MARK_LEFT = 1010;
inline constexpr int IDM_MARK_RIGHT = 1011;
inline constexpr int IDM_MARK_UP = 1012;
inline constexpr int IDM_MARK_DOWN = 1013;
inline constexpr int IDM_MARK_NEXT = 1014;
inline constexpr int IDM_MARK_PREVIOUS = 1015;
inline constexpr int IDM_FILL_MARKED = 1016;
inline constexpr int IDM_PREVIOUS_FAMILY = 1017;
inline constexpr int IDM_NEXT_FAMILY = 1018;
inline constexpr int IDM_PREVIOUS_SHADE = 1019;
inline constexpr int IDM_NEXT_SHADE = 1020;
// Switch access: the switch chooses what is offered, the second switch moves the offer on.
inline constexpr int IDM_SCAN_CHOOSE = 1021;
inline constexpr int IDM_SCAN_STEP = 1022;
// The parent's own pages (screen/own_pages_corner.h): in from the parent's corner, and out again.
inline constexpr int IDM_OPEN_OWN_PAGES = 1040;
inline constexpr int IDM_LEAVE_OWN_PAGES = 1041;
inline constexpr int IDM_FIRST_FAMILY = 2000;
inline constexpr int IDM_LAST_FAMILY = 2007;
inline constexpr int IDM_FIRST_SHADE = 2008;
inline constexpr int IDM_LAST_SHADE = 2035;

// What the main window shows. The values are the order the book goes through them, last first:
// nothing is painted until the first WM_PAINT, which puts up the intro; OK on the intro leaves
// it, and the paint after that brings up the colouring screen.
enum SCREEN_STATE : int {
  SCREEN_COLOURING = 0,
  SCREEN_INTRO_LEFT = 1,
  SCREEN_INTRO = 2,
  SCREEN_UNPAINTED = 3,
};

extern HINSTANCE hInst;
extern HWND hWndMain;
extern SCREEN_STATE nScreenState;
extern int bBusy;  // a dialog, the closing screen or a print job runs: input is dropped
extern HCURSOR hCurArrow;
extern HCURSOR hCurEdit;
extern HCURSOR hCurWait;
extern HCURSOR hCurCurrent;
extern POINT ptPointer;
extern HBRUSH hbrNull;  // the stock null brush, fetched at window creation

// The five frame bitmaps, loaded at start-up.
extern HBITMAP hbmTopBottomBorder;
extern HBITMAP hbmLeftRightBorder;
extern HBITMAP hbmDotPattern;
extern HBITMAP hbmDotPatternShadow;
extern HBITMAP hbmTitles;

// The texts a person sees, by name: shell/texts_en.def is their one catalogue.

// The one look-up of a text: the words of `id` in the book's language, valid while the program
// runs. Every word that reaches the screen comes through here.
const char* Text(TEXT_ID id);
// The text of `id` with each "%s" in turn filled with the next of `fills`, as data (a '%' in a
// fill is a letter), and "%%" made '%': for the tools' messages, whose numbers are written into
// their fills.
std::string TextWith(TEXT_ID id, std::initializer_list<std::string_view> fills);

// The book's languages. MARKER is a pseudo-language for checks: every word of every text begins
// with TEXT_MARKER, so a word on screen without it did not come from the catalogue. LONG is
// MARKER with accented letters and every text at least 40 % longer than its English, for the
// checks that every text fits its box. CATALOGUE is the translation SelectBookLanguage loaded.
enum TEXT_LANGUAGE : int {
  LANGUAGE_ENGLISH = 0,
  LANGUAGE_MARKER = 1,
  LANGUAGE_LONG = 2,
  LANGUAGE_CATALOGUE = 3
};
inline constexpr char TEXT_MARKER = '~';
void SelectTextLanguage(TEXT_LANGUAGE language);

// The codes that name the pseudo-languages to --language and the settings file.
inline constexpr char LANGUAGE_CODE_MARKER[] = "x-marker";
inline constexpr char LANGUAGE_CODE_LONG[] = "x-long";

// The language codes to try, best first, as desktop programs choose theirs: `chosen` (the
// settings file's `language`, or --language over it) alone when it is not empty; else the list
// in LANGUAGE, unless the locale (the first of LC_ALL, LC_MESSAGES, LANG that is set) is C or
// POSIX, then the locale itself. "en" stands for English, the pseudo-languages for themselves;
// a locale name gives its language with and without its territory ("pt_BR", "pt"). A code that
// is not made of letters ("../x") is never a candidate. `getenv` is the environment's look-up.
std::vector<std::string> LanguageCandidates(const std::string& chosen,
                                            const char* (*getenv)(const char* name));

// Chooses the book's language from `chosen` and the environment (LanguageCandidates) and loads
// its catalogue from `localeFolder` (<folder>/<code>/LC_MESSAGES/paintwick.mo) through libintl.
// A chosen language without a catalogue, a catalogue that cannot be read, one that lacks texts
// or whose texts change their printf conversions: English for what is missing and one line on
// stderr for each. Returns the code of the language the texts are in ("en" for English).
std::string SelectBookLanguage(const std::string& chosen, const std::string& localeFolder);
// The language the texts are in now, as SelectBookLanguage last returned it ("en" until then).
std::string BookLanguageCode();
// The parent's choice while the book runs: SelectBookLanguage with the catalogues' folder the
// book chose its language from at the start. Every text looked up after it is in the new
// language; whatever keeps words drawn must draw them again.
std::string ChangeBookLanguage(const std::string& code);
// The languages a parent may choose: English, then each language the book ships whose catalogue
// is in that folder, each with its name in its own language (the same in every catalogue).
struct BOOK_LANGUAGE {
  const char* code;
  TEXT_ID name;
};
std::vector<BOOK_LANGUAGE> OfferedLanguages();
// The folder the catalogues are read from: `locale` beside the running program when there is
// one (the build tree), else the installed share/locale.
std::string CatalogueFolder();
// Whether the texts are in a language written right to left (Arabic, Hebrew, Persian, Urdu...).
bool IsRightToLeftLanguage();
// Hands the catalogue to the platform for the words it shows itself (message-box buttons, the
// print dialog): called first thing at start-up.
void HandWordsToPlatform();

// The reading order of the book's language (left to right until told), told to the platform as
// well: dialog texts, plates and message boxes then read right to left and align right.
void SetTextReadingOrder(bool rightToLeft);
bool TextReadsRightToLeft();

// Draws `text` (UTF-8) into `box` with the face of the dialogs ("arial", bold at FW_BOLD), in
// the DC's colour and mode, aligned by `align` (DT_LEFT, DT_CENTER or DT_RIGHT: left and right
// swap when the language reads right to left; with DT_VCENTER centred from top to bottom, else
// at the top): on one line at
// `height` pixels, or the largest size down to `floor` at which one line fits; else wrapped on
// as many lines as the box holds, at the largest size from `height` down to `floor` that fits;
// else at `floor`, wrapped with words broken between letters. Returns the size it drew at.
int DrawFittedText(HDC hdc, const char* text, const RECT& box, UINT align, int height, int weight,
                   int floor);

// The modal-operation ending shared by the fill, the clear and the print job: drop the input
// that queued up for the main window, then post a mouse move so the cursor is chosen again.
void DiscardQueuedInput(HWND hwnd);
void RefreshPointerCursor(HWND hwnd);
// The message pump inside a modal operation (the animations, the print job's abort procedure):
// removes, translates and dispatches one waiting message, if there is one. Inline, since the
// fill asks after every pixel and nearly always nothing waits.
enum MESSAGE_TAKEN : int {
  MESSAGE_QUIT = 0,        // the quit message, posted again for the loop outside: stop now
  MESSAGE_NONE = 1,        // nothing waited
  MESSAGE_DISPATCHED = 2,  // one message ran, which may have ended the book
};
int DispatchTakenMessage(const MSG& msg);  // the rest of TakeOneMessage, for a message taken
inline int TakeOneMessage() {
  MSG msg;
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return MESSAGE_NONE;
  return DispatchTakenMessage(msg);
}

// What a parent must know (a line of the settings file not understood, a page that could not
// be saved, a page file that could not be read), in plain words: kept for the parent's corner,
// each once. `id` is a text with one %s, which `fill` fills; ParentNotes words each note in the
// book's language as it is now. What the terminal is told stays as it was (the settings'
// lines); a page's trouble has its message box, and the tools that share the page loader print
// their own words.
void TellParent(TEXT_ID id, const std::string& fill);
std::vector<std::string> ParentNotes();

// Diagnostics. The assertion box lets the user go on (OK) or end the book (Cancel); the log
// writes log.txt only while bLogging is set, which a build with PAINTWICK_LOGGING does.
// PW_ASSERT(expression) is 1 when the expression holds, and otherwise shows the box, naming the
// expression, the file and the line where the PW_ASSERT stands (from the compiler), and is 0.
void AssertFailed(const char* expression, const char* file, unsigned line);
int AssertHolds(int bHolds, const char* expression,
                std::source_location where = std::source_location::current());
#define PW_ASSERT(expression) AssertHolds((expression) ? 1 : 0, #expression)
int LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
extern int bLogging;
extern LONG dwLogBase;  // the time origin of log stamps, in tenths of a second
