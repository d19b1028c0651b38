// The resource calls over a table of this test's own: a named bitmap, bitmaps by id, a sound, a
// string, a cursor and a broken bitmap.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gdi.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel.h"
#include "tests/support/platform/resources/bmp_test_support.h"
#include "platform/resources/resources_internal.h"

using namespace platform;

namespace {

// Red, green, blue and white as 0xAARRGGBB. It must stay above the encoded bitmaps: globals in one
// source file are initialised in order, and both encoders read it.
const std::vector<std::uint32_t> kPicture = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
const std::vector<BYTE> kBmp8 = testbmp::Bmp(2, 2, 8, false).Encode(kPicture);
const std::vector<BYTE> kBmp24 = testbmp::Bmp(2, 2, 24, false).Encode(kPicture);
const BYTE kWave[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
// It opens with the "BM" mark, but five bytes cannot hold even the 14-byte file header, so
// DecodeBmp fails and LoadBitmapA returns null.
const BYTE kBroken[] = {'B', 'M', 1, 2, 3};

// Built once and kept, because an HRSRC is the address of a table entry and must still match on
// the next call. The test cases refer to entries by position, so a new entry belongs at the end.
const std::vector<RESOURCE_ENTRY>& Table() {
  static const std::vector<RESOURCE_ENTRY> table = {
      {"BITMAP", "QuitBtn", 0, kBmp8.data(), static_cast<DWORD>(kBmp8.size()), 0, 0},
      {"BITMAP", nullptr, 101, kBmp24.data(), static_cast<DWORD>(kBmp24.size()), 0, 0},
      {"BITMAP", "Broken", 0, kBroken, sizeof kBroken, 0, 0},
      {"WAVE", nullptr, 35, kWave, sizeof kWave, 0, 0},
      {"CURSOR", "EditCursor", 0, kBmp8.data(), static_cast<DWORD>(kBmp8.size()), 2, 29},
  };
  return table;
}

}  // namespace

// The look-ups in resources.cpp get their table from here. They pass the address of a real count,
// so it is written without a null check.
const RESOURCE_ENTRY* platform::GetModuleResources(std::size_t* count) {
  *count = Table().size();
  return Table().data();
}

namespace {

TEST(Resources, FindsByNameIdAndType) {
  struct Case {
    LPCSTR name;
    LPCSTR type;
    int index;  // into the table, -1 for none
  };
  const Case cases[] = {
      {"QuitBtn", "BITMAP", 0},
      {"quitbtn", RT_BITMAP, 0},  // names and types ignore case, RT_BITMAP is "BITMAP"
      {"QuitBtn", "bitmap", 0},
      {MAKEINTRESOURCE(101), RT_BITMAP, 1},
      {"#101", "BITMAP", 1},
      {MAKEINTRESOURCE(35), "WAVE", 3},
      {"EditCursor", "CURSOR", 4},
      {"QuitBtn", "WAVE", -1},  // the right name of the wrong type
      {MAKEINTRESOURCE(36), "WAVE", -1},
      {MAKEINTRESOURCE(101), "WAVE", -1},
      {"QuitBtnDn", "BITMAP", -1},
      {"#", "BITMAP", -1},
      {"#70000", "BITMAP", -1},
      {"QuitBtn", nullptr, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    HRSRC r = FindResourceA(nullptr, c.name, c.type);
    if (c.index < 0) {
      EXPECT_EQ(r, nullptr);
      continue;
    }
    const RESOURCE_ENTRY& e = Table()[static_cast<std::size_t>(c.index)];
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, r), e.size);
    EXPECT_EQ(LockResource(LoadResource(nullptr, r)), e.data);  // the bytes stay where they are
  }
  // A null name would pass IS_INTRESOURCE as id 0, so FindModuleResource turns it away before
  // IdFromName sees it. For null handles, EntryOf finds no entry.
  EXPECT_EQ(FindResourceA(nullptr, nullptr, "WAVE"), nullptr);
  EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
  EXPECT_EQ(LockResource(nullptr), nullptr);
  const RESOURCE_ENTRY* cursor = resources::FindModuleResource("CURSOR", "EditCursor");
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->hotX, 2);
  EXPECT_EQ(cursor->hotY, 29);
}

TEST(Resources, LoadBitmapGivesThe32BitPicture) {
  // The 8-bit palette image and the 24-bit one must both come out as the same four pixels.
  for (LPCSTR name : {static_cast<LPCSTR>("QuitBtn"), MAKEINTRESOURCE(101)}) {
    HBITMAP bm = LoadBitmapA(nullptr, name);
    ASSERT_NE(bm, nullptr);
    core::Surface* s = gdi::BitmapSurface(bm);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->width, 2);
    ASSERT_EQ(s->height, 2);
    for (std::size_t i = 0; i < kPicture.size(); ++i) {
      // Only the colour is compared; the mask drops the top byte.
      EXPECT_EQ(s->pixels[i] & 0x00FFFFFF, kPicture[i] & 0x00FFFFFF) << i;
    }
    EXPECT_TRUE(DeleteObject(bm));
  }
  EXPECT_EQ(LoadBitmapA(nullptr, "Broken"), nullptr);
  EXPECT_EQ(LoadBitmapA(nullptr, "Missing"), nullptr);
  // "Missing" has to be the last load, since "Broken" sets ERROR_RESOURCE_DATA_NOT_FOUND instead.
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

}  // namespace
