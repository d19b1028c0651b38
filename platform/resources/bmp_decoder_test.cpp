/*
 * Checks the pixels, size and alpha flag that DecodeBmp gives for good files, and that it refuses
 * bad ones and leaves the image empty. Most tests describe a small picture to the Bmp helper,
 * encode it to bytes and decode those, so the expected pixels are the ones that went in. The
 * corpus test instead walks a folder of files on disk, decodes each one whole and cut short, and
 * compares files that hold the same picture. It is skipped when that folder does not exist.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/platform/resources/bmp_test_support.h"
#include "platform/resources/resources_internal.h"

using namespace platform;
using platform::resources::DecodeBmp;
using platform::resources::DecodedImage;
namespace fs = std::filesystem;

namespace {

using testbmp::Bmp;

// Runs 5 depths, 2 row orders and 3 header sizes, 30 files in all. Expected pixels are listed top
// row first whatever order the file stores, so a missed flip shows up as swapped rows. The width
// of 3 also exercises row padding: at 24 bits a row has 9 bytes of colour and is padded to 12.
TEST(DecodeBmp, PaletteAndTrueColourDepthsBothRowOrders) {
  // A 3x2 picture: top row red, green, blue; bottom row white, black, grey.
  const std::uint32_t want[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                 0xFFFFFFFF, 0xFF000000, 0xFF808080};
  for (int bits : {1, 4, 8, 24, 32}) {
    for (bool topDown : {false, true}) {
      for (std::uint32_t headerSize : {40u, 108u, 124u}) {
        SCOPED_TRACE(testing::Message()
                     << bits << " bits, top-down " << topDown << ", header " << headerSize);
        std::vector<std::uint32_t> picture(want, want + 6);
        // One bit can only tell two colours apart, so this depth gets a black and white picture in
        // place of the six colours.
        if (bits == 1)
          picture = {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000};
        Bmp bmp(3, 2, bits, topDown, headerSize);
        std::vector<BYTE> file = bmp.Encode(picture);
        DecodedImage img;
        ASSERT_TRUE(DecodeBmp(file.data(), file.size(), img));
        EXPECT_EQ(img.width, 3);
        EXPECT_EQ(img.height, 2);
        EXPECT_EQ(img.pixels, picture);
        EXPECT_EQ(img.hasAlpha, bits == 32);  // opaque alpha bytes are still alpha
      }
    }
  }
}

// Alpha is judged over the whole picture, not pixel by pixel. In the first file one pixel has
// alpha 0x80, so the other keeps its alpha of 0. In the second file every alpha byte is 0, so the
// picture counts as opaque and 0x00123456 comes out as 0xFF123456.
TEST(DecodeBmp, ThirtyTwoBitsKeepAlphaUnlessAllZero) {
  Bmp bmp(2, 1, 32, false);
  std::vector<BYTE> file = bmp.Encode({0x80FF0000, 0x00000000});
  DecodedImage img;
  ASSERT_TRUE(DecodeBmp(file.data(), file.size(), img));
  EXPECT_TRUE(img.hasAlpha);
  EXPECT_EQ(img.pixels, (std::vector<std::uint32_t>{0x80FF0000, 0x00000000}));

  file = bmp.Encode({0x00FF0000, 0x00123456});  // plain XRGB
  // The image from the first decode is reused on purpose of the check below: hasAlpha was true and
  // has to be set back to false.
  ASSERT_TRUE(DecodeBmp(file.data(), file.size(), img));
  EXPECT_FALSE(img.hasAlpha);
  EXPECT_EQ(img.pixels, (std::vector<std::uint32_t>{0xFFFF0000, 0xFF123456}));
}

// Covers the 12-byte header, whose palette entries take three bytes instead of four, and a palette
// shorter than the depth allows.
TEST(DecodeBmp, CoreHeaderAndShortPalette) {
  Bmp core(2, 2, 8, false, 12);
  std::vector<BYTE> file = core.Encode({0xFF102030, 0xFF405060, 0xFF405060, 0xFF102030});
  DecodedImage img;
  ASSERT_TRUE(DecodeBmp(file.data(), file.size(), img));
  // The top right pixel also shows the row order: if the rows were not flipped, the bottom row
  // would land here and give 0xFF102030.
  EXPECT_EQ(img.pixels[1], 0xFF405060u);

  Bmp small(2, 1, 8, false);
  small.clrUsed = 2;  // a palette of two entries only
  file = small.Encode({0xFF000000, 0xFFFFFFFF});
  ASSERT_TRUE(DecodeBmp(file.data(), file.size(), img));
  EXPECT_EQ(img.pixels, (std::vector<std::uint32_t>{0xFF000000, 0xFFFFFFFF}));
}

TEST(DecodeBmp, RefusesBadFiles) {
  Bmp base(4, 3, 8, false);
  const std::vector<std::uint32_t> picture(12, 0xFF336699);
  // One way to break a good file: spoil changes the description before it is encoded, edit changes
  // the finished bytes, and a null pointer skips that step.
  struct Case {
    const char* what;
    void (*spoil)(Bmp&);
    void (*edit)(std::vector<BYTE>&);
  };
  // The absurd height is negative because a negative height is legal and means top-down rows, so
  // its sign alone is no ground for refusal. The huge values also catch size sums done in 32 bits:
  // 4 times 0x7FFFFFFF does not fit, and an offset of 0xFFFFFFFF wraps to 0 when 1 is added.
  const Case cases[] = {
      {"wrong magic", nullptr, [](std::vector<BYTE>& f) { f[0] = 'X'; }},
      {"RLE8 compression", [](Bmp& b) { b.compression = 1; }, nullptr},
      {"bit fields", [](Bmp& b) { b.compression = 3; }, nullptr},
      {"JPEG inside", [](Bmp& b) { b.compression = 4; }, nullptr},
      {"16 bits", [](Bmp& b) { b.forceBits = 16; }, nullptr},
      {"2 bits", [](Bmp& b) { b.forceBits = 2; }, nullptr},
      {"zero width", [](Bmp& b) { b.forceWidth = 0; }, nullptr},
      {"negative width", [](Bmp& b) { b.forceWidth = -4; }, nullptr},
      {"zero height", [](Bmp& b) { b.forceHeight = 0; }, nullptr},
      {"absurd width", [](Bmp& b) { b.forceWidth = 0x7FFFFFFF; }, nullptr},
      {"absurd height", [](Bmp& b) { b.forceHeight = -0x7FFFFFFF; }, nullptr},
      {"two planes", [](Bmp& b) { b.planes = 2; }, nullptr},
      {"header size 20", [](Bmp& b) { b.forceHeaderSize = 20; }, nullptr},
      {"header size huge", [](Bmp& b) { b.forceHeaderSize = 0xFFFFFFF0u; }, nullptr},
      {"header size 66", [](Bmp& b) { b.forceHeaderSize = 66; }, nullptr},
      {"palette over 256", [](Bmp& b) { b.clrUsed = 300; }, nullptr},
      {"pixel offset past the end", [](Bmp& b) { b.forceOffset = 0xFFFFFFFFu; }, nullptr},
      {"truncated pixels", nullptr, [](std::vector<BYTE>& f) { f.pop_back(); }},
      {"truncated header", nullptr, [](std::vector<BYTE>& f) { f.resize(30); }},
      {"index past a short palette", [](Bmp& b) { b.clrUsed = 1; },
       nullptr},  // the picture uses index 0 and 1 below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh copy, so one case's damage does not carry over to the next.
    Bmp bmp = base;
    if (c.spoil) c.spoil(bmp);
    std::vector<std::uint32_t> pic = picture;
    // The shared picture has a single colour, for which a palette of one entry would be enough. A
    // second colour makes a pixel point past it.
    if (std::string(c.what) == "index past a short palette") pic[5] = 0xFF000000;
    std::vector<BYTE> file = bmp.Encode(pic);
    if (c.edit) c.edit(file);
    DecodedImage img;
    // A stale width proves that a refused file resets the image and does not just leave it alone.
    img.width = 99;
    EXPECT_FALSE(DecodeBmp(file.data(), file.size(), img));
    EXPECT_EQ(img.width, 0);
    EXPECT_TRUE(img.pixels.empty());
  }
  DecodedImage img;
  EXPECT_FALSE(DecodeBmp(nullptr, 100, img));
  // The undamaged base has to decode, otherwise the refusals above could all come from a fault in
  // the base itself.
  std::vector<BYTE> good = base.Encode(picture);
  EXPECT_TRUE(DecodeBmp(good.data(), good.size(), img));
}

std::vector<BYTE> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Real-world and broken files: every one gets a verdict without a read outside its bytes
// (the bytes sit in a buffer of exactly their size, so the address sanitizer sees any).
TEST(DecodeBmp, Corpus) {
  const fs::path root = fs::path(PW_CORPUS_DIR) / "bmp";
  if (!fs::exists(root)) {
    GTEST_SKIP() << "no corpus at " << root
                 << "; point the build at one with cmake -DPW_CORPUS_DIR=FOLDER";
  }
  // Names are relative to the corpus root with forward slashes, as they are looked up by the path
  // made in the loop. A file in neither list may be decoded or refused, but still has to pass the
  // general checks.
  const std::set<std::string> mustDecode = {
      "bmpsuite-2.8/g/pal1.bmp",         "bmpsuite-2.8/g/pal1bg.bmp",
      "bmpsuite-2.8/g/pal1wb.bmp",       "bmpsuite-2.8/g/pal4.bmp",
      "bmpsuite-2.8/g/pal4gs.bmp",       "bmpsuite-2.8/g/pal8.bmp",
      "bmpsuite-2.8/g/pal8-0.bmp",       "bmpsuite-2.8/g/pal8gs.bmp",
      "bmpsuite-2.8/g/pal8os2.bmp",      "bmpsuite-2.8/g/pal8topdown.bmp",
      "bmpsuite-2.8/g/pal8v4.bmp",       "bmpsuite-2.8/g/pal8v5.bmp",
      "bmpsuite-2.8/g/pal8w124.bmp",     "bmpsuite-2.8/g/pal8w125.bmp",
      "bmpsuite-2.8/g/pal8w126.bmp",     "bmpsuite-2.8/g/rgb24.bmp",
      "bmpsuite-2.8/g/rgb24pal.bmp",     "bmpsuite-2.8/g/rgb32.bmp",
      "image-rs/good/Info_8_Bit.bmp",    "image-rs/good/Info_8_Bit_Top_Down.bmp",
      "image-rs/good/Info_R8_G8_B8.bmp", "image-rs/good/Info_R8_G8_B8_Top_Down.bmp",
  };
  // Being listed here does not mean a file is damaged: some use forms the decoder does not take,
  // such as RLE compression or 16 bits.
  const std::set<std::string> mustRefuse = {
      "bmpsuite-2.8/b/badbitcount.bmp",  "bmpsuite-2.8/b/badheadersize.bmp",
      "bmpsuite-2.8/b/badplanes.bmp",    "bmpsuite-2.8/b/badwidth.bmp",
      "bmpsuite-2.8/b/reallybig.bmp",    "bmpsuite-2.8/b/shortfile.bmp",
      "bmpsuite-2.8/b/pal8badindex.bmp", "bmpsuite-2.8/b/badpalettesize.bmp",
      "bmpsuite-2.8/b/badrle.bmp",       "bmpsuite-2.8/b/rletopdown.bmp",
      "bmpsuite-2.8/g/pal8rle.bmp",      "bmpsuite-2.8/g/rgb16.bmp",
      "bmpsuite-2.8/g/rgb32bf.bmp",      "bmpsuite-2.8/q/rgb24jpeg.bmp",
      "bmpsuite-2.8/q/rgb24png.bmp",     "bmpsuite-2.8/x/ba-bm.bmp",
  };
  std::map<std::string, DecodedImage> decoded;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".bmp") continue;
    const std::string rel = fs::relative(entry.path(), root).string();
    SCOPED_TRACE(rel);
    ++files;
    std::vector<BYTE> bytes = ReadAll(entry.path());
    auto exact = std::make_unique<BYTE[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), exact.get());
    DecodedImage img;
    const bool ok = DecodeBmp(exact.get(), bytes.size(), img);
    if (ok) {
      EXPECT_GT(img.width, 0);
      EXPECT_GT(img.height, 0);
      // The cast comes before the multiplication, so the product is worked out in size_t and not
      // in int.
      EXPECT_EQ(img.pixels.size(), static_cast<std::size_t>(img.width) * img.height);
    } else {
      EXPECT_TRUE(img.pixels.empty());
    }
    if (mustDecode.count(rel)) {
      EXPECT_TRUE(ok);
    }
    if (mustRefuse.count(rel) || rel.rfind("image-rs/bad/", 0) == 0) {
      EXPECT_FALSE(ok);
    }
    // Every shorter prefix is judged too, and never read past.
    for (std::size_t cut : {bytes.size() / 2, bytes.size() > 0 ? bytes.size() - 1 : 0,
                            std::size_t{54}, std::size_t{14}, std::size_t{1}}) {
      // Only real prefixes are tried: a file of 60 bytes is cut to 30, 59, 54, 14 and 1, while one
      // of 40 bytes skips 54. An empty file has none.
      if (cut >= bytes.size()) continue;
      auto prefix = std::make_unique<BYTE[]>(cut);
      std::copy(bytes.begin(), bytes.begin() + static_cast<long>(cut), prefix.get());
      DecodedImage part;
      // A prefix may be refused freely, but if it decodes, the whole file must have decoded too
      // and to the same pixels.
      if (DecodeBmp(prefix.get(), cut, part)) {
        EXPECT_TRUE(ok);
        EXPECT_EQ(part.pixels, img.pixels);  // only trailing extras may be cut off
      }
    }
    // The move comes last because the prefix checks above still compare against img.pixels.
    if (ok) decoded[rel] = std::move(img);
  }
  // Keeps a nearly empty corpus folder from passing as a full run.
  EXPECT_GT(files, 100);
  // The same picture stored in different ways decodes to the same pixels.
  const std::string base = "bmpsuite-2.8/g/pal8.bmp";
  for (const char* same :
       {"bmpsuite-2.8/g/pal8topdown.bmp", "bmpsuite-2.8/g/pal8v4.bmp", "bmpsuite-2.8/g/pal8v5.bmp",
        "bmpsuite-2.8/g/pal8-0.bmp", "bmpsuite-2.8/g/pal8os2.bmp"}) {
    SCOPED_TRACE(same);
    // Checked first because operator[] inserts an empty image for a missing name, and two missing
    // files would then compare as equal.
    ASSERT_TRUE(decoded.count(base) && decoded.count(same));
    EXPECT_EQ(decoded[same].pixels, decoded[base].pixels);
  }
  ASSERT_TRUE(decoded.count("bmpsuite-2.8/g/rgb24pal.bmp") &&
              decoded.count("bmpsuite-2.8/g/rgb24.bmp"));
  EXPECT_EQ(decoded["bmpsuite-2.8/g/rgb24pal.bmp"].pixels,
            decoded["bmpsuite-2.8/g/rgb24.bmp"].pixels);
}

}  // namespace
