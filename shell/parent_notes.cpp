// The parent's messages: what went wrong that a parent must hear of, each told once. A note is
// kept as its text's name and what fills its %s, and worded when it is shown: a parent who
// changes the book's language in the corner reads the notes told before in the new one.
#include <algorithm>
#include <cstdio>
#include <utility>

#include "shell/shell.h"

namespace {

// A book that keeps failing the same way says so once; a flood of different failures (a
// damaged disk) is capped, so the list stays readable and small.
constexpr std::size_t kMostNotes = 50;

using NOTE = std::pair<TEXT_ID, std::string>;

std::vector<NOTE>& Notes() {
  static std::vector<NOTE> notes;
  return notes;
}

}  // namespace

void TellParent(TEXT_ID id, const std::string& fill) {
  if (id >= TEXT_COUNT) return;
  std::vector<NOTE>& notes = Notes();
  NOTE note{id, fill};
  if (std::find(notes.begin(), notes.end(), note) != notes.end()) return;
  if (notes.size() < kMostNotes) notes.push_back(std::move(note));
}

std::vector<std::string> ParentNotes() {
  std::vector<std::string> worded;
  for (const auto& [id, fill] : Notes()) {
    char text[1024];
    std::snprintf(text, sizeof text, Text(id), fill.c_str());
    worded.emplace_back(text);
  }
  return worded;
}
