// The parent's messages: what went wrong that a parent must hear of, each told once.
#include <algorithm>

#include "shell/shell.h"

namespace {

// A book that keeps failing the same way says so once; a flood of different failures (a
// damaged disk) is capped, so the list stays readable and small.
constexpr std::size_t kMostNotes = 50;

std::vector<std::string>& Notes() {
  static std::vector<std::string> notes;
  return notes;
}

}  // namespace

void TellParent(const char* text) {
  if (!text || !*text) return;
  std::vector<std::string>& notes = Notes();
  if (std::find(notes.begin(), notes.end(), text) != notes.end()) return;
  if (notes.size() < kMostNotes) notes.emplace_back(text);
}

const std::vector<std::string>& ParentNotes() {
  return Notes();
}
