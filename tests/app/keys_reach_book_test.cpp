// The keys reach the book after everything that can take the keyboard focus away from it: a
// click on a button, Info and its boxes, the print dialog cancelled, "Save as picture" and the
// box that says where it went, page turns, clears and undo, all without the pointer ever moving.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "pages/pages.h"
#include "platform/printing/destination.h"
#include "platform/printing/png/png.h"
#include "screen/screen.h"
#include "tests/support/book_run.h"

namespace {

using platform::headless::HeadlessHost;
using platform::headless::kCtrl;
namespace printing = platform::printing;
namespace fs = std::filesystem;

// The book waits for the child: the colouring screen with nothing over it.
bool BookIdle() {
  return nScreenState == SCREEN_COLOURING && bPageLoaded && bBusy == 0 &&
         IsWindowEnabled(hWndMain) && GetActiveWindow() == hWndMain;
}

// A dialog or a box of the book's own holds it.
bool SomethingOver() {
  return GetActiveWindow() != hWndMain && !IsWindowEnabled(hWndMain);
}

// The page as the child sees it and as it would be saved: its pixels and its clean mark.
std::vector<BYTE> PageState() {
  std::vector<BYTE> state(lpDib, lpDib + PAGE_BYTES);
  state.push_back(static_cast<BYTE>(PageHeader.bfReserved1));
  return state;
}

// The book names the picture's file in the Pictures folder the desktop names.
void InstallPictureDestination(const fs::path& pictures) {
  setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
  printing::InstallDestinationSource([] {
    std::vector<std::unique_ptr<printing::Destination>> destinations;
    destinations.push_back(printing::png::SaveAsPicture());
    return destinations;
  });
}

// A click on a family or shade button gives that button the focus; the very next key, the
// pointer not moving, still does what it does on the book.
TEST(KeysReachTheBook, AfterAClickOnAPaletteButtonWithThePointerStill) {
  book::BOOK_FOLDER dir;
  book::WriteFixtureBook(dir);
  const int status = book::RunBook(
      dir,
      [](HeadlessHost& host, book::Script& script) {
        script.When(book::OnIntro, book::LeaveTheIntro)
            .When(BookIdle,
                  [&host] {
                    const BUTTON_DEF& shade = aShadeButtons[3];
                    host.click(shade.x + 20, shade.y + 20);
                  })
            .When(BookIdle,
                  [&host] {
                    EXPECT_EQ(nCurrentShade, aShadeButtons[3].id);
                    EXPECT_EQ(GetFocus(), hWndMain);
                    host.type("i");
                  })
            .When(SomethingOver, [&host] { host.key(VK_ESCAPE); })
            .When(BookIdle, [] { PostMessageA(hWndMain, WM_COMMAND, IDM_QUIT, 0); });
        book::EndOnClosingScreen(host, script);
      },
      book::END::BY_THE_STEPS,
      [](HeadlessHost&, book::Script& script) { EXPECT_TRUE(script.Done()); });
  EXPECT_EQ(status, 0);
}

// Long random sessions with the keyboard alone. Every key of a step must show its effect; a key
// that does nothing leaves the script waiting for that effect, which fails the run.
TEST(KeysReachTheBook, LongRandomKeyboardOnlySessions) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    book::BOOK_FOLDER dir;
    book::WriteFixtureBook(dir);
    const fs::path pictures = dir / "Pictures";
    fs::create_directories(pictures);
    const int status = book::RunBook(
        dir,
        [&, seed](HeadlessHost& host, book::Script& script) {
          InstallPictureDestination(pictures);
          // Every box runs its own loop, as on the screen: only a key ends it.
          host.set_message_box_policy(
              [](const platform::headless::MessageBoxRecord&) { return std::optional<int>(); });
          script.When(book::OnIntro, [&host] { host.key(VK_RETURN); });
          std::mt19937 random(seed);
          auto page = std::make_shared<int>(0);
          auto picture = std::make_shared<std::vector<BYTE>>();
          auto boxes = std::make_shared<std::size_t>(0);
          for (int step = 0; step < 60; ++step) {
            switch (random() % 8) {
              case 0:  // Info, closed with Escape
                script.When(BookIdle, [&host] { host.type("i"); }).When(SomethingOver, [&host] {
                  host.key(VK_ESCAPE);
                });
                break;
              case 1:  // Info, closed with Enter
                script.When(BookIdle, [&host] { host.type("I"); }).When(SomethingOver, [&host] {
                  host.key(VK_RETURN);
                });
                break;
              case 2:  // the print dialog, cancelled
                script.When(BookIdle, [&host] { host.type("p"); }).When(SomethingOver, [&host] {
                  host.key(VK_ESCAPE);
                });
                break;
              case 3:  // "Save as picture" and the box that says where it went
                script
                    .When(BookIdle,
                          [&host, boxes] {
                            *boxes = host.message_boxes().size();
                            host.type("P");
                          })
                    .When(SomethingOver, [&host] { host.key(VK_RETURN); })
                    .When([&host, boxes] { return host.message_boxes().size() > *boxes; },
                          [&host] { host.key(VK_RETURN); });
                break;
              case 4:  // a page turn either way, by either key
              case 5: {
                const UINT keys[] = {VK_NEXT, VK_DOWN, VK_PRIOR, VK_UP};
                const UINT key = keys[random() % 4];
                const bool forward = key == VK_NEXT || key == VK_DOWN;
                script
                    .When(BookIdle,
                          [&host, page, key] {
                            *page = nCurrentPage;
                            host.key(key);
                          })
                    .When(
                        [page, forward] {
                          return BookIdle() &&
                                 nCurrentPage ==
                                     (*page + (forward ? 1 : nPageCount - 1)) % nPageCount;
                        },
                        [] {});
                break;
              }
              case 6:  // Clear, when the page has colour to clear; then Ctrl+Z brings it back
                script.When(BookIdle, [&host, picture] {
                  *picture = PageState();
                  if (PageHeader.bfReserved1 == 0) {
                    host.type("c");
                  } else {
                    host.key('Z', kCtrl);  // a page already cleared: its colour comes back
                  }
                });
                script.When([picture] { return BookIdle() && PageState() != *picture; }, [] {});
                break;
              case 7: {  // Ctrl+Y after an undo brings the step again
                auto redo = std::make_shared<bool>(false);
                script.When(BookIdle, [&host, picture, redo] {
                  *picture = PageState();
                  *redo = PageCanUndo(UNDO_FORWARD) != 0;
                  if (*redo) host.key('Y', kCtrl);
                });
                script.When(
                    [picture, redo] { return BookIdle() && (!*redo || PageState() != *picture); },
                    [] {});
                break;
              }
            }
          }
          script.When(BookIdle, [&host] { host.type("q"); });
          book::EndOnClosingScreen(host, script);
        },
        book::END::BY_THE_STEPS,
        [](HeadlessHost&, book::Script& script) { EXPECT_TRUE(script.Done()); });
    EXPECT_EQ(status, 0);
  }
}

}  // namespace
