// The words the platform shows of its own (message-box buttons, the print dialog, what a
// destination says), asked of the program: the platform owns no product words. The program
// hands its source down once, before it shows anything; until then every word is "".
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

enum class Word : int {
  BoxOk,  // message box buttons
  BoxCancel,
  BoxRetry,
  PrintCaption,  // the print dialog
  PrintQuestion,
  PrintButton,
  PrintCancel,
  PrintNowhere,
  PrintingCaption,  // the print job's message boxes
  PrintFailed,      // then ": " and the cause
  DocumentName,     // a print job's name when the program gives none
  SaveAsPdf,        // the destinations
  SaveAsPicture,
  NoDocumentsFolder,
  NoPicturesFolder,
  SavedPdfAs,          // %s: the path
  SavedPictureAs,      // %s: the path
  NotSavedIn,          // %s: the file, %s: the cause
  DiskRefusedFile,     // %s: the cause
  PdfNotMade,          // %s: the cause
  PictureNotMade,      // %s: the cause
  NoRoomForPrintFile,  // %s: the cause
  PrinterRefusedPage,  // %s: the cause
  NoDisplay,           // the real host's start, on the terminal
  NoDisplayNamed,      // %s: the display
  NoWindow,            // %s: the cause
  NoWindowSurface,     // %s: the cause
  Count
};

using WordSource = const char* (*)(Word word);

// Installs the program's words; the source must answer every Word for as long as the program
// runs.
void SetWordSource(WordSource source);

// The program's words for `word`, filled as FilledText fills them. "" while no source is set.
std::string WordText(Word word, std::initializer_list<std::string_view> parts = {});
// `pattern` with each "%s" in turn replaced by the next of `parts` (taken as they are: a '%' in
// a part is never read as a conversion) and "%%" made '%'; a "%s" beyond the last part stays as
// it is written.
std::string FilledText(const char* pattern, std::initializer_list<std::string_view> parts);

// Whether the program's language reads right to left (false until told): the texts the platform
// lays out itself (message boxes, static texts, the print dialog) then read right to left and
// align right; buttons and boxes keep their places.
void SetWordsReadRightToLeft(bool rightToLeft);
bool WordsReadRightToLeft();
// The DrawText format for such a text aligned by `format`: as it is while the words read left to
// right; else with DT_LEFT and DT_RIGHT swapped and DT_RTLREADING added.
unsigned FlowingTextFormat(unsigned format);

}  // namespace platform
