// Walks the resource script and checks every file it names against what the program expects
// of it: bitmaps by size and depth, the shade pictures' colours, the sounds' format and length.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pages/base_colours.h"

namespace {

// Parses the resource script into one entry for each picture or sound id and compares the files it
// names with tables of what the program expects. Two tests go their own way: the shade pictures
// are opened by number, and the cursor is read raw because its alpha bytes matter. The files are
// read whole into memory, and a missing one comes back as an empty vector, so callers check the
// length before they index into it. The little-endian readers do no range check of their own.
std::vector<uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}
// The caller must make sure that at + 1 is inside the vector. The low byte comes first: 0x28 0x00
// reads as 40.
uint32_t le16(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8;
}
// Each half is already an unsigned 32-bit value, so shifting the upper one by 16 cannot overflow
// into a sign.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return le16(b, at) | le16(b, at + 2) << 16;
}

// For an entry expanded from a range, name is the id as text, and line is the script line shared
// by the whole range, counted from 1 for the failure messages.
struct Resource {
  std::string type, name, file;
  int line;
};

// The script's BITMAP, CURSOR, ICON and WAVE lines, ranges expanded into one entry an id.
std::vector<Resource> readScript() {
  std::ifstream in(std::string(PW_SOURCE_DIR) + "/resources/paintwick.rc");
  // This cannot be an ASSERT, since the function returns a value. A missing script yields an empty
  // list, and the tests that walk it then fail on their counts.
  EXPECT_TRUE(in) << "resources/paintwick.rc is missing";
  std::vector<Resource> out;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    std::istringstream words(text);
    std::string type, name, file;
    // Blank lines give no first word and are skipped together with those starting with '#'. Words
    // after the third, such as a cursor's hot spot, are not read here.
    if (!(words >> type) || type[0] == '#') continue;
    words >> name >> file;
    const size_t dots = name.find("..");
    if (dots == std::string::npos) {
      out.push_back({type, name, file, line});
      continue;
    }
    // With "101..103" the dots are at index 3, so the first id is read from "101" and the last
    // from the text at index 5, "103". Both ends belong to the range.
    const int first = std::stoi(name.substr(0, dots)), last = std::stoi(name.substr(dots + 2));
    EXPECT_NE(file.find("%d"), std::string::npos) << "line " << line;
    for (int id = first; id <= last; ++id) {
      std::string f = file;
      // Each id starts from a fresh copy of the pattern, as the replacement uses up the "%d":
      // "bitmaps/%d.bmp" becomes "bitmaps/101.bmp" for id 101.
      f.replace(f.find("%d"), 2, std::to_string(id));
      out.push_back({type, std::to_string(id), f, line});
    }
  }
  return out;
}

struct Shape {
  int width, height, bits;
};

// What the program draws each picture as: its size decides where buttons and frames meet.
std::map<std::string, Shape> requiredPictures() {
  // A depth of 32 also marks the cursor and the icon: the picture test expects every other entry
  // to come from a BITMAP line.
  std::map<std::string, Shape> r = {
      {"TopBottomBorder", {800, 140, 24}}, {"LeftRightBorder", {140, 460, 24}},
      {"DotPattern", {8, 8, 24}},          {"DotPatternShadow", {8, 8, 24}},
      {"Titles", {140, 10, 8}},            {"IntroBackGrd", {360, 360, 8}},
      {"IntroScr", {332, 212, 24}},        {"CopyRight", {320, 55, 24}},
      {"EndingScrn", {800, 600, 24}},      {"AboutTextFrame", {324, 265, 8}},
      {"PrintOptions", {248, 133, 8}},     {"QuitBtn", {96, 45, 24}},
      {"QuitBtnDn", {96, 45, 24}},         {"PrintBtn", {79, 45, 24}},
      {"PrintBtnDn", {79, 45, 24}},        {"ClearBtn", {79, 45, 24}},
      {"ClearBtnDn", {79, 45, 24}},        {"InfoBtn", {96, 45, 24}},
      {"InfoBtnDn", {96, 45, 24}},         {"UpBtn", {53, 45, 24}},
      {"UpBtnDn", {53, 45, 24}},           {"DownBtn", {53, 45, 24}},
      {"DownBtnDn", {53, 45, 24}},         {"UndoBtn", {45, 24, 24}},
      {"UndoBtnDn", {45, 24, 24}},         {"UndoBtnOff", {45, 24, 24}},
      {"RedoBtn", {45, 24, 24}},           {"RedoBtnDn", {45, 24, 24}},
      {"RedoBtnOff", {45, 24, 24}},        {"OKButtonUp", {96, 46, 8}},
      {"OKButtonDown", {96, 46, 8}},       {"AboutUp", {208, 46, 8}},
      {"AboutDown", {208, 46, 8}},         {"PrintOptUp", {208, 46, 8}},
      {"PrintOptDown", {208, 46, 8}},      {"DoneBtnUp", {208, 46, 8}},
      {"DoneBtnDown", {208, 46, 8}},       {"QuitBtnUpEnd", {96, 46, 8}},
      {"QuitBtnDnEnd", {96, 46, 8}},       {"EditCursor", {32, 32, 32}},
      {"PWKIcon", {32, 32, 32}},
  };
  for (int id = 91; id <= 98; ++id) r[std::to_string(id)] = {46, 90, 8};
  // These 224 ids are the shade pictures; id 100 + n shows entry n of aBaseColours.
  for (int id = 101; id <= 324; ++id) r[std::to_string(id)] = {46, 90, 8};
  return r;
}

