// "Save as picture" through the whole program: the print dialog's picture destination gets the
// page alone at twice its size in the palette's exact colours, named after the page, and the
// parent is told where it went.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/printing/destination.h"
#include "platform/printing/png/png.h"
#include "print/print.h"
#include "screen/screen.h"
#include "tests/support/book_run.h"

namespace {

using platform::headless::HeadlessHost;
namespace printing = platform::printing;

bool DialogUp() {
  return bBusy == 1 && GetActiveWindow() != hWndMain;
}

// The colours of the design's palette table: ink, paper, and family 1 shade 0 (index 29).
constexpr std::uint32_t kInkRgb = 0x000000;
constexpr std::uint32_t kPaperRgb = 0xEFEFEF;
constexpr std::uint32_t kIndex29Rgb = 0x202022;

bool InsideTheBox(int x, int y) {
  return x >= 302 && x < 358 && y >= 202 && y < 260;
}

TEST(SaveAsPicture, WritesThePageAtTwiceItsSizeInItsExactColours) {
  book::BOOK_FOLDER dir;
  book::WriteDrawings(dir, {0, 1, 2, 3, 4, 5});
  const std::filesystem::path pictures = dir / "Pictures";
  std::filesystem::create_directories(pictures);
  std::time_t now = std::time(nullptr);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
  const std::filesystem::path expected = pictures / (std::string("Computer Game ") + date + ".png");

  const int status = book::RunBook(
      dir,
      [&](HeadlessHost& host, book::Script& script) {
        setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
        printing::InstallDestinationSource([] {
          std::vector<std::unique_ptr<printing::Destination>> destinations;
          destinations.push_back(printing::png::SaveAsPicture());
          return destinations;
        });
        script.When(book::OnIntro, book::LeaveTheIntro)
            .When(book::OnColouringScreen,
                  [&host] {
                    nCurrentColour = 29;
                    host.click(70 + 330, 70 + 230);  // inside the box
                  })
            .When([] { return *PagePixel(330, 230) == 29 && IsWindowEnabled(hWndMain); },
                  [&host] { host.type("p"); })
            .When(DialogUp, [&host] { host.key(VK_RETURN); })
            .When([&host] { return !host.message_boxes().empty(); },
                  [&host, expected] {
                    const auto box = host.message_boxes().back();
                    EXPECT_EQ(box.text, "The picture was saved as\n" + expected.string());
                    EXPECT_EQ(box.caption, "Printing");
                    PostMessageA(hWndMain, WM_COMMAND, IDM_QUIT, 0);
                  });
        book::EndOnClosingScreen(host, script);
      },
      book::END::BY_THE_STEPS,
      [](HeadlessHost&, book::Script& script) { EXPECT_TRUE(script.Done()); });
  EXPECT_EQ(status, 0);

  platform::core::Surface picture;
  ASSERT_TRUE(printing::png::ReadPng(expected.string(), picture)) << expected;
  ASSERT_EQ(picture.width, 1320);
  ASSERT_EQ(picture.height, 920);
  int wrong = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const int px = x / 2;
      const int py = y / 2;
      const std::uint32_t want = book::Drawing(px, py) == INDEX_INK ? kInkRgb
                                 : InsideTheBox(px, py)             ? kIndex29Rgb
                                                                    : kPaperRgb;
      if (picture.at(x, y) != want && ++wrong < 5)
        ADD_FAILURE() << "picture pixel " << x << "," << y << " is " << std::hex << picture.at(x, y)
                      << ", not " << want;
    }
  }
  EXPECT_EQ(wrong, 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
