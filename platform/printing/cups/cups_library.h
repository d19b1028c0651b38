// libcups, opened when the print dialog first looks for printers instead of when the program
// starts.
//
// CUPS brings some twenty libraries of its own (TLS, Kerberos, service discovery) whose loading
// and start-up cost every start of the book about ten milliseconds before its first picture,
// for a dialog that most sessions never open. Without the library (not installed, another
// version) there are simply no printers; saving as a PDF or a picture still works.
#pragma once

#include <cups/cups.h>

namespace platform::printing::cups {

// The calls the printers use, with CUPS's own signatures.
struct CupsLibrary {
  decltype(&::cupsGetDests2) get_dests;
  decltype(&::cupsFreeDests) free_dests;
  decltype(&::cupsGetOption) get_option;
  decltype(&::cupsCopyDestInfo) copy_dest_info;
  decltype(&::cupsFindDestDefault) find_dest_default;
  decltype(&::cupsFreeDestInfo) free_dest_info;
  decltype(&::ippGetString) ipp_get_string;
  decltype(&::cupsPrintFile2) print_file;
  decltype(&::cupsLastErrorString) last_error_string;
  decltype(&::pwgMediaForPWG) media_for_pwg;
  decltype(&::pwgMediaForLegacy) media_for_legacy;
  decltype(&::pwgMediaForPPD) media_for_ppd;
};

// Opens the library once (any thread; later callers wait for the first); null when it or one
// of the calls is missing.
const CupsLibrary* Cups();

}  // namespace platform::printing::cups
