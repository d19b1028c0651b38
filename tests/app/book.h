// Whole-program runs under the headless host: a book folder of fixture pages, and a script of
// steps that each wait until the program has reached the state they act on.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/host/headless/host.h"
#include "tests/pages/page_files.h"

namespace book {

namespace fs = std::filesystem;

// A line drawing: a frame of ink 4 pixels wide around the page and a box in the middle.
inline BYTE Drawing(int x, int y) {
  bool frame = x < 4 || y < 4 || x >= PAGE_WIDTH - 4 || y >= PAGE_HEIGHT - 4;
  bool box = (x >= 300 && x < 360 && (y == 200 || y == 201 || y == 260 || y == 261)) ||
             (y >= 200 && y < 262 && (x == 300 || x == 301 || x == 358 || x == 359));
  return frame || box ? INDEX_INK : INDEX_PAPER;
}

// A fresh folder holding the pages with the given numbers.
inline fs::path MakeFolder(const std::string& name, std::initializer_list<int> pages) {
  fs::path dir = fs::temp_directory_path() / ("pw-book-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  static const char* const files[] = {"compgam.pw7", "dollhous.pw7", "farmset.pw7",
                                      "stuffed.pw7", "tricycle.pw7", "buy_me7.pw7"};
  for (int page : pages) {
    page_files::Write(dir / files[page], page_files::Build(page_files::Fields{}, Drawing));
  }
  return dir;
}

// Steps in order; each runs once its condition holds, checked every time the program waits.
class Script {
 public:
  explicit Script(platform::headless::HeadlessHost& host) : m_host(host) {}

  Script& When(std::function<bool()> ready, std::function<void()> action) {
    m_steps.push_back({std::move(ready), std::move(action)});
    if (m_steps.size() == 1) m_host.then([this] { Step(); });
    return *this;
  }
  Script& Then(std::function<void()> action) {
    return When([] { return true; }, std::move(action));
  }
  bool Done() const { return m_steps.empty(); }

 private:
  struct Entry {
    std::function<bool()> ready;
    std::function<void()> action;
  };
  void Step() {
    if (m_steps.empty()) return;
    if (m_steps.front().ready()) {
      Entry entry = std::move(m_steps.front());
      m_steps.pop_front();
      m_spins = 0;
      ++m_done;
      entry.action();
    } else if (++m_spins > 2000) {
      ADD_FAILURE() << "the program never reached the state of step " << m_done + 1;
      return;  // the host ends the run: no step left
    }
    if (!m_steps.empty()) m_host.then([this] { Step(); });
  }

  platform::headless::HeadlessHost& m_host;
  std::deque<Entry> m_steps;
  int m_spins = 0;
  int m_done = 0;
};

}  // namespace book
