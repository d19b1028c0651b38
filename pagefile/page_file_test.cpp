// The page file against its layout byte by byte: what the encoder writes where, what the
// decoder refuses, and what a line drawing becomes as a working page.
#include "pagefile/page_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::uint32_t Le32(const std::vector<BYTE>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}
int Le16(const std::vector<BYTE>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8;
}

// A drawing with ink in a frame and one pixel at (x 5, row 3 from the top).
std::vector<BYTE> Drawing() {
  std::vector<BYTE> pixels(PAGE_BYTES, INDEX_PAPER);
  for (int x = 0; x < PAGE_WIDTH; ++x) pixels[x] = pixels[(PAGE_HEIGHT - 1) * PAGE_WIDTH + x] = 0;
  pixels[(PAGE_HEIGHT - 1 - 3) * PAGE_WIDTH + 5] = INDEX_INK;
  return pixels;
}

}  // namespace

TEST(PageFile, ALineDrawingIsLaidOutAsTheBookDeliversIt) {
  const std::vector<BYTE> pixels = Drawing();
  const std::vector<BYTE> f = EncodeLineDrawing(pixels.data(), nullptr);
  ASSERT_EQ(f.size(), 62u + 84u * 460u);
  EXPECT_EQ(f[0], 'P');
  EXPECT_EQ(f[1], '7');
  EXPECT_EQ(Le32(f, 2), f.size());
  EXPECT_EQ(Le16(f, 6), 1) << "clean";
  EXPECT_EQ(Le32(f, 10), 62u);
  EXPECT_EQ(Le32(f, 14), 40u);
  EXPECT_EQ(Le32(f, 18), 660u);
  EXPECT_EQ(Le32(f, 22), 460u);
  EXPECT_EQ(Le16(f, 26), 1);
  EXPECT_EQ(Le16(f, 28), 1) << "bits a pixel";
  EXPECT_EQ(Le32(f, 30), 0u);
  EXPECT_EQ(Le32(f, 34), 84u * 460u);
  EXPECT_EQ(Le32(f, 46), 2u);
  EXPECT_EQ(Le32(f, 54), 0x00000000u) << "entry 0 is the ink's black";
  EXPECT_EQ(Le32(f, 58), 0x00FFFFFFu) << "entry 1 is the paper's white";
  // Rows bottom-up, 84 bytes each, most significant bit first, 1 for paper.
  const std::size_t top3 = 62 + std::size_t(459 - 3) * 84;
  EXPECT_EQ(f[top3], 0xFB) << "x 5 of row 3 is ink";
  EXPECT_EQ(f[top3 + 1], 0xFF);
  EXPECT_EQ(f[top3 + 82], 0xF0) << "pixels 656..659 paper, then padding";
  EXPECT_EQ(f[top3 + 83], 0x00);
  EXPECT_EQ(f[62], 0x00) << "the bottom row is ink";
}

TEST(PageFile, ATitledDrawingCarriesTheWholeTableAndItsTitle) {
  const std::vector<BYTE> pixels = Drawing();
  const std::vector<BYTE> f = EncodeLineDrawing(pixels.data(), "Rocket");
  ASSERT_EQ(f.size(), 1078u + 84u * 460u);
  EXPECT_EQ(Le32(f, 10), 1078u);
  EXPECT_EQ(f[54 + 3], 'T');
  EXPECT_EQ(f[58 + 3], '1');
  EXPECT_EQ(f[62 + 3], 'R');
  EXPECT_EQ(f[62 + 5 * 4 + 3], 't');
  EXPECT_EQ(f[62 + 6 * 4 + 3], 0);
  EXPECT_EQ(EncodeLineDrawing(pixels.data(), "").size(), f.size()) << "whole table, no title";
  EXPECT_TRUE(EncodeLineDrawing(pixels.data(), std::string(41, 'a').c_str()).empty());
  EXPECT_FALSE(EncodeLineDrawing(pixels.data(), std::string(40, 'a').c_str()).empty());

  BITMAPFILEHEADER header;
  PAGE_INFO info;
  std::vector<BYTE> back(PAGE_BYTES);
  ASSERT_EQ(DecodePageFile(f.data(), f.size(), header, info, back.data()), 1);
  EXPECT_EQ(back, pixels);
  char title[PAGE_TITLE_MAX + 1];
  EXPECT_EQ(ReadPageTitle(info, title), 1);
  EXPECT_STREQ(title, "Rocket");
}

