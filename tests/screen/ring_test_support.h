// What the tests of the pages after the six share: turning through the ring, a page that shows
// which one it is, and where the title plate is.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/printing/destination.h"
#include "tests/support/book_run.h"

namespace book {

inline constexpr int kTitleX = 330, kTitleY = 561, kTitleW = 140, kTitleH = 10;

inline void PageUp(HeadlessHost& host) {
  host.key(VK_PRIOR);
}
inline void PageDown(HeadlessHost& host) {
  host.key(VK_NEXT);
}

// A page with one box whose left ink column is at x = `mark`, so the screen tells it apart.
inline PAGE_BITS MarkedPage(int mark) {
  PAGE_BITS page;
  page.Box(mark, 300, mark + 60, 380);
  page.Box(10, 10, 649, 449);
  return page;
}

// A picture destination that keeps what each document sent to it showed: the title it was sent
// under and how many of its pixels were black.
struct SHEET {
  std::string title;
  long black;
};
class SHEET_RECORDER final : public platform::printing::Destination {
 public:
  explicit SHEET_RECORDER(std::vector<SHEET>* sheets) : sheets_(sheets) {}
  std::string name() const override { return "Save as picture"; }
  platform::printing::PageSetup page_setup() const override {
    platform::printing::PageSetup setup;
    setup.width = 1320;
    setup.height = 920;
    setup.technology = DT_RASCAMERA;
    return setup;
  }
  bool submit(const platform::core::Surface& surface, const platform::printing::PageSetup&,
              const platform::printing::Document& document, const std::function<void()>&,
              std::string&, std::string&) override {
    long black = 0;
    for (std::uint32_t p : surface.pixels) black += (p & 0xFFFFFF) == 0;
    sheets_->push_back({document.name, black});
    return true;
  }

 private:
  std::vector<SHEET>* sheets_;
};

// Makes the print dialog offer that destination alone.
inline void RecordSheets(std::vector<SHEET>* sheets) {
  platform::printing::InstallDestinationSource([sheets] {
    std::vector<std::unique_ptr<platform::printing::Destination>> list;
    list.push_back(std::make_unique<SHEET_RECORDER>(sheets));
    return list;
  });
}

}  // namespace book
