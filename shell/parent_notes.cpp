// The parent's messages: what went wrong that a parent must hear of, each told once.
#include <algorithm>
#include <cstdio>

#include "shell/shell.h"

namespace {

// A book that keeps failing the same way says so once; a flood of different failures (a
// damaged disk) is capped, so the list stays readable and small.
constexpr std::size_t kMostNotes = 50;

std::vector<std::string>& Notes() {
  static std::vector<std::string> notes;
  return notes;
}

// 1 when the text is new and now kept.
int Keep(const char* text) {
  if (!text || !*text) return 0;
  std::vector<std::string>& notes = Notes();
  if (std::find(notes.begin(), notes.end(), text) != notes.end()) return 0;
  if (notes.size() >= kMostNotes) return 0;
  notes.emplace_back(text);
  return 1;
}

}  // namespace

void TellParent(const char* text) {
  if (Keep(text)) std::fprintf(stderr, "paintwick: %s\n", text);
}

void KeepForParent(const char* text) {
  Keep(text);
}

const std::vector<std::string>& ParentNotes() {
  return Notes();
}
