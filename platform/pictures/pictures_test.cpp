// Thumbnails of the user's pictures: a PNG and a JPEG shrunk with their proportions, and what is
// never decoded: a picture too large by its header, an SVG drawing, something that is no file.
#include "platform/pictures.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace platform;

namespace {

class Thumbnails : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("pw-pictures-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // A white picture of w x h with a black square at its top-left quarter.
  std::string Save(const char* type, int w, int h) {
    GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
    gdk_pixbuf_fill(p, 0xFFFFFFFF);
    GdkPixbuf* corner = gdk_pixbuf_new_subpixbuf(p, 0, 0, w / 2, h / 2);
    gdk_pixbuf_fill(corner, 0x000000FF);
    g_object_unref(corner);
    const std::string path = (dir / (std::string("picture.") + type)).string();
    EXPECT_TRUE(gdk_pixbuf_save(p, path.c_str(), type, nullptr, nullptr));
    g_object_unref(p);
    return path;
  }
  fs::path dir;
  std::vector<DWORD> pixels = std::vector<DWORD>(150 * 112);
  int width = 0, height = 0;
};

std::string Be32(std::uint32_t v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

TEST_F(Thumbnails, APngAndAJpegAreShrunkKeepingTheirProportions) {
  for (const char* type : {"png", "jpeg"}) {
    const std::string path = Save(type, 800, 400);
    ASSERT_EQ(ReadPictureThumbnailA(path.c_str(), 150, 112, pixels.data(), &width, &height), TRUE)
        << type;
    EXPECT_EQ(width, 150) << type;
    EXPECT_EQ(height, 75) << type;
    EXPECT_LT(pixels[10 * 150 + 10] & 0xFF, 40u) << type << ": the black corner";
    EXPECT_GT(pixels[60 * 150 + 140] & 0xFF, 215u) << type << ": the white rest";
  }
}

TEST_F(Thumbnails, WhatCouldCostTooMuchOrIsNoPictureFileIsNeverDecoded) {
  // A PNG header claiming 30000 x 30000 pixels and nothing after it.
  const std::string ihdr = "IHDR" + Be32(30000) + Be32(30000) + std::string("\x08\x02\0\0\0", 5);
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(ihdr.data()), uInt(ihdr.size()));
  std::ofstream(dir / "bomb.png", std::ios::binary)
      << std::string("\x89PNG\r\n\x1a\n", 8) << Be32(13) << ihdr << Be32(std::uint32_t(crc));
  std::ofstream(dir / "drawing.svg")
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
         "<rect width=\"50\" height=\"50\"/></svg>";
  std::ofstream(dir / "text.png") << "not a picture at all";
  ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
  fs::create_directory(dir / "folder.png");
  for (const char* name :
       {"bomb.png", "drawing.svg", "text.png", "fifo.png", "folder.png", "missing.png"})
    EXPECT_EQ(ReadPictureThumbnailA((dir / name).c_str(), 150, 112, pixels.data(), &width, &height),
              FALSE)
        << name;
}

TEST_F(Thumbnails, AtTheLimitOfPixelsItIsReadAndPastItNot) {
  // 16,000,000 pixels by the header is the most; one row more is too many. Headers alone are
  // enough to tell: the picture data is never reached for the one past the limit.
  const std::string at = Save("png", 4000, 4000);
  EXPECT_EQ(ReadPictureThumbnailA(at.c_str(), 150, 112, pixels.data(), &width, &height), TRUE);
  const std::string past = Save("png", 4000, 4001);
  EXPECT_EQ(ReadPictureThumbnailA(past.c_str(), 150, 112, pixels.data(), &width, &height), FALSE);
}

}  // namespace
