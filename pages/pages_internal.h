// What the page store's files share with the shell's tests beyond pages/pages.h.
#pragma once

#include "pages/pages.h"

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
TEXT_ID PageOpenFailureText(const char* fileName);
