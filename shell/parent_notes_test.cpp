#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "shell/shell.h"

namespace {

// A failure that happens again and again (a page that cannot be saved at every turn) is kept
// once, in the order the troubles came; nothing is printed on the way. The notes are worded
// when they are asked for, so a change of the book's language rewords the ones told before.
TEST(ParentNotes, EachNoteIsKeptOnceInTheOrderItCameAndWordedInTheLanguageOfNow) {
  testing::internal::CaptureStderr();
  TellParent(IDS_SAVE_DISK_FULL, "a.pw7");
  TellParent(IDS_CORNER_SETTINGS_LINE, "x");
  TellParent(IDS_SAVE_DISK_FULL, "a.pw7");
  TellParent(IDS_SAVE_DISK_FULL, "b.pw7");
  TellParent(TEXT_COUNT, "nothing");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  auto worded = [](TEXT_ID id, const char* fill) {
    char text[1024];
    std::snprintf(text, sizeof text, Text(id), fill);
    return std::string(text);
  };
  ASSERT_EQ(ParentNotes().size(), 3u);
  EXPECT_EQ(ParentNotes()[0], worded(IDS_SAVE_DISK_FULL, "a.pw7"));
  EXPECT_EQ(ParentNotes()[1], "A line of a settings file was not understood: x");
  EXPECT_EQ(ParentNotes()[2], worded(IDS_SAVE_DISK_FULL, "b.pw7"));
  SelectTextLanguage(LANGUAGE_MARKER);
  EXPECT_EQ(ParentNotes()[1], "~A ~line ~of ~a ~settings ~file ~was ~not ~understood: ~x");
  SelectTextLanguage(LANGUAGE_ENGLISH);
}

}  // namespace
