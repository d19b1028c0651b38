// What the page store's files share with the shell's tests beyond pages/pages.h.
#pragma once

#include "pages/pages.h"

// "P7" as the little-endian word at the start of a page file.
inline constexpr WORD PAGE_MAGIC = 0x3750;
// A 1-bit row is padded to whole 32-bit words: 84 bytes for 660 pixels.
inline constexpr int PAGE_ROW_BYTES_1BIT = (PAGE_WIDTH + 31) / 32 * 4;
inline constexpr int PAGE_FILE_BYTES = 14 + 1064 + PAGE_BYTES;  // 304678

// Expands one 1-bit row, most significant bit first: 1 is paper, 0 is ink; padding is dropped.
void Expand1BitRow(const BYTE* row, BYTE* pixels, int width);

// Reads the page file into the page image (LoadPage without what is kept): 1, or 0 once the
// parent has been told why not.
int ReadPageFile(const char* fileName);
// Writes a whole page file through the platform's save: 1, or 0 with the last error telling why.
int WritePageFile(const char* fileName, const BITMAPFILEHEADER& header, const PAGE_INFO& info,
                  const BYTE* pixels);
// The page in memory as its file holds it: remembered after every read of the file and every
// write into it, forgotten when the page in memory comes from elsewhere (kept colouring).
void RememberFiledPage(const char* fileName);
void ForgetFiledPage();
// 1 when the page in memory is exactly what `fileName` holds, so leaving it needs no save.
int PageMatchesFile(const char* fileName);

// The message that says why the page file `fileName` could not be opened, by what stands there.
UINT PageOpenFailureText(const char* fileName);
