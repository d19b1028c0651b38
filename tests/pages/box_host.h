// A host that only answers message boxes, for tests of code that reports through them and
// needs no window: it records every box and answers from a script (OK when the script is empty).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/host/host.h"

namespace test_host {

struct Box {
  std::string text;
  std::string caption;
  platform::UINT type;
};

class BoxHost : public platform::host::Host {
 public:
  std::vector<Box> boxes;
  std::deque<int> answers;

  std::optional<int> answer_message_box(const std::string& text, const std::string& caption,
                                        platform::UINT type) override {
    boxes.push_back({text, caption, type});
    if (answers.empty()) return platform::IDOK;
    int answer = answers.front();
    answers.pop_front();
    return answer;
  }

  void show_window(bool) override {}
  void minimize_window() override {}
  void restore_window() override {}
  void raise_window() override {}
  bool window_minimized() const override { return false; }
  bool window_focused() const override { return true; }
  bool set_fullscreen(bool) override { return true; }
  bool present(const platform::core::Surface&, const platform::core::IRect&) override {
    return true;
  }
  void pump() override {}
  bool next_event(platform::host::Event&) override { return false; }
  void wait(std::optional<std::uint64_t>) override {}
  void wake() override {}
  void set_cursor(platform::host::StandardCursor) override {}
  void set_cursor(const platform::host::CursorImage&) override {}
  platform::POINT cursor_pos() const override { return {0, 0}; }
  bool open_audio(platform::host::AudioCallback, void*) override { return false; }
  void close_audio() override {}
};

}  // namespace test_host
