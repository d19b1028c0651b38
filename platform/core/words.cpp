/*
 * Looks a Word up through one installed source function and fills its pattern with the caller's
 * parts. A separate process-wide flag makes FlowingTextFormat turn text flags round for
 * right-to-left reading.
 */
#include "platform/words.h"

#include <atomic>

#include "platform/gdi.h"

namespace platform {

namespace {

constinit std::atomic<WordSource> g_source{nullptr};
constinit std::atomic<bool> g_right_to_left{false};

}  // namespace

void SetWordSource(WordSource source) {
  g_source.store(source, std::memory_order_release);
}

void SetWordsReadRightToLeft(bool rightToLeft) {
  g_right_to_left.store(rightToLeft, std::memory_order_relaxed);
}

bool WordsReadRightToLeft() {
  return g_right_to_left.load(std::memory_order_relaxed);
}

unsigned FlowingTextFormat(unsigned format) {
  if (!WordsReadRightToLeft()) return format;
  // The toggle swaps sides: left-aligned text gains DT_RIGHT, right-aligned text loses it. Centred
  // text has no side to swap.
  if (!(format & DT_CENTER)) format ^= DT_RIGHT;
  return format | DT_RTLREADING;
}

std::string WordText(Word word, std::initializer_list<std::string_view> parts) {
  WordSource source = g_source.load(std::memory_order_acquire);
  const char* pattern = source ? source(word) : nullptr;
  return pattern ? FilledText(pattern, parts) : std::string();
}

std::string FilledText(const char* pattern, std::initializer_list<std::string_view> parts) {
  std::string text;
  const std::string_view* next = parts.begin();
  // Once the parts run out, a further %s stays as written: "%s of %s" with the single part "3"
  // gives "3 of %s".
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == '%') {
      text += '%';
      ++p;
    } else if (p[0] == '%' && p[1] == 's' && next != parts.end()) {
      text += *next++;
      ++p;
    } else {
      text += *p;
    }
  }
  return text;
}

}  // namespace platform
