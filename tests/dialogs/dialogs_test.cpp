// The four dialogs through the whole program: where they open, how they nest and end, what the
// Printing Options dialog stores, the pressed pictures, and that nothing is left behind.
#include <gtest/gtest.h>
#include <strings.h>

#include <fstream>
#include <vector>

#include "app/app_internal.h"
#include "dialogs/dialogs_internal.h"
#include "pages/pages.h"
#include "platform/audio/sound_log.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/objects.h"
#include "platform/user/wm.h"
#include "print/print.h"
#include "screen/screen.h"
#include "tests/support/book_run.h"
#include "tests/support/designed_dialogs.h"

using platform::headless::HeadlessHost;
namespace fs = std::filesystem;

namespace {

// Runs the whole program against a headless host, with each test as a script of steps pairing a
// condition with an action. A test fills a book folder, hands its steps to RunBook, then checks
// the exit status and often the files left behind. ColouringScreenThenQuit wraps most scripts, so
// their own steps need only start and end on the colouring screen. The steps find the open dialog
// through the active window and share handles through static locals, because they run after the
// function that queued them has returned.
constexpr int IDC_ABOUT = 110;
constexpr int IDC_PRINT_OPTIONS = 111;

using book::OnIntro;
// An open modal dialog disables the main window, so the last condition keeps this false while one
// is up, even though the page stays loaded beneath it.
bool OnColouringScreen() {
  return nScreenState == 0 && bPageLoaded && IsWindowEnabled(hWndMain);
}
// Null when the main window is active and also when no window is, so the result serves directly as
// a step's condition.
HWND Dialog() {
  return GetActiveWindow() != hWndMain ? GetActiveWindow() : nullptr;
}

RECT Rect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

// Takes a size, not a second corner: a RECT's right and bottom lie one past the last pixel, so the
// differences are the width and height.
void ExpectRect(HWND hwnd, int x, int y, int w, int h) {
  RECT r = Rect(hwnd);
  EXPECT_EQ(r.left, x);
  EXPECT_EQ(r.top, y);
  EXPECT_EQ(r.right - r.left, w);
  EXPECT_EQ(r.bottom - r.top, h);
}

// Every control of the open dialog `index`, in list order, with the design's class, style,
// text, place and size (two pixels a table unit) and font.
void ExpectControlsAsDesigned(HWND dialog, int index) {
  // The DLG_ constant is used directly as the position in the design table, so the table has to
  // keep the order of those constants.
  const book::DESIGNED_DIALOG& d = book::DesignedDialogs()[std::size_t(index)];
  SCOPED_TRACE(d.name);
  const RECT frame = Rect(dialog);
  EXPECT_EQ(frame.right - frame.left, 2 * d.cx);
  EXPECT_EQ(frame.bottom - frame.top, 2 * d.cy);
  const platform::user::Window* w = platform::user::Find(dialog);
  ASSERT_NE(w, nullptr);
  // Fatal on a mismatch, because the loop below uses one index for both lists.
  ASSERT_EQ(w->children.size(), d.controls.size());
  for (std::size_t i = 0; i < d.controls.size(); ++i) {
    const book::DESIGNED_CONTROL& want = d.controls[i];
    SCOPED_TRACE(testing::Message() << "control " << i << ", id " << want.id);
    const HWND control = GetDlgItem(dialog, want.id);
    // Looking the control up by id and comparing it with the i-th child checks id and order
    // together. Two controls sharing an id would fail here, since the lookup gives the same window
    // for both.
    ASSERT_EQ(control, w->children[i]) << "the controls are not in the design's order";
    const platform::user::Window* c = platform::user::Find(control);
    EXPECT_TRUE(strcasecmp(c->cls->name.c_str(), want.className) == 0) << c->cls->name;
    // The design's centred texts are drawn by the book itself, centred and fitted into their
    // boxes: owner-drawn once the dialog is open.
    const bool centredText = strcasecmp(want.className, "static") == 0 &&
                             (want.style & SS_TYPEMASK) == SS_CENTER;
    // Only the type bits are exchanged, SS_CENTER (1) for SS_OWNERDRAW (13); the other style bits
    // must survive. WS_CHILD is added on the expected side, so the design may leave it out.
    EXPECT_EQ(c->style, (centredText ? (want.style & ~SS_TYPEMASK) | SS_OWNERDRAW : want.style) |
                            WS_CHILD);
    EXPECT_TRUE(book::TextAsDesigned(want, c->text)) << c->text;
    const RECT r = Rect(control);
    EXPECT_EQ((std::vector<int>{int(r.left - frame.left), int(r.top - frame.top),
                                int(r.right - r.left), int(r.bottom - r.top)}),
              (std::vector<int>{2 * want.x, 2 * want.y, 2 * want.cx, 2 * want.cy}))
        << "the control is not where the design puts it";
    // WM_GETFONT answers null for a control that draws in the system font, which is what a design
    // entry without a face calls for.
    const auto font = reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0));
    if (want.face == nullptr) {
      EXPECT_EQ(font, nullptr) << "the control has a font the design does not give it";
      continue;
    }
    ASSERT_NE(font, nullptr) << "the control shows the system font, not " << want.face;
    platform::gdi::GdiObject* object = platform::gdi::FindObject(font);
    ASSERT_TRUE(object != nullptr && object->font() != nullptr);
    EXPECT_EQ(object->font()->face, want.face);
    EXPECT_EQ(object->font()->height, want.height);
  }
}