TEST(PageFile, WhatTheBookCannotReadIsRefused) {
  const std::vector<BYTE> pixels = Drawing();
  const std::vector<BYTE> good = EncodeLineDrawing(pixels.data(), nullptr);
  struct Case {
    const char* name;
    std::size_t at;  // the field's offset
    int bytes;
    std::uint32_t value;
    bool reads;
  };
  const Case cases[] = {
      {"as it is", 0, 0, 0, true},
      {"BM instead of P7", 0, 2, 0x4D42, false},
      {"a 124-byte info header", 14, 4, 124, false},
      {"659 wide", 18, 4, 659, false},
      {"461 high", 22, 4, 461, false},
      {"top-down", 22, 4, std::uint32_t(-460), false},
      {"two planes", 26, 2, 2, false},
      {"4 bits", 28, 2, 4, false},
      {"run-length coded", 30, 4, 1, false},
      {"pixels start one byte late", 10, 4, 63, false},
      {"pixels start at the end", 10, 4, std::uint32_t(good.size()), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> f = good;
    for (int i = 0; i < c.bytes; ++i) f[c.at + i] = BYTE(c.value >> (8 * i));
    BITMAPFILEHEADER header;
    PAGE_INFO info;
    std::vector<BYTE> back(PAGE_BYTES);
    EXPECT_EQ(DecodePageFile(f.data(), f.size(), header, info, back.data()), c.reads ? 1 : 0);
  }
  BITMAPFILEHEADER header;
  PAGE_INFO info;
  std::vector<BYTE> back(PAGE_BYTES);
  EXPECT_EQ(DecodePageFile(good.data(), good.size() - 1, header, info, back.data()), 0)
      << "one byte of pixels missing";
  EXPECT_EQ(DecodePageFile(good.data(), PAGE_HEADERS_BYTES - 1, header, info, back.data()), 0);

  // A working page: one byte a pixel, and its image size must say so.
  std::vector<BYTE> working(PAGE_FILE_BYTES, 7);
  BITMAPFILEHEADER h = {};
  PAGE_INFO i = {};
  h.bfType = PAGE_MAGIC;
  i.bmiHeader = {40, PAGE_WIDTH, PAGE_HEIGHT, 1, 8, BI_RGB, PAGE_BYTES, 0, 0, 0, 0};
  DescribeWorkingPixels(h, i);
  EXPECT_EQ(DWORD{h.bfOffBits}, 1078u);  // copied: the packed header has it unaligned
  EXPECT_EQ(DWORD{h.bfSize}, DWORD(PAGE_FILE_BYTES));
  std::memcpy(working.data(), &h, sizeof h);
  std::memcpy(working.data() + sizeof h, &i, sizeof i);
  EXPECT_EQ(DecodePageFile(working.data(), working.size(), header, info, back.data()), 1);
  EXPECT_EQ(back[0], 7);
  i.bmiHeader.biSizeImage = PAGE_BYTES - 1;
  std::memcpy(working.data() + sizeof h, &i, sizeof i);
  EXPECT_EQ(DecodePageFile(working.data(), working.size(), header, info, back.data()), 0);
}

// The working page takes the book's colours; a title in a whole table stays, while the bytes
// after a short table are pixels and never read as one.
TEST(PageFile, ALineDrawingBecomesAWorkingPage) {
  PALETTE_ENTRY palette[256];
  for (int n = 0; n < 256; ++n) palette[n] = {BYTE(n), BYTE(255 - n), BYTE(n / 2)};
  const std::vector<BYTE> pixels = Drawing();
  for (const char* title : {static_cast<const char*>(nullptr), "Rocket"}) {
    SCOPED_TRACE(title ? title : "(short table)");
    const std::vector<BYTE> f = EncodeLineDrawing(pixels.data(), title);
    BITMAPFILEHEADER header;
    PAGE_INFO info;
    std::vector<BYTE> back(PAGE_BYTES);
    ASSERT_EQ(DecodePageFile(f.data(), f.size(), header, info, back.data()), 1);
    if (!title) WritePageTitle(info, "Pixels");  // what the pixels after a short table might say
    ConvertToWorkingPage(header, info, palette);
    EXPECT_EQ(info.bmiHeader.biBitCount, 8);
    EXPECT_EQ(info.bmiHeader.biSizeImage, DWORD(PAGE_BYTES));
    EXPECT_EQ(info.bmiHeader.biClrUsed, 0u);
    EXPECT_EQ(info.bmiColors[200].rgbRed, 200);
    EXPECT_EQ(info.bmiColors[200].rgbGreen, 55);
    EXPECT_EQ(info.bmiColors[200].rgbBlue, 100);
    char read[PAGE_TITLE_MAX + 1];
    EXPECT_EQ(ReadPageTitle(info, read), title ? 1 : 0);
    EXPECT_STREQ(read, title ? title : "");
  }
}

// A new title changes the title's bytes and nothing else; a drawing without room gets the
// whole table; a title the format cannot hold leaves the file as it was.
TEST(PageFile, ARetitledPageKeepsEverythingButItsTitle) {
  const std::vector<BYTE> pixels = Drawing();
  auto titleOf = [](const std::vector<BYTE>& f) {
    BITMAPFILEHEADER header;
    PAGE_INFO info;
    std::vector<BYTE> back(PAGE_BYTES);
    EXPECT_EQ(DecodePageFile(f.data(), f.size(), header, info, back.data()), 1);
    char title[PAGE_TITLE_BYTES + 1];
    ReadPageTitle(info, title);
    return std::string(title);
  };
  // The pixels and the clean mark of a coloured page stay: only the fourth bytes change.
  std::vector<BYTE> f = EncodeLineDrawing(pixels.data(), "Rocket");
  f[6] = 0;  // coloured
  const std::vector<BYTE> before = f;
  ASSERT_EQ(RetitlePageFile(f, "Zo\xC3\xAB\xE2\x80\x99s rocket"), 1);
  EXPECT_EQ(titleOf(f), "Zo\xC3\xAB\xE2\x80\x99s rocket");
  ASSERT_EQ(f.size(), before.size());
  for (std::size_t at = 0; at < f.size(); ++at) {
    const bool titleByte = at >= 54 && at < 54 + 1024 && (at - 54) % 4 == 3;
    if (!titleByte) {
      ASSERT_EQ(f[at], before[at]) << "byte " << at;
    }
  }
  // Taken away: no title is read, and no leftover of the old one either.
  ASSERT_EQ(RetitlePageFile(f, ""), 1);
  EXPECT_EQ(titleOf(f), "");
  for (int entry = 0; entry < 256; ++entry) EXPECT_EQ(f[54 + entry * 4 + 3], 0);

  // A drawing with the short table is written with the whole one.
  std::vector<BYTE> shortTable = EncodeLineDrawing(pixels.data(), nullptr);
  ASSERT_EQ(Le32(shortTable, 10), 62u);
  ASSERT_EQ(RetitlePageFile(shortTable, "Ball"), 1);
  EXPECT_EQ(Le32(shortTable, 10), 1078u);
  EXPECT_EQ(titleOf(shortTable), "Ball");

  // Titles the format refuses, at its limit and one past it, and bytes that are no page.
  struct Refused {
    const char* what;
    std::string title;
  };
  const Refused refused[] = {{"41 characters", std::string(41, 'a')},
                             {"41 two-byte characters",
                              [] {
                                std::string s;
                                for (int i = 0; i < 41; ++i) s += "\xC3\xAB";
                                return s;
                              }()},
                             {"a control character", "Ball\tgame"},
                             {"no UTF-8", "Caf\xE9"}};
  for (const Refused& r : refused) {
    std::vector<BYTE> g = EncodeLineDrawing(pixels.data(), "Rocket");
    const std::vector<BYTE> kept = g;
    EXPECT_EQ(RetitlePageFile(g, r.title.c_str()), 0) << r.what;
    EXPECT_EQ(g, kept) << r.what;
  }
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "\xC3\xAB";
  std::vector<BYTE> g = EncodeLineDrawing(pixels.data(), "Rocket");
  EXPECT_EQ(RetitlePageFile(g, forty.c_str()), 1) << "40 characters of two bytes fit";
  std::vector<BYTE> notAPage(100, 'x');
  EXPECT_EQ(RetitlePageFile(notAPage, "Ball"), 0);
  EXPECT_EQ(notAPage, std::vector<BYTE>(100, 'x'));
}

// A page read whole from the disk by a tool: each kind of file gets the book's judgement, and
// what is no plain file is never opened (a pipe would block the read for ever).
class PageFileOnDisk : public testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/pagefile-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_folder = folder;
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }
  std::string Write(const std::string& name, const std::vector<BYTE>& bytes) {
    const std::string path = m_folder + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  std::string m_folder;
};

