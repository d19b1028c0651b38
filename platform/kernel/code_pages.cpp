// MultiByteToWideChar: UTF-8 (CP_UTF8) and the classic Western code page (CP_ACP) to UTF-16.
#include <string>

#include "platform/core/western.h"
#include "platform/kernel.h"

namespace platform {
namespace {

// The code point at text[i] (advancing i), or -1 for a byte that starts none.
long NextUtf8(const unsigned char* text, int count, int& i) {
  const unsigned c = text[i];
  int more = 0;
  char32_t code = 0;
  if (c < 0x80) {
    ++i;
    return long(c);
  }
  if (c >= 0xC2 && c <= 0xDF)
    more = 1, code = c & 0x1F;
  else if (c >= 0xE0 && c <= 0xEF)
    more = 2, code = c & 0x0F;
  else if (c >= 0xF0 && c <= 0xF4)
    more = 3, code = c & 0x07;
  else {
    ++i;
    return -1;
  }
  for (int k = 1; k <= more; ++k) {
    if (i + k >= count || (text[i + k] & 0xC0) != 0x80) {
      ++i;
      return -1;
    }
    code = code << 6 | (text[i + k] & 0x3F);
  }
  const char32_t least[4] = {0, 0x80, 0x800, 0x10000};
  if (code < least[more] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
    ++i;
    return -1;
  }
  i += more + 1;
  return long(code);
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int count, LPWSTR wide,
                        int wideCount) {
  if (!text || count == 0 || wideCount < 0 || (codePage != CP_ACP && codePage != CP_UTF8)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const bool withEnd = count < 0;
  if (withEnd) count = int(std::char_traits<char>::length(text)) + 1;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::u16string out;
  for (int i = 0; i < count;) {
    char32_t code;
    if (codePage == CP_ACP) {
      code = core::WesternCodePoint(bytes[i++]);
    } else {
      const long next = NextUtf8(bytes, count, i);
      if (next < 0 && (flags & MB_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
      }
      code = next < 0 ? 0xFFFD : char32_t(next);
    }
    if (code >= 0x10000) {
      out += char16_t(0xD800 + ((code - 0x10000) >> 10));
      out += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      out += char16_t(code);
    }
  }
  if (wideCount == 0) return int(out.size());
  if (!wide || int(out.size()) > wideCount) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  for (std::size_t k = 0; k < out.size(); ++k) wide[k] = out[k];
  return int(out.size());
}

}  // namespace platform