// Puts the number together from four bytes, lowest first: 2 0 0 0 gives 2. With no file the buffer
// stays zero and the result is 0, so the tests expect nonzero methods that a missing file cannot
// imitate.
int StoredMethod(const fs::path& dir) {
  std::ifstream in(dir / "printer.dta", std::ios::binary);
  unsigned char b[4] = {};
  in.read(reinterpret_cast<char*>(b), 4);
  return b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24;
}

// Writes the low byte only, so `method` has to lie between 0 and 255. The temporary stream closes
// at the end of the statement, so the file is complete before the next run starts.
void StoreMethod(const fs::path& dir, int method) {
  unsigned char b[4] = {static_cast<unsigned char>(method), 0, 0, 0};
  std::ofstream(dir / "printer.dta", std::ios::binary).write(reinterpret_cast<char*>(b), 4);
}

// The steps of a run that leaves the intro, waits for the colouring screen, does `steps`, then
// quits through the closing screen (checking it on the way).
book::STEPS ColouringScreenThenQuit(book::STEPS steps) {
  // `steps` is captured by value because the returned function is called after this one has ended.
  return [steps](HeadlessHost& host, book::Script& script) {
    script.When(OnIntro, book::LeaveTheIntro);
    steps(host, script);
    // Waiting for bBusy to fall to 0 holds Quit back until the dialogs opened by `steps` have
    // ended. The command is posted, so this step returns at once and the next can work on the
    // closing screen.
    script
        .When([] { return bBusy == 0 && OnColouringScreen(); },
              [] { PostMessageA(hWndMain, WM_COMMAND, IDM_QUIT, 0); })
        .When([] { return bBusy == 1 && Dialog(); },
              [&host] {
                ExpectRect(Dialog(), 0, 0, 800, 600);  // the closing screen covers the screen
                ExpectControlsAsDesigned(Dialog(), DLG_CLOSING);
                host.key(VK_ESCAPE);
              });
    book::EndOnClosingScreen(host, script);
  };
}

