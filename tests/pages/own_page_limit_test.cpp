// A book folder holds at most 999 own pages: that many all join the ring; of one more, the last
// in name order stays out (the import tool never makes a thousandth).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/pages/page_folder_test_support.h"

namespace {

class OwnPageLimit : public PAGE_FOLDER_TEST {
 protected:
  // Own page files own-0000.pw7 and on; the ring only lists them, so they may be empty.
  void MakeOwnPages(int count) {
    for (int n = 0; n < count; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "own-%04d.pw7", n);
      std::ofstream{dir / name};
    }
  }
};

TEST_F(OwnPageLimit, NineHundredNinetyNineAllJoinTheRing) {
  MakeOwnPages(999);
  EXPECT_EQ(FindBookPages(), 999);
  EXPECT_EQ(nPageCount, 6 + 999);
  EXPECT_STREQ(PageFileName(6 + 998), "own-0998.pw7");
}

TEST_F(OwnPageLimit, OfAThousandTheLastInNameOrderStaysOut) {
  MakeOwnPages(1000);
  EXPECT_EQ(FindBookPages(), 999);
  EXPECT_EQ(nPageCount, 6 + 999);
  EXPECT_STREQ(PageFileName(6), "own-0000.pw7");
  EXPECT_STREQ(PageFileName(6 + 998), "own-0998.pw7");
}

}  // namespace
