// The platform's words, answered from the catalogue: the platform shows them and owns none.
#include <iterator>

#include "shell/shell.h"

namespace {

using platform::Word;

// The look-up goes by position in the table, so `word` serves only the compile-time check that
// each row stands at its own word's value.
struct PLATFORM_WORD {
  Word word;
  // Kept as an id, not as a string, so that the wording is looked up at each call and follows a
  // change of the book's language.
  TEXT_ID text;
};

// One line a word, in the order of platform::Word (checked below).
constexpr PLATFORM_WORD aPlatformWords[] = {
    {Word::BoxOk, IDS_BOX_OK},
    {Word::BoxCancel, IDS_BOX_CANCEL},
    {Word::BoxRetry, IDS_BOX_RETRY},
    {Word::PrintCaption, IDS_PRINT_CAPTION},
    {Word::PrintQuestion, IDS_PRINT_QUESTION},
    {Word::PrintButton, IDS_PRINT_BUTTON},
    {Word::PrintCancel, IDS_PRINT_CANCEL},
    {Word::PrintNowhere, IDS_PRINT_NOWHERE},
    {Word::PrintingCaption, IDS_PRINTING_CAPTION},
    {Word::PrintFailed, IDS_PRINT_FAILED},
    {Word::DocumentName, IDS_DOCUMENT_NAME},
    {Word::SaveAsPdf, IDS_SAVE_AS_PDF},
    {Word::SaveAsPicture, IDS_SAVE_AS_PICTURE},
    {Word::NoDocumentsFolder, IDS_NO_DOCUMENTS_FOLDER},
    {Word::NoPicturesFolder, IDS_NO_PICTURES_FOLDER},
    {Word::SavedPdfAs, IDS_SAVED_PDF_AS},
    {Word::SavedPictureAs, IDS_SAVED_PICTURE_AS},
    {Word::NotSavedIn, IDS_NOT_SAVED_IN},
    {Word::DiskRefusedFile, IDS_DISK_REFUSED_FILE},
    {Word::PdfNotMade, IDS_PDF_NOT_MADE},
    {Word::PictureNotMade, IDS_PICTURE_NOT_MADE},
    {Word::NoRoomForPrintFile, IDS_NO_ROOM_FOR_PRINT_FILE},
    {Word::PrinterRefusedPage, IDS_PRINTER_REFUSED_PAGE},
    {Word::NoDisplay, IDS_NO_DISPLAY},
    {Word::NoDisplayNamed, IDS_NO_DISPLAY_NAMED},
    {Word::NoWindow, IDS_NO_WINDOW},
    {Word::NoWindowSurface, IDS_NO_WINDOW_SURFACE},
};

constexpr bool EveryWordInItsPlace() {
  // The array takes its length from its rows, so a word added to the enum without a row here stops
  // the build.
  if (std::size(aPlatformWords) != static_cast<std::size_t>(Word::Count)) return false;
  // With the first two rows swapped, i = 0 would find BoxCancel, whose value is 1, and the check
  // would fail.
  for (std::size_t i = 0; i < std::size(aPlatformWords); ++i)
    if (static_cast<std::size_t>(aPlatformWords[i].word) != i) return false;
  return true;
}
static_assert(EveryWordInItsPlace(), "every word the platform shows has its text, in order");

// Indexes the table directly with the word's value, which is right only because the assertion
// above holds. A value past the last row, Word::Count included, gives an empty string and not
// null.
const char* PlatformWord(Word word) {
  const auto n = static_cast<std::size_t>(word);
  return n < std::size(aPlatformWords) ? Text(aPlatformWords[n].text) : "";
}

}  // namespace

// Passes the function itself, so each call of it answers in the language selected at that moment.
void HandWordsToPlatform() {
  platform::SetWordSource(PlatformWord);
}