TEST_F(PageFileOnDisk, EachKindOfFileGetsTheBooksJudgement) {
  std::vector<BYTE> pixels(PAGE_BYTES, INDEX_PAPER);
  pixels[5] = INDEX_INK;
  const std::string titled = Write("titled.pw7", EncodeLineDrawing(pixels.data(), "Zo\xC3\xAB"));
  const std::string plain = Write("plain.pw7", EncodeLineDrawing(pixels.data(), nullptr));
  std::vector<BYTE> cut = EncodeLineDrawing(pixels.data(), nullptr);
  cut.pop_back();
  const std::string short_ = Write("short.pw7", cut);
  const std::string folder = m_folder + "/folder.pw7";
  std::filesystem::create_directory(folder);
  const std::string pipe = m_folder + "/pipe.pw7";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Larger than any page could be, though it starts as one: refused unread.
  std::vector<BYTE> huge = EncodeLineDrawing(pixels.data(), nullptr);
  const std::string large = Write("large.pw7", huge);
  std::filesystem::resize_file(large, 4 * 1024 * 1024 + 1);
  const std::string justFits = Write("fits.pw7", huge);
  std::filesystem::resize_file(justFits, 4 * 1024 * 1024);
  const struct {
    std::string path;
    PAGE_READ read;
    const char* title;
  } cases[] = {
      {titled, PAGE_READ_OK, "Zo\xC3\xAB"},
      {plain, PAGE_READ_OK, ""},  // its short table holds pixels, not a title
      {justFits, PAGE_READ_OK, ""},
      {m_folder + "/nothere.pw7", PAGE_READ_MISSING, nullptr},
      {m_folder + "/nothere/page.pw7", PAGE_READ_MISSING, nullptr},
      {titled + "/page.pw7", PAGE_READ_MISSING, nullptr},  // a file where a folder should be
      {folder, PAGE_READ_NOT_A_FILE, nullptr},
      {pipe, PAGE_READ_NOT_A_FILE, nullptr},
      {"/dev/null", PAGE_READ_NOT_A_FILE, nullptr},
      {short_, PAGE_READ_NOT_A_PAGE, nullptr},
      {large, PAGE_READ_NOT_A_PAGE, nullptr},
  };
  for (const auto& c : cases) {
    PAGE_FILE page;
    EXPECT_EQ(ReadPageFileFromDisk(c.path.c_str(), page), c.read) << c.path;
    if (c.read != PAGE_READ_OK) continue;
    EXPECT_EQ(page.pixels, pixels) << c.path;
    EXPECT_EQ(page.header.bfReserved1, 1) << c.path;
    char title[PAGE_TITLE_BYTES + 1];
    ReadFileTitle(page.header, page.info, title);
    EXPECT_STREQ(title, c.title) << c.path;
  }
}