// A bitmap file decoded to 0xRRGGBB pixels, row 0 at the top.
struct Bitmap {
  int width = 0, height = 0, bits = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// Decodes a plain bottom-up BI_RGB bitmap; fails the test with the reason otherwise.
std::optional<Bitmap> decodeBitmap(const std::string& path) {
  std::vector<uint8_t> b = readAll(path);
  // 54 bytes are the 14-byte file header and the 40-byte info header, all that the fixed offsets
  // below touch. The comma records the failure first and then returns the empty optional.
  if (b.size() < 54) return ADD_FAILURE() << path << ": missing or too short", std::nullopt;
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  Bitmap bmp;
  EXPECT_EQ(le32(b, 14), 40u) << path << ": the info header must be the 40-byte form";
  bmp.width = int(le32(b, 18));
  bmp.height = int(le32(b, 22));
  bmp.bits = int(le16(b, 28));
  // A negative height would mean rows stored from the top down, which the row arithmetic below
  // does not handle.
  EXPECT_GT(bmp.height, 0) << path << ": rows must be stored bottom-up";
  EXPECT_EQ(le16(b, 26), 1u) << path;
  EXPECT_EQ(le32(b, 30), 0u) << path << ": must be uncompressed";
  const uint32_t offset = le32(b, 10), colours = le32(b, 46);
  if (bmp.bits == 8) {
    // In the bitmap format a count of 0 stands for the full table, 256 entries of 4 bytes, so the
    // pixels cannot start before 54 + 1024.
    EXPECT_TRUE(colours == 0 || colours == 256) << path << ": 8-bit needs 256 table entries";
    EXPECT_GE(offset, 54u + 1024u) << path;
  }
  // Rows are padded to a multiple of 4 bytes: 46 pixels of 8 bits take 48 bytes, and 53 pixels of
  // 24 bits take 160 instead of 159.
  const size_t stride = (size_t(bmp.width) * bmp.bits / 8 + 3) & ~size_t(3);
  if (bmp.width <= 0 || bmp.height <= 0 || (bmp.bits != 8 && bmp.bits != 24 && bmp.bits != 32) ||
      offset + stride * bmp.height > b.size())
    return ADD_FAILURE() << path << ": bad dimensions, depth or length", std::nullopt;
  for (int y = 0; y < bmp.height; ++y) {
    // The last row in the file is the top of the picture, so y = 0 reads stored row height - 1.
    const uint8_t* row = b.data() + offset + stride * (bmp.height - 1 - y);
    for (int x = 0; x < bmp.width; ++x) {
      // An 8-bit pixel is an index into the table of 4-byte entries at offset 54. Table entries
      // and direct pixels both store blue, green, red, so one line packs either; a fourth byte is
      // dropped.
      const uint8_t* p = bmp.bits == 8 ? b.data() + 54 + row[x] * 4 : row + x * bmp.bits / 8;
      bmp.pixels.push_back(uint32_t(p[2]) << 16 | p[1] << 8 | p[0]);
    }
  }
  return bmp;
}

TEST(ArtResources, EveryPictureOfTheScriptHasItsSizeAndDepth) {
  const std::map<std::string, Shape> required = requiredPictures();
  std::map<std::string, int> seen;
  for (const Resource& r : readScript()) {
    if (r.type == "WAVE") continue;
    SCOPED_TRACE(r.name + " on line " + std::to_string(r.line));
    // Counted before the file is opened, so that a picture that fails to decode is not reported as
    // unlisted too.
    ++seen[r.name];
    auto it = required.find(r.name);
    if (it == required.end()) {
      ADD_FAILURE() << "the program uses no picture of this name";
      continue;
    }
    EXPECT_EQ(r.type == "BITMAP", it->second.bits != 32)
        << "cursor and icon are 32-bit, bitmaps are not";
    std::optional<Bitmap> bmp = decodeBitmap(std::string(PW_ART_DIR) + "/" + r.file);
    if (!bmp) continue;
    EXPECT_EQ(bmp->width, it->second.width);
    EXPECT_EQ(bmp->height, it->second.height);
    EXPECT_EQ(bmp->bits, it->second.bits);
  }
  // Looking up a name the script never gave creates a count of 0, so a missing picture fails here
  // just as a doubled one does.
  for (const auto& [name, shape] : required)
    EXPECT_EQ(seen[name], 1) << name << " must be listed exactly once";
}

TEST(ArtResources, ShadePicturesHoldExactlyTheirPaletteColour) {
  // Normal look: a dot at least 15 pixels across centred at 22, 22; chosen look: a full disc
  // centred at 22, 67. Both must be exactly the palette colour the button paints with.
  for (int index = 1; index <= 224; ++index) {
    SCOPED_TRACE("shade picture " + std::to_string(100 + index));
    std::optional<Bitmap> bmp =
        decodeBitmap(std::string(PW_ART_DIR) + "/bitmaps/" + std::to_string(100 + index) + ".bmp");
    // The fixed size also keeps the samples below inside the picture: they reach x = 39 and y = 84
    // at most.
    if (!bmp || bmp->width != 46 || bmp->height != 90) {
      ADD_FAILURE() << "missing or of the wrong size";
      continue;
    }
    const uint32_t colour = uint32_t(aBaseColours[index][0]) << 16 | aBaseColours[index][1] << 8 |
                            aBaseColours[index][2];
    int wrongDot = 0, wrongDisc = 0;
    for (int dy = -17; dy <= 17; ++dy)
      for (int dx = -17; dx <= 17; ++dx) {
        const int d2 = dx * dx + dy * dy;
        // The limit of 56 lets in a distance of 7 (49) but not 8 (64) along an axis, so the dot
        // spans -7 to 7, 15 pixels. The disc's 256 gives 33.
        if (d2 <= 7 * 7 + 7) wrongDot += bmp->at(22 + dx, 22 + dy) != colour;  // 15 pixels across
        if (d2 <= 16 * 16) wrongDisc += bmp->at(22 + dx, 67 + dy) != colour;
      }
    EXPECT_EQ(wrongDot, 0) << "pixels of the dot that are not the colour";
    EXPECT_EQ(wrongDisc, 0) << "pixels of the disc that are not the colour";
    // Counts the colour along the row through the dot's centre. The dot alone gives 15, while a
    // button filled from edge to edge would reach 40 or more.
    int across = 0;
    for (int x = 0; x < 45; ++x) across += bmp->at(x, 22) == colour;
    EXPECT_GE(across, 15);
    EXPECT_LT(across, 40) << "the normal look must still be a dot in a ring, not a full button";
  }
}

TEST(ArtResources, HotSpotLiesOnTheCursorsTip) {
  // The hot spot on the CURSOR line must be an opaque, dark pixel of the crayon's tip.
  std::ifstream in(std::string(PW_SOURCE_DIR) + "/resources/paintwick.rc");
  std::string text;
  int hotX = -1, hotY = -1;
  std::string file;
  while (std::getline(in, text)) {
    std::istringstream words(text);
    std::string type, name, word;
    words >> type >> name >> file;
    if (type == "CURSOR" && words >> word && word == "hotspot") words >> hotX >> hotY;
    // Stopping at once matters, because file is overwritten by each line read and must still name
    // the cursor's picture after the loop.
    if (hotX >= 0) break;
  }
  ASSERT_GE(hotX, 0) << "the CURSOR line gives no hot spot";
  std::vector<uint8_t> b = readAll(std::string(PW_ART_DIR) + "/" + file);
  // 32 x 32 pixels of 4 bytes after 54 bytes of headers, 4150 bytes in all.
  ASSERT_GE(b.size(), 54u + 32u * 32u * 4u);
  ASSERT_EQ(le16(b, 28), 32u);
  const uint32_t offset = le32(b, 10);
  // Alpha is the fourth byte of a pixel, and rows are stored bottom first: x = 1, y = 31 reads
  // offset + 7. Rows of 128 bytes need no padding.
  auto alpha = [&](int x, int y) { return b[offset + (size_t(31 - y) * 32 + x) * 4 + 3]; };
  EXPECT_GT(alpha(hotX, hotY), 128) << "the hot spot must lie on the drawing";
  int opaque = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) opaque += alpha(x, y) > 128;
  EXPECT_GT(opaque, 100);
  // Of the 1024 pixels, between 101 and 699 may be opaque, which rules out both an empty picture
  // and a filled square.
  EXPECT_LT(opaque, 700) << "the cursor must be mostly transparent";
}

