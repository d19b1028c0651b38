// The files "Save as picture" and "Save as PDF" write: the book decides where a child's page
// goes and what it is called (in the user's Pictures or Documents folder, after the page or the
// book's word for a page, in the book's language, and the day), so the platform only writes
// exactly where it is told.
#include <ctime>
#include <filesystem>
#include <string>

#include "pagefile/page_file.h"
#include "print/print.h"
#include "shell/shell.h"

namespace {

// A file name on a Linux desktop is UTF-8 of at most 255 bytes; the stem keeps room for the
// day, a number and the extension.
constexpr std::size_t kStemBytes = 200;

// A character the title can keep in a file name: no folder separator and no control character.
bool KeepsInAName(long code) {
  return code >= 0x20 && code != '/' && code != 0x7F && !(code >= 0x80 && code < 0xA0);
}

void AppendCode(std::string& out, long code) {
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | code >> 6);
    out += char(0x80 | (code & 0x3F));
  } else {
    const int more = code < 0x10000 ? 2 : 3;
    out += char((more == 2 ? 0xE0 : 0xF0) | code >> (6 * more));
    for (int k = more - 1; k >= 0; --k) out += char(0x80 | ((code >> (6 * k)) & 0x3F));
  }
}

// The title as valid UTF-8 (a byte that starts no UTF-8 character is read as Latin-1, so a
// file manager shows a letter rather than a broken name), separators and control characters
// as spaces, without leading dots or spaces (no hidden file, no way out of the folder), without
// trailing spaces, cut between characters to kStemBytes.
std::string CleanStem(const std::string& title) {
  std::string stem;
  for (std::size_t at = 0; at < title.size();) {
    long code = NextUtf8Character(title.data(), title.size(), at);
    if (code < 0) code = static_cast<unsigned char>(title[at++]);
    std::string character;
    AppendCode(character, KeepsInAName(code) ? code : ' ');
    if (stem.size() + character.size() > kStemBytes) break;
    if (!stem.empty() || (character != " " && character != ".")) stem += character;
  }
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  return stem;
}

bool NameTaken(const std::string& path) {
  std::error_code error;
  // Anything there counts, a link pointing nowhere too: it is never written through.
  return std::filesystem::symlink_status(path, error).type() !=
         std::filesystem::file_type::not_found;
}

// The local time now in strftime's `format`.
std::string Now(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[64] = "";
  if (localtime_r(&now, &local)) std::strftime(text, sizeof text, format, &local);
  return text;
}

using FolderCall = DWORD (*)(LPSTR buffer, DWORD size);

// `stem` and the time in `format`, the first free name of them in the folder `folderOf` names.
std::string NewFileFor(FolderCall folderOf, const std::string& stem, const char* format,
                       const char* extension) {
  char folder[MAX_PATH * 4];
  if (!folderOf(folder, sizeof folder)) return "";
  return NewFileIn(folder, stem + " " + Now(format), extension);
}

}  // namespace

std::string FileStem(const char* title) {
  for (const std::string& stem :
       {CleanStem(title ? title : ""), CleanStem(Text(IDS_PAGE_FILE_STEM))})
    if (!stem.empty()) return stem;
  return "Paintwick";
}

std::string NewFileIn(const std::string& folder, const std::string& stem, const char* extension,
                      long maxNumber) {
  std::string path;
  for (long n = 1; n <= maxNumber; ++n) {
    path = folder + "/" + stem + (n > 1 ? " (" + std::to_string(n) + ")" : "") + extension;
    if (!NameTaken(path)) break;
  }
  return path;  // the last one taken, too, when every number is: the save then says so
}

std::string PicturePathForPage(const char* title) {
  return NewFileFor(GetPicturesFolderA, FileStem(title), "%Y-%m-%d", ".png");
}

std::string PdfPathForPage() {
  return NewFileFor(GetDocumentsFolderA, FileStem(nullptr), "%Y-%m-%d %H-%M-%S", ".pdf");
}
