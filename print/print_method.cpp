// The printing method kept between runs in "printer.dta": four bytes, a 32-bit little-endian
// integer, next to the page files.
#include "platform/platform.h"
#include "print/print.h"

using namespace platform;

// Chosen in the Printing Options dialog; 0 Default, 1 Alternate 1, 2 Alternate 2.
int nPrintMethod = 0;

namespace {

constexpr const char* kMethodFile = "printer.dta";
constexpr int kOpenMode = OF_READWRITE | OF_SHARE_DENY_WRITE;
constexpr int kNormalAttributes = 0;

// Opens the file for reading and writing, creating it when it cannot be opened.
HFILE OpenOrCreate(bool* created) {
  HFILE file = _lopen(kMethodFile, kOpenMode);
  *created = false;
  if (file == HFILE_ERROR) {
    file = _lcreat(kMethodFile, kNormalAttributes);
    *created = file != HFILE_ERROR;
  }
  return file;
}

void WriteMethod(HFILE file) {
  const DWORD value = static_cast<DWORD>(nPrintMethod);
  const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                         static_cast<char>((value >> 16) & 0xFF),
                         static_cast<char>((value >> 24) & 0xFF)};
  _llseek(file, 0, FILE_BEGIN);
  _lwrite(file, bytes, sizeof bytes);
}

}  // namespace

void LoadPrintMethod() {
  nPrintMethod = 0;
  bool created = false;
  const HFILE file = OpenOrCreate(&created);
  if (file == HFILE_ERROR) return;  // neither opened nor created: the Default method
  if (created) WriteMethod(file);
  // A short file supplies only the bytes it has, into the low-order end of the value.
  BYTE bytes[4] = {0, 0, 0, 0};
  _llseek(file, 0, FILE_BEGIN);
  const UINT got = _lread(file, bytes, sizeof bytes);
  _lclose(file);
  if (got == static_cast<UINT>(HFILE_ERROR)) return;
  nPrintMethod =
      static_cast<int>(static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 |
                       static_cast<DWORD>(bytes[2]) << 16 | static_cast<DWORD>(bytes[3]) << 24);
}

void SavePrintMethod() {
  bool created = false;
  const HFILE file = OpenOrCreate(&created);
  if (file == HFILE_ERROR) return;  // the chosen value stays in use for this run
  WriteMethod(file);
  _lclose(file);
}
