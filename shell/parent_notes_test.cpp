#include <gtest/gtest.h>

#include <string>

#include "shell/shell.h"

namespace {

// A failure that happens again and again (a page that cannot be saved at every turn) is kept
// once, in the order the troubles came; nothing is printed on the way.
TEST(ParentNotes, EachTextIsKeptOnceInTheOrderItCame) {
  testing::internal::CaptureStderr();
  TellParent("The page a.pw7 could not be saved.");
  TellParent("A line of a settings file was not understood: x");
  TellParent("The page a.pw7 could not be saved.");
  TellParent("");
  TellParent(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(ParentNotes().size(), 2u);
  EXPECT_EQ(ParentNotes()[0], "The page a.pw7 could not be saved.");
  EXPECT_EQ(ParentNotes()[1], "A line of a settings file was not understood: x");
}

}  // namespace
