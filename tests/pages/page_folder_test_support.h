// A page test in a fresh folder of its own, made the working folder as the book's folder is, with
// the palette built and the page buffers taken; the headless host answers and records the boxes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "pages/pages.h"
#include "platform/host/headless/host.h"

class PAGE_FOLDER_TEST : public ::testing::Test {
 protected:
  void SetUp() override {
    old = std::filesystem::current_path();
    dir = std::filesystem::temp_directory_path() /
          ("pw-pages-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    BuildPalette();
    ASSERT_EQ(AllocPageBuffers(), 1);
    bPageLoaded = 0;
  }
  void TearDown() override {
    ReleasePageBuffers();
    std::filesystem::current_path(old);
    // A test may have taken the folder's write permission away.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(dir);
  }

  platform::headless::HeadlessHost host;
  std::filesystem::path old, dir;
};