TEST(Dialogs, InfoNestsAboutAndPrintingOptionsAsOftenAsAsked) {
  book::BOOK_FOLDER dir;
  book::WriteDrawings(dir, {0});
  int status = book::RunBook(
      dir, ColouringScreenThenQuit([](HeadlessHost& host, book::Script& script) {
        // Static, so that the steps can use them without a capture and still find them once this
        // lambda has returned.
        static HWND info;
        static int gdi, blocks;
        script.When(OnColouringScreen, [] {
          // The baselines are taken with the page already loaded and before Info opens, so the
          // comparison at the end covers the dialogs alone. Clearing the log drops sounds played
          // earlier.
          gdi = GdiLiveObjectCount();
          platform::audio::ClearSoundLog();
          blocks = GlobalLiveBlockCount();
          PostMessageA(hWndMain, WM_COMMAND, IDM_INFO, 0);
        });
        script.When(Dialog, [] {
          info = Dialog();
          EXPECT_EQ(bBusy, 1);
          // Centred on the 800 x 600 screen: (800 - 360) / 2 = 220 and (600 - 360) / 2 = 120.
          ExpectRect(info, 220, 120, 360, 360);
          // GetWindowRect gives screen positions, so the dialog's corner is added to each button's
          // place inside it.
          ExpectRect(GetDlgItem(info, IDOK), 220 + 78, 120 + 248, 208, 46);
          ExpectRect(GetDlgItem(info, IDC_ABOUT), 220 + 78, 120 + 70, 208, 46);
          ExpectRect(GetDlgItem(info, IDC_PRINT_OPTIONS), 220 + 78, 120 + 136, 208, 46);
          ExpectControlsAsDesigned(info, DLG_INFO);
        });
        // Three rounds of two make six nested dialogs. A leak on each opening would add up, and a
        // dialog that opens only once would stall the script.
        for (int round = 0; round < 3; ++round) {
          for (int sub : {IDC_ABOUT, IDC_PRINT_OPTIONS}) {
            // Info being active again means that the previous nested dialog has gone. `sub` is
            // captured by value, as the loop is over before the step runs.
            script.When([] { return Dialog() == info; },
                        [sub] { PostMessageA(info, WM_COMMAND, static_cast<WPARAM>(sub), 0); });
            script.When([] { return Dialog() && Dialog() != info; },
                        [&host, sub] {
                          ExpectRect(Dialog(), 220, 120, 360, 360);
                          ExpectControlsAsDesigned(
                              Dialog(), sub == IDC_ABOUT ? DLG_ABOUT : DLG_PRINT_OPTIONS);
                          // The nested dialog disables its owner, and bBusy stays 1 rather than
                          // counting the depth.
                          EXPECT_FALSE(IsWindowEnabled(info));
                          EXPECT_EQ(bBusy, 1);
                          host.key(VK_ESCAPE);
                        });
          }
        }
        script.When([] { return Dialog() == info; },
                    [&host] {
                      EXPECT_EQ(bBusy, 1);
                      host.key(VK_ESCAPE);
                    });
        script.When([] { return !Dialog(); },
                    [] {
                      // Checked only after Info has closed as well: bBusy is released by the
                      // outermost dialog, and both live counts must be back at their baselines.
                      EXPECT_EQ(bBusy, 0);
                      EXPECT_EQ(GdiLiveObjectCount(), gdi);
                      EXPECT_EQ(GlobalLiveBlockCount(), blocks);
                      EXPECT_TRUE(platform::audio::SoundLog().empty()) << "a dialog played a sound";
                    });
      }),
      book::END::BY_THE_STEPS);
  EXPECT_EQ(status, 0);
  fs::remove_all(dir);
}

// Opens Info, then Printing Options, and hands the Printing Options dialog to `act`.
template <class Act>
void InPrintingOptions(book::Script& script, Act act) {
  // The template is instantiated once for each type of `act`, so each caller gets its own `info`.
  // `act` must cause the Printing Options dialog to end, because the last step waits for Info to
  // become active again before closing it.
  static HWND info;
  script.When(OnColouringScreen, [] { PostMessageA(hWndMain, WM_COMMAND, IDM_INFO, 0); })
      .When(Dialog,
            [] {
              info = Dialog();
              PostMessageA(info, WM_COMMAND, IDC_PRINT_OPTIONS, 0);
            })
      .When([] { return Dialog() && Dialog() != info; }, [act] { act(Dialog()); })
      .When([] { return Dialog() == info; }, [] { PostMessageA(info, WM_COMMAND, IDOK, 0); });
}