struct SoundRule {
  int first, last, bits;
  double shortest, longest;  // seconds
};

TEST(ArtResources, EverySoundHasItsFormatAndLength) {
  // The id ranges are inclusive, do not overlap and cover 1 to 39 without a gap, so each id finds
  // exactly one rule.
  const SoundRule rules[] = {
      {1, 4, 16, 0.447, 0.454},     {5, 34, 8, 0.417, 0.469},     {35, 35, 16, 0.0495, 0.0505},
      {36, 36, 16, 0.0485, 0.0495}, {37, 37, 16, 0.4085, 0.4095}, {38, 38, 16, 0.1045, 0.1055},
      {39, 39, 16, 0.2195, 0.2205},  // undo and redo
  };
  int sounds = 0;
  for (const Resource& r : readScript()) {
    if (r.type != "WAVE") continue;
    SCOPED_TRACE("sound " + r.name);
    ++sounds;
    const int id = std::stoi(r.name);
    const SoundRule* rule = nullptr;
    for (const SoundRule& s : rules)
      if (id >= s.first && id <= s.last) rule = &s;
    ASSERT_NE(rule, nullptr) << "the program plays no sound of this id";
    std::vector<uint8_t> b = readAll(std::string(PW_ART_DIR) + "/" + r.file);
    // 12 bytes hold "RIFF", a length and "WAVE". A failed ASSERT ends the whole test, so the
    // sounds after it go unchecked in that run.
    ASSERT_GE(b.size(), 12u) << r.file << " is missing";
    ASSERT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    ASSERT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE");
    bool haveFormat = false;
    uint32_t dataBytes = 0, bits = 0, blockAlign = 1;
    for (size_t at = 12; at + 8 <= b.size();) {
      const std::string id4(b.begin() + at, b.begin() + at + 4);
      const uint32_t size = le32(b, at + 4);
      // Checked before the chunk's contents are used, so that a wrong length cannot move the walk
      // past the end unnoticed.
      ASSERT_LE(at + 8 + size, b.size()) << "chunk " << id4 << " runs past the end";
      if (id4 == "fmt ") {
        haveFormat = true;
        EXPECT_EQ(le16(b, at + 8), 1u) << "PCM";
        EXPECT_EQ(le16(b, at + 10), 1u) << "mono";
        EXPECT_EQ(le32(b, at + 12), 22050u);
        blockAlign = le16(b, at + 20);
        bits = le16(b, at + 22);
      } else if (id4 == "data") {
        dataBytes = size;
      }
      // Chunks start at even offsets: one of 5 bytes moves on by 8 + 5 + 1 = 14.
      at += 8 + size + (size & 1);
    }
    // Without a format chunk bits would still be 0, and the length worked out below would mean
    // nothing.
    ASSERT_TRUE(haveFormat);
    EXPECT_EQ(int(bits), rule->bits);
    EXPECT_EQ(blockAlign, bits / 8);
    // Bytes become samples and then seconds, which holds because the sound is mono: 9702 bytes at
    // 16 bits are 4851 samples, or 0.22 seconds, inside the rule for id 39.
    const double seconds = double(dataBytes) / (bits / 8) / 22050.0;
    EXPECT_GE(seconds, rule->shortest);
    EXPECT_LE(seconds, rule->longest);
  }
  EXPECT_EQ(sounds, 39);
}

}  // namespace
