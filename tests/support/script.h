// A script of steps for a run of the whole program under the headless host: each step waits
// until the program has reached the state it acts on.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "platform/host/headless/host.h"

namespace book {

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
