// paintwick-screenshots BOOK_DIR OUT_DIR: the pictures of the book's software-centre entry,
// drawn by the program itself: it runs under the headless host on a copy of the book's pages,
// and the screen is saved as OUT_DIR/intro.png (the title page), colouring.png (page one with
// some areas coloured) and print.png (the print dialog over it). Fails, and so fails the build,
// when the program does not reach one of those screens.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/core/surface.h"
#include "platform/printing/destination.h"
#include "platform/printing/pdf/pdf.h"
#include "platform/printing/png/png.h"
#include "tests/support/book_run.h"

namespace fs = std::filesystem;
using platform::headless::HeadlessHost;

namespace {

constexpr int kPageX = 70, kPageY = 70, kPageW = 660, kPageH = 460;
constexpr std::uint32_t kPaper = 0xEFEFEF;
// Where the family buttons sit along the top (y 12, 45 wide), and a few shade buttons.
constexpr int kFamilyX[8] = {114, 165, 216, 267, 488, 539, 590, 641};
constexpr POINT kShades[6] = {{12, 237}, {12, 390}, {165, 543}, {590, 543}, {743, 390}, {743, 186}};

bool SavePng(const HeadlessHost& host, const fs::path& file) {
  std::string error;
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0 && platform::printing::png::WritePng(host.screen(), fd, error);
  if (fd >= 0 && close(fd) != 0) ok = false;
  if (!ok)
    std::fprintf(stderr, "paintwick-screenshots: cannot write %s %s\n", file.c_str(),
                 error.c_str());
  return ok;
}

// The paper areas of the page on the screen, largest first, each as one of its inner points.
std::vector<POINT> PaperAreas(const HeadlessHost& host) {
  std::vector<int> label(std::size_t(kPageW) * kPageH, -1);
  std::vector<std::pair<std::size_t, POINT>> areas;  // size, a point near its middle
  auto paper = [&](int x, int y) {
    return (host.pixel(kPageX + x, kPageY + y) & 0xFFFFFF) == kPaper;
  };
  for (int y0 = 0; y0 < kPageH; ++y0)
    for (int x0 = 0; x0 < kPageW; ++x0) {
      if (label[std::size_t(y0) * kPageW + std::size_t(x0)] >= 0 || !paper(x0, y0)) continue;
      const int id = int(areas.size());
      std::vector<POINT> todo{{x0, y0}}, all;
      label[std::size_t(y0) * kPageW + std::size_t(x0)] = id;
      while (!todo.empty()) {
        const POINT p = todo.back();
        todo.pop_back();
        all.push_back(p);
        const POINT next[4] = {{p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y - 1}, {p.x, p.y + 1}};
        for (const POINT& n : next) {
          if (n.x < 0 || n.y < 0 || n.x >= kPageW || n.y >= kPageH) continue;
          int& l = label[std::size_t(n.y) * kPageW + std::size_t(n.x)];
          if (l >= 0 || !paper(n.x, n.y)) continue;
          l = id;
          todo.push_back(n);
        }
      }
      // A point of the area whose neighbours are all in it, so the click lands inside.
      POINT inner = all[all.size() / 2];
      for (std::size_t i = all.size() / 2; i < all.size(); ++i) {
        const POINT p = all[i];
        bool surrounded = p.x > 2 && p.y > 2 && p.x < kPageW - 3 && p.y < kPageH - 3;
        for (int dy = -2; surrounded && dy <= 2; ++dy)
          for (int dx = -2; surrounded && dx <= 2; ++dx)
            surrounded = label[std::size_t(p.y + dy) * kPageW + std::size_t(p.x + dx)] == id;
        if (surrounded) {
          inner = p;
          break;
        }
      }
      areas.push_back({all.size(), {kPageX + inner.x, kPageY + inner.y}});
    }
  std::sort(areas.begin(), areas.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<POINT> points;
  for (const auto& area : areas) points.push_back(area.second);
  return points;
}

// A printer for the picture of the print dialog; nothing is ever sent to it.
class ShownPrinter final : public platform::printing::Destination {
 public:
  std::string name() const override { return "Printer in the living room"; }
  platform::printing::PageSetup page_setup() const override {
    return platform::printing::PageSetupForPaper(8.27, 11.69);
  }
  bool submit(const platform::core::Surface&, const platform::printing::PageSetup&,
              const platform::printing::Document&, const std::function<void()>&,
              std::string& error, std::string&) override {
    error = "not a real printer";
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: paintwick-screenshots BOOK_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path book = fs::absolute(argv[1]), out = fs::absolute(argv[2]);
  char pattern[] = "/tmp/paintwick-screenshots-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::perror("paintwick-screenshots: mkdtemp");
    return 1;
  }
  const fs::path work = pattern;
  // The book's single-instance mutex would otherwise be the user's: a book the user is playing,
  // or another build drawing its screenshots at the same time, would count as a running copy
  // and this one would only hand over to it. A runtime folder of this run's own (private, as the
  // mutex asks of one) gives it a name nobody else holds.
  const fs::path runtime = work / "runtime";
  if (mkdir(runtime.c_str(), 0700) != 0 || setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1) != 0) {
    std::perror("paintwick-screenshots: a runtime folder of its own");
    return 1;
  }
  std::error_code error;
  fs::create_directories(out, error);
  for (const auto& entry : fs::directory_iterator(book, error))
    if (entry.path().extension() == ".pw7" || entry.path().filename() == "pwick7.mid")
      fs::copy_file(entry.path(), work / entry.path().filename(), error);
  fs::create_directories(work / "Documents", error);
  // The book names a saved page's file in the folders the desktop names: this run's own.
  setenv("XDG_PICTURES_DIR", (work / "Pictures").c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (work / "Documents").c_str(), 1);

  platform::printing::InstallDestinationSource([work] {
    std::vector<std::unique_ptr<platform::printing::Destination>> list;
    list.push_back(std::make_unique<ShownPrinter>());
    list.push_back(platform::printing::pdf::SaveAsPdf());
    list.push_back(platform::printing::png::SaveAsPicture());
    return list;
  });

  int saved = 0;
  int status = 1;
  {
    HeadlessHost host;
    fs::current_path(work);
    book::Script script(host);
    auto idle = [] { return bBusy == 0 && book::OnColouringScreen() && IsWindowEnabled(hWndMain); };
    script.When(book::OnIntro, [&] {
      saved += SavePng(host, out / "intro.png");
      host.key(VK_RETURN);
    });
    // Colour the larger areas of the first page, each in another family and shade; the areas
    // are found after the intro is left, on the page as the screen shows it.
    static std::vector<POINT> areas;
    script.When(idle, [&] { areas = PaperAreas(host); });
    for (int i = 0; i < 9; ++i) {
      const int family = 2 + i % 6;
      const POINT shade = kShades[(i * 5) % 6];
      script.When(idle, [&host, family] { host.click(kFamilyX[family] + 22, 34); });
      script.When(idle, [&host, shade] { host.click(shade.x + 22, shade.y + 22); });
      script.When(idle, [&host, i] {
        if (std::size_t(i + 1) < areas.size())
          host.click(areas[std::size_t(i + 1)].x, areas[std::size_t(i + 1)].y);
      });
    }
    script.When(idle, [&] {
      saved += SavePng(host, out / "colouring.png");
      host.type("p");
    });
    script.When([] { return GetActiveWindow() != hWndMain && bBusy == 1; },
                [&] {
                  saved += SavePng(host, out / "print.png");
                  host.key(VK_ESCAPE);
                });
    script.When(idle, [] { PostMessageA(hWndMain, WM_COMMAND, IDM_QUIT, 0); });
    book::EndOnClosingScreen(host, script);
    status = platform::headless::RunProgram();
    if (!script.Done()) status = 1;
  }
  fs::current_path("/");
  fs::remove_all(work, error);
  if (status != 0 || saved != 3) {
    std::fprintf(stderr, "paintwick-screenshots: the book did not reach every screen\n");
    return 1;
  }
  return 0;
}
