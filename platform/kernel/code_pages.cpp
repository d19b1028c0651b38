// MultiByteToWideChar: UTF-8 (CP_UTF8 and CP_ACP) and the classic Western code page (CP_WESTERN)
// to UTF-16.
#include <string>

#include "platform/core/utf8.h"
#include "platform/core/western.h"
#include "platform/kernel.h"

namespace platform {

// Decodes the whole input into a temporary UTF-16 string, then either returns its length
// (wideCount 0) or copies it out. Because the copy comes last, bad input or a short buffer leaves
// `wide` untouched. The result gains a terminator only if the input count covered one.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int count, LPWSTR wide,
                        int wideCount) {
  if (!text || count == 0 || wideCount < 0 || (codePage != CP_ACP && codePage != CP_UTF8 && codePage != CP_WESTERN)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const bool withEnd = count < 0;
  // The extra 1 makes the terminator part of the input, so it is converted and counted: "ab" gives
  // 3.
  if (withEnd) count = int(std::char_traits<char>::length(text)) + 1;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::u16string out;
  for (int i = 0; i < count;) {
    char32_t code;
    if (codePage == CP_WESTERN) {
      code = core::WesternCodePoint(bytes[i++]);
    } else {
      const long next = core::NextUtf8(bytes, count, i);
      if (next < 0 && (flags & MB_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
      }
      code = next < 0 ? 0xFFFD : char32_t(next);
    }
    if (code >= 0x10000) {
      // U+1F680 leaves 0xF680 after the subtraction: the top bits 0x3D give 0xD83D, the low ten
      // 0x280 give 0xDE80.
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
