// MultiByteToWideChar: UTF-8 and the Western code page to UTF-16, lengths and bad bytes.
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel.h"

namespace platform {
namespace {

// Converts text the way callers are expected to, asking for the length first and then filling a
// buffer of that size, and checks that both calls agree. The tests compare the results for each
// accepted code page, then cover replacement characters, strict mode, terminators and refused
// calls.
std::u16string Wide(UINT codePage, const std::string& text, DWORD flags = 0) {
  const int n = MultiByteToWideChar(codePage, flags, text.data(), int(text.size()), nullptr, 0);
  std::u16string out(std::size_t(n), u'\0');
  // With no units to fetch, a second call would pass a size of 0 and be another length query.
  if (n) {
    EXPECT_EQ(MultiByteToWideChar(codePage, flags, text.data(), int(text.size()),
                                  reinterpret_cast<LPWSTR>(out.data()), n),
              n);
  }
  return out;
}

TEST(MultiByteToWideChar, ReadsUtf8AndTheWesternCodePage) {
  EXPECT_EQ(Wide(CP_UTF8, "\xC5\x81ukasz"), u"\u0141ukasz");
  EXPECT_EQ(Wide(CP_UTF8, "Zo\xC3\xAB\xE2\x80\x99s"), u"Zo\u00EB\u2019s");
  EXPECT_EQ(Wide(CP_UTF8, "\xF0\x9F\x9A\x80"), u"\U0001F680") << "a surrogate pair";
  EXPECT_EQ(Wide(CP_WESTERN, "Zo\xEB\x92s"), u"Zo\u00EB\u2019s");
  EXPECT_EQ(Wide(CP_ACP, "Zo\xC3\xAB\xE2\x80\x99s"), u"Zo\u00EB\u2019s") << "the A calls' UTF-8";
  // 0xE9 opens a longer UTF-8 sequence that '!' can't continue, so one replacement appears and '!'
  // survives.
  EXPECT_EQ(Wide(CP_UTF8, "caf\xE9!"), u"caf\uFFFD!");
  EXPECT_EQ(Wide(CP_UTF8, "\xC0\xAF"), u"\uFFFD\uFFFD") << "an overlong form is no character";
  EXPECT_EQ(Wide(CP_UTF8, "\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD") << "nor is a surrogate";
  // Strict mode reports the bad byte even while only the length is asked for.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "caf\xE9", 4, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(MultiByteToWideChar, TakesTheTerminatorWithMinusOneAndTellsAShortBuffer) {
  char16_t out[8] = {};
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, nullptr, 0), 3);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, reinterpret_cast<LPWSTR>(out), 8), 3);
  EXPECT_EQ(std::u16string(out), u"ab");
  // Four units don't fit in two, so the call fails instead of cutting the text.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcd", 4, reinterpret_cast<LPWSTR>(out), 2), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(MultiByteToWideChar(1250, 0, "ab", 2, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace platform