// Collects every checked button instead of the first, so two checked at once or none at all shows
// up in the comparison.
std::vector<int> Checked(HWND dialog) {
  std::vector<int> ids;
  for (int id = 112; id <= 114; ++id)
    if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) ids.push_back(id);
  return ids;
}

TEST(Dialogs, PrintingOptionsStoresTheChoice) {
  book::BOOK_FOLDER dir;
  book::WriteDrawings(dir, {0});
  // Alternate 2 and OK: the file holds 2.
  int status = book::RunBook(
      dir, ColouringScreenThenQuit([](HeadlessHost&, book::Script& script) {
        InPrintingOptions(script, [](HWND dialog) {
          EXPECT_EQ(Checked(dialog), std::vector<int>{112});  // the default method of a new file
          // Sent, not posted: the choice has been handled by the time the next line reads the
          // buttons. OK is posted, so that the dialog ends after this step has returned.
          SendMessageA(dialog, WM_COMMAND, 114, 0);
          EXPECT_EQ(Checked(dialog), std::vector<int>{114});
          PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
      }),
      book::END::BY_THE_STEPS);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(StoredMethod(dir), 2);

  // After a restart the dialog shows it; choosing another and Escape keeps the file.
  status = book::RunBook(dir, ColouringScreenThenQuit([](HeadlessHost& host, book::Script& script) {
                           InPrintingOptions(script, [&host](HWND dialog) {
                             // Button 114 and stored method 2 belong together in both directions:
                             // the first run wrote 2 for it, and here 2 read back checks it.
                             EXPECT_EQ(nPrintMethod, 2);
                             EXPECT_EQ(Checked(dialog), std::vector<int>{114});
                             // Changes the selection to 112 before Escape; without that, a dialog
                             // that wrongly stored on Escape would write 2 again and go unnoticed.
                             SendMessageA(dialog, WM_COMMAND, 112, 0);
                             host.key(VK_ESCAPE);
                           });
                         }),
                         book::END::BY_THE_STEPS);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(StoredMethod(dir), 2);

  // A method the dialog does not know selects nothing, and OK writes it back.
  StoreMethod(dir, 7);
  status = book::RunBook(dir, ColouringScreenThenQuit([](HeadlessHost&, book::Script& script) {
                           InPrintingOptions(script, [](HWND dialog) {
                             EXPECT_TRUE(Checked(dialog).empty());
                             PostMessageA(dialog, WM_COMMAND, IDOK, 0);
                           });
                         }),
                         book::END::BY_THE_STEPS);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(StoredMethod(dir), 7);
  fs::remove_all(dir);
}

// Counts the screen pixels of a control that match a named bitmap.
// How many pixels of the control show the picture `name` with its words lettered on it.
int Matching(HeadlessHost& host, HWND control, const char* name) {
  // Builds the expected picture off screen, lettering included, because a bare bitmap would differ
  // wherever the button shows words.
  HBITMAP bitmap = LoadBitmapA(hInst, name);
  HDC hdc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(hdc, bitmap);
  LetterArtWords(hdc, name, 0, 0);
  // The bitmap has to leave the DC before it can be deleted. It is kept until the loop is done,
  // since `surface` points into it.
  SelectObject(hdc, previous);
  DeleteDC(hdc);
  const auto* surface = platform::gdi::BitmapSurface(bitmap);
  // The loop runs over the bitmap's size, not the control's, and the mask ignores the top byte,
  // which holds no colour.
  RECT r = Rect(control);
  int same = 0;
  for (int y = 0; y < surface->height; ++y)
    for (int x = 0; x < surface->width; ++x)
      if ((host.pixel(r.left + x, r.top + y) & 0xFFFFFF) == (surface->at(x, y) & 0xFFFFFF)) ++same;
  DeleteObject(bitmap);
  return same;
}

TEST(Dialogs, PressedButtonShowsItsPressedPictureOnlyWhileHeld) {
  book::BOOK_FOLDER dir;
  book::WriteDrawings(dir, {0});
  int status = book::RunBook(
      dir, ColouringScreenThenQuit([](HeadlessHost& host, book::Script& script) {
        static HWND info;
        // 208 x 46 = 9568 pixels, so a match has to be complete, without a single pixel off.
        static constexpr int kAll = 208 * 46;
        script.When(OnColouringScreen, [] { PostMessageA(hWndMain, WM_COMMAND, IDM_INFO, 0); })
            .When(Dialog,
                  [&host] {
                    info = Dialog();
                    EXPECT_EQ(Matching(host, GetDlgItem(info, IDC_ABOUT), "AboutUp"), kAll);
                    // From the dialog's corner, the button's offset and half its size: 220 + 78 +
                    // 104 = 402 and 120 + 70 + 23 = 213.
                    host.press(402, 213);  // the About button's middle
                  })
            .Then([&host] {
              EXPECT_EQ(Matching(host, GetDlgItem(info, IDC_ABOUT), "AboutDown"), kAll);
              // This point lies over the Done button, which spans y 368 to 413. Releasing there
              // must not trigger Done either, as the press began on About; the next step finds
              // Info still open.
              host.move(402, 400);  // away, still held
            })
            .Then([&host] {
              EXPECT_EQ(Matching(host, GetDlgItem(info, IDC_ABOUT), "AboutUp"), kAll);
              host.release(402, 400);  // released outside: no About box
            })
            .Then([&host] {
              EXPECT_EQ(Dialog(), info);
              EXPECT_EQ(Matching(host, GetDlgItem(info, IDOK), "DoneBtnUp"), kAll);
              host.click(402, 391);  // Done
            });
      }),
      book::END::BY_THE_STEPS);
  EXPECT_EQ(status, 0);
  fs::remove_all(dir);
}

// Without memory for a template the dialog is not shown: Info simply does not open, and a
// close goes on without its closing screen, the page saved all the same.
TEST(Dialogs, TemplateWithoutMemoryIsReported) {
  book::BOOK_FOLDER dir;
  book::WriteDrawings(dir, {0});
  int status = book::RunBook(
      dir,
      [](HeadlessHost& host, book::Script& script) {
        script.When(OnIntro, book::LeaveTheIntro)
            .When(OnColouringScreen,
                  [] {
                    // Armed immediately before the command is posted, so that the single failure
                    // falls on the dialog's template and not on an earlier allocation.
                    GlobalFailNextAllocations(1);
                    PostMessageA(hWndMain, WM_COMMAND, IDM_INFO, 0);
                  })
            .When([] { return bBusy == 0 && OnColouringScreen() && !Dialog(); },
                  [&host] {
                    EXPECT_EQ(host.message_boxes().size(), 1u);
                    GlobalFailNextAllocations(1);
                    host.request_close();
                  });
      },
      book::END::BY_THE_STEPS,
      [](HeadlessHost& host, book::Script& script) {
        // Without this, a run that ended early would skip the remaining steps and their checks
        // unnoticed.
        EXPECT_TRUE(script.Done());
        auto boxes = host.message_boxes();
        // One box for Info and one for the closing screen.
        ASSERT_EQ(boxes.size(), 2u);
        for (const auto& box : boxes) {
          EXPECT_EQ(box.text, "Insufficient memory.");
          EXPECT_EQ(box.caption, "Paintwick");
          EXPECT_EQ(box.type, MB_OK);
        }
      });
  EXPECT_EQ(status, 0);
  // At 8 bits a pixel, a 660 x 460 page needs 303600 bytes for its pixels alone, so this size
  // shows that the delivered drawing is still there.
  EXPECT_EQ(fs::file_size(dir / "compgam.pw7"), 38702u);  // untouched, so never rewritten
  fs::remove_all(dir);
}

}  // namespace
